// "-" for standard input and output through the real tarvik-cli in pipes: the result
// on standard output is the file the same command writes, messages name "-", and
// binary output is kept off a terminal.
#include "clitest.h"

namespace {

// Every test here starts from the guard configuration g.cfg and an empty tmp folder. Cli only
// builds command text, Pipe runs that text in a shell with TMPDIR set to tmp, and
// TemporaryFilesLeft then looks in tmp for what the commands left behind.
class CliStdioTest : public CliTest {
protected:
  // The base class is set up first, because the lines below already work inside the test's folder.
  void SetUp() override {
    CliTest::SetUp();
    fs::create_directory(Dir / "tmp");
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs without g.cfg.
    ASSERT_EQ(Run("new guard " + Path("g.cfg")).Status, 0);
  }

  // Returns text instead of running anything, so that a test can join commands with a pipe, && or
  // a redirection before the shell sees them.
  static std::string Cli(const std::string& arguments) { return std::string(TARVIK_CLI) + " " + arguments; }

  // A pipeline of tarvik-cli commands, its temporary files kept in the test's folder.
  TRun Pipe(const std::string& commands) const {
    // The export inside the subshell reaches every command of a pipeline. An assignment written in
    // front of the first command would apply to that command alone.
    return RunCommand("(export TMPDIR=" + Path("tmp") + "; " + commands + ")");
  }

  // Qt keeps its runtime folder there too.
  bool TemporaryFilesLeft() const {
    for (const fs::directory_entry& entry : fs::directory_iterator(Dir / "tmp"))
      if (entry.path().filename().string().rfind("tarvik-cli-", 0) == 0) return true;
    return false;
  }
};

// Each pipeline against the same work done with named files.
TEST_F(CliStdioTest, PipesGiveWhatTheNamedFilesHold) {
  // These runs make the references with named files, and their order matters: events needs g.bin,
  // and import needs the exported tables.
  ASSERT_EQ(Run("convert " + Path("g.cfg") + " " + Path("g.bin") + " --variant guard").Status, 0);
  ASSERT_EQ(Run("events " + Path("g.bin") + " --variant guard --csv " + Path("g.csv")).Status, 0);
  ASSERT_EQ(Run("firmware sample --type 2 --pages 2 " + Path("fw.enc")).Status, 0);
  ASSERT_EQ(Run("export " + Path("g.cfg") + " " + Path("tables") + " --variant guard").Status, 0);
  ASSERT_EQ(Run("import " + Path("g.cfg") + " " + Path("tables") + " " + Path("i.cfg") + " --variant guard").Status, 0);
  const std::string shown = Run("show " + Path("g.cfg") + " --variant guard").Out;
  struct TCase {
    std::string Pipeline, Expected;
  };
  // The expected texts are worked out while this array is built, before the first pipeline runs. A
  // stream has no extension to tell its kind, so the image passed from convert to convert is
  // announced with --kind bin on both sides. Its result is compared with what show prints for
  // g.bin, which went through the same image format.
  const TCase cases[] = {
      {Cli("new guard -") + " | " + Cli("show - --variant guard"), shown},
      {Cli("convert " + Path("g.cfg") + " - --variant guard --kind bin") + " | " +
           Cli("convert - " + Path("p.cfg") + " --variant guard --kind bin") + " && " +
           Cli("show " + Path("p.cfg") + " --variant guard"),
       Run("show " + Path("g.bin") + " --variant guard").Out},
      {Cli("events - --variant guard --csv - <" + Path("g.bin")), Read(Path("g.csv"))},
      {Cli("firmware sample --type 2 --pages 2 -") + " | " + Cli("firmware info -"),
       Run("firmware info " + Path("fw.enc")).Out},
      {Cli("import - " + Path("tables") + " - --variant guard <" + Path("g.cfg")) + " | " +
           Cli("show - --variant guard"),
       Run("show " + Path("i.cfg") + " --variant guard").Out},
  };
  for (const TCase& item : cases) {
    SCOPED_TRACE(item.Pipeline);
    const TRun run = Pipe(item.Pipeline);
    // By default a shell reports the status of the last command in a pipe. A failure further left
    // can therefore leave the status at 0, and the check for an empty Err is what catches its
    // message.
    EXPECT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(run.Out, item.Expected);
    EXPECT_EQ(run.Err, "");
    EXPECT_FALSE(TemporaryFilesLeft());
  }
}

TEST_F(CliStdioTest, ReportAndReadWriteToStandardOutput) {
  const TRun report = Pipe(Cli("report " + Path("g.cfg") + " - --variant guard"));
  ASSERT_EQ(report.Status, 0) << report.Err;
  // rfind with position 0 can match only at the very start, so nothing may come before the PDF
  // signature on the stream.
  EXPECT_EQ(report.Out.rfind("%PDF-", 0), 0u);
  // The status checked below is that of diff, the last command of the pipe: 4 means that the
  // configurations differ, not that reading failed.
  const TRun read = Pipe(Cli("read --sim guard -") + " | " + Cli("diff - " + Path("g.cfg") + " --variant guard"));
  // The simulated panel holds its demo content, not a new configuration.
  EXPECT_EQ(read.Status, 4) << read.Err;
  EXPECT_NE(read.Out.find("Шлейф"), std::string::npos) << read.Out;
  EXPECT_FALSE(TemporaryFilesLeft());
}

// A failed command writes nothing, and its message names "-", not the temporary file.
TEST_F(CliStdioTest, MessagesNameTheStreamAndFailuresWriteNothing) {
  Write("junk.cfg", "not an archive");
  struct TCase {
    std::string Pipeline, Message;
    int Status;
  };
  // The first two cases give only the start of the message, up to the name "-", since the reason
  // follows it. The others give the whole first line. Content that cannot be loaded exits 2, while
  // a wrong combination of arguments exits 1 even though g.cfg itself is good. Two "-" inputs are
  // refused because standard input can be read only once.
  const TCase cases[] = {
      {Cli("show - --variant guard <" + Path("junk.cfg")), "tarvik-cli: -: ", 2},
      {Cli("convert - - --variant guard <" + Path("junk.cfg")), "tarvik-cli: -: ", 2},
      {Cli("diff - - --variant guard <" + Path("g.cfg")),
       "tarvik-cli: only one file can come from standard input (-) (see tarvik-cli diff --help)\n", 1},
      {Cli("write --sim guard --key - - <" + Path("g.cfg")),
       "tarvik-cli: --key - and a - file cannot both read standard input (see tarvik-cli write --help)\n", 1},
      {Cli("show - --variant guard --kind pdf <" + Path("g.cfg")),
       "tarvik-cli: --kind takes cfg, keys or bin, not \"pdf\" (see tarvik-cli show --help)\n", 1},
      {Cli("show " + Path("g.cfg") + " --variant guard --kind keys"),
       "tarvik-cli: --kind names the kind of a configuration given as -, and there is none (see tarvik-cli show "
       "--help)\n",
       1},
      {Cli("export " + Path("g.cfg") + " - --variant guard"),
       "tarvik-cli: export writes a file per table into a folder, not to - (see --help)\n", 1},
  };
  for (const TCase& item : cases) {
    SCOPED_TRACE(item.Pipeline);
    const TRun run = Pipe(item.Pipeline);
    EXPECT_EQ(run.Status, item.Status);
    EXPECT_EQ(run.Out, "");
    EXPECT_EQ(run.Err.rfind(item.Message, 0), 0u) << run.Err;
    // The path of the temporary folder must not show up anywhere in the message, not just at its
    // start.
    EXPECT_EQ(run.Err.find(Path("tmp")), std::string::npos) << run.Err;
    EXPECT_FALSE(TemporaryFilesLeft());
  }
}

// script(1) gives the command a terminal as its standard output.
TEST_F(CliStdioTest, BinaryOutputIsRefusedOnATerminalButTextIsNot) {
  // With -e script returns the status of the command it ran, and /dev/null takes the typescript.
  // The terminal merges both output streams, so the tests below look for error messages in Out and
  // not in Err. The command stands in double quotes, so the arguments must not contain any.
  const auto onTerminal = [&](const std::string& arguments) {
    return Pipe("script -qec \"" + Cli(arguments) + "\" /dev/null");
  };
  for (const std::string& arguments :
       {"convert " + Path("g.cfg") + " - --variant guard", "report " + Path("g.cfg") + " - --variant guard"}) {
    const TRun refused = onTerminal(arguments);
    EXPECT_EQ(refused.Status, 1) << arguments;
    EXPECT_NE(refused.Out.find("is binary and standard output is a terminal"), std::string::npos) << refused.Out;
  }
  // The same conversion as the refused one, but to a key file, which is text: the kind of the
  // output decides, not the command.
  const TRun keys = onTerminal("convert " + Path("g.cfg") + " - --variant guard --kind keys");
  EXPECT_EQ(keys.Status, 0) << keys.Out;
  EXPECT_NE(keys.Out.find("[System]"), std::string::npos) << keys.Out;
}

}  // namespace
