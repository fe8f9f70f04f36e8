// Command-line manners of both programs: help and version on standard output with
// status 0, usage errors on standard error with status 1, and nothing of that needs a
// display; results that cannot be written are a failure.
#include <algorithm>

#include "clitest.h"

namespace {

// The configurator with no display to reach and no platform chosen for Qt.
std::string WithoutDisplay(const std::string& arguments) {
  // env -u clears the variables for the child process alone, so the tests give the same result on
  // a machine that has a display.
  return std::string("env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM ") + TARVIK_CONFIGURATOR + " " + arguments;
}

TEST_F(CliTest, VersionIsTheProjectsOnStandardOutput) {
  const TRun cli = Run("--version");
  EXPECT_EQ(cli.Status, 0);
  EXPECT_EQ(cli.Out, std::string("tarvik-cli ") + TARVIK_VERSION + "\n");
  EXPECT_EQ(cli.Err, "");
  const TRun window = RunCommand(WithoutDisplay("--version"));
  EXPECT_EQ(window.Status, 0);
  EXPECT_EQ(window.Out, std::string("tarvik-configurator ") + TARVIK_VERSION + "\n");
  EXPECT_EQ(window.Err, "");
}

TEST_F(CliTest, ProgramHelpNamesEveryCommandWhatItDoesAndTheExitStatuses) {
  const TRun run = Run("--help");
  ASSERT_EQ(run.Status, 0);
  EXPECT_EQ(run.Err, "");
  // Each fragment is looked for by itself, so the order and layout of the help are free to change;
  // a failure prints the fragment that was not found.
  for (const char* text : {"tarvik-cli new guard|fire OUT", "Saves a new configuration", "tarvik-cli convert",
                           "tarvik-cli show", "tarvik-cli read", "tarvik-cli write", "tarvik-cli events",
                           "tarvik-cli devices", "--version", "Exit status:", "1  usage error",
                           "3  the panel refused"})
    EXPECT_NE(run.Out.find(text), std::string::npos) << text;
}

TEST_F(CliTest, NoCommandOrAnUnknownOptionIsAUsageErrorOnStandardError) {
  // Empty arguments leave just a trailing space after the program's path, so the tool starts with
  // no command at all.
  const TRun none = Run("");
  EXPECT_EQ(none.Status, 1);
  EXPECT_EQ(none.Out, "");
  EXPECT_NE(none.Err.find("Usage: tarvik-cli COMMAND"), std::string::npos);
  const TRun unknown = Run("--frobnicate");
  EXPECT_EQ(unknown.Status, 1);
  EXPECT_EQ(unknown.Out, "");
  EXPECT_EQ(unknown.Err, "tarvik-cli: unknown option --frobnicate (see tarvik-cli --help)\n");
}

TEST_F(CliTest, ConfiguratorAnswersItsCommandLineWithoutADisplay) {
  const TRun help = RunCommand(WithoutDisplay("--help"));
  EXPECT_EQ(help.Status, 0);
  // rfind with position 0 can match only at the very start, so this checks a prefix and leaves the
  // rest of the help open.
  EXPECT_EQ(help.Out.rfind("Usage: tarvik-configurator [OPTIONS] [FILE]\n", 0), 0u) << help.Out;
  EXPECT_EQ(help.Err, "");
  struct TCase {
    const char* Arguments;
    const char* Message;
  };
  // The message is the part between the program's name and the closing hint, and the whole of
  // standard error must match. The test writes no panel.bin: the expected complaint is about the
  // variant, which a raw dump does not name.
  for (const TCase& item : {TCase{"--frobnicate", "unknown or incomplete option --frobnicate"},
                            TCase{"--simulate water", "--simulate takes guard or fire, not water"},
                            TCase{"panel.bin", "panel.bin: a memory dump needs --variant guard|fire"}}) {
    const TRun run = RunCommand(WithoutDisplay(item.Arguments));
    EXPECT_EQ(run.Status, 1) << item.Arguments;
    EXPECT_EQ(run.Out, "") << item.Arguments;
    EXPECT_EQ(run.Err, std::string("tarvik-configurator: ") + item.Message + " (see tarvik-configurator --help)\n");
  }
  // Sound options but no display: one line on standard error instead of a crash.
  const TRun window = RunCommand(WithoutDisplay("--simulate guard"));
  EXPECT_EQ(window.Status, 1);
  // Only the start of the line is fixed here; what follows it may vary.
  EXPECT_EQ(window.Err.rfind("tarvik-configurator: no display to show the window on", 0), 0u) << window.Err;
}

// Output that cannot be written (here to a full disk) is a failure of every command,
// not a success; the same command to a file succeeds.
TEST_F(CliTest, FailedWritesToStandardOutputExitOneWithAMessage) {
  ASSERT_EQ(Run("new guard " + Path("g.cfg")).Status, 0);
  Write("log.txt", "08510305#0305\n");
  const std::string commands[] = {"--help", "--version", "show --help", "show " + Path("g.cfg") + " --variant guard",
                                  "decode " + Path("log.txt") + " --variant guard"};
  for (const std::string& arguments : commands) {
    SCOPED_TRACE(arguments);
    EXPECT_EQ(Run(arguments).Status, 0);
    const TRun full = RunCommand("(" + std::string(TARVIK_CLI) + " " + arguments + " >/dev/full)");
    EXPECT_EQ(full.Status, 1);
    // The reason is known when the last write fails, not when an earlier one did.
    EXPECT_EQ(full.Err.rfind("tarvik-cli: cannot write to standard output", 0), 0u) << full.Err;
    EXPECT_EQ(std::count(full.Err.begin(), full.Err.end(), '\n'), 1) << full.Err;
  }
}

}  // namespace
