// tarvik-cli: a command-line face over the configurator's core, for scripting.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "cli/commands.h"

namespace {

// The order here is the order of the program's help. FindCommand takes the first match, so of two
// commands with one name the later would not be reached.
std::vector<TCliCommand> AllCommands() {
  std::vector<TCliCommand> commands = FileCommands();
  for (const TCliCommand& command : PanelCommands()) commands.push_back(command);
  for (const TCliCommand& command : DeviceCommands()) commands.push_back(command);
  for (const TCliCommand& command : FirmwareCommands()) commands.push_back(command);
  for (const TCliCommand& command : DecodeCommands()) commands.push_back(command);
  for (const TCliCommand& command : StatusCommands()) commands.push_back(command);
  for (const TCliCommand& command : CompareCommands()) commands.push_back(command);
  return commands;
}

// A command's help under its usage line in the program's help.
void PrintIndented(const std::string& text, std::ostream& out) {
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) out << "      " << line << "\n";
}

// The commands that present a key to the panel.
std::string KeyCommandNames() {
  // The list is drawn from the commands' own options, so a command that gains --key appears in the
  // help with no change here. Two matches come out as "first, second".
  std::string names;
  for (const TCliCommand& command : AllCommands())
    if (command.ValueOptions.count("key")) names += (names.empty() ? "" : ", ") + std::string(command.Name);
  return names;
}

void PrintProgramHelp(std::ostream& out) {
  out << "Usage: tarvik-cli COMMAND [ARGUMENTS] [--help]\n"
         "  or:  tarvik-cli --help | --version\n"
         "Edits, converts and shows Tarvik panel configuration files, and reads and writes\n"
         "them from and to a panel (or a simulated one).\n\nCommands:\n";
  for (const TCliCommand& command : AllCommands()) {
    out << "  tarvik-cli " << command.Usage << "\n";
    PrintIndented(command.Help, out);
  }
  out << "\nOptions:\n"
         "  -h, --help     show this help, or a command's help after its name, and exit\n"
         "  --version      show the version and exit\n"
         "\nKeys (" << KeyCommandNames() << "):\n"
         "  --key-file FILE  the key is the first line of FILE (readable by you alone)\n"
         "  --key -          the key is one line of standard input (from a password store)\n"
         "  --key KEY        the key's 1 to 14 hex digits on the command line\n"
         "Prefer --key-file or --key -: a key given as --key KEY shows in the process list (ps)\n"
         "to every user of the machine.\n"
         "\nStandard input and output:\n"
         "  A file argument given as - is read from standard input or written to standard\n"
         "  output (once each). A configuration given as - is a .cfg archive, or the kind that\n"
         "  --kind cfg|keys|bin names; every other - is of the kind the command reads or writes\n"
         "  there (a .bin dump for events and --sim-image, a .csv for --csv, a .pdf for report,\n"
         "  a .enc firmware file). Binary output is not written to a terminal.\n"
         "\nExit status:\n"
         "  0  success\n"
         "  1  usage error (an unknown command or option, a missing argument), or the results\n"
         "     could not be written to standard output\n"
         "  2  input or file error\n"
         "  3  the panel refused or did not answer (its message is shown)\n"
         "  4  diff: the configurations differ\n"
         "\nResults go to standard output, messages to standard error. On an error nothing is\n"
         "written and one line names the file or device and the reason.\n";
}

void PrintCommandHelp(const TCliCommand& command, std::ostream& out) {
  out << "Usage: tarvik-cli " << command.Usage << "\n\n" << command.Help << "\n";
}

// The result points into the caller's vector and is null for an unknown name. Names are compared
// exactly, letter case included.
const TCliCommand* FindCommand(const std::vector<TCliCommand>& commands, const std::string& name) {
  for (const TCliCommand& command : commands)
    if (name == command.Name) return &command;
  return nullptr;
}

// A command that takes --key takes --key-file too, and one that reads or writes a
// configuration takes --kind for a configuration given as "-".
std::set<std::string> ValueOptionsOf(const TCliCommand& command) {
  // The additions go into a copy, so the command table keeps what the command itself declared.
  std::set<std::string> options = command.ValueOptions;
  if (options.count("key")) options.insert("key-file");
  if (TakesKindOption(command.Streams)) options.insert("kind");
  return options;
}

// Works in stages, and a stage that fails or answers the request returns before the next one
// starts: general options, command lookup, argument parsing, command help, streams, key, and then
// the command itself.
int RunCli(const std::vector<std::string>& args) {
  if (args.empty()) {
    PrintProgramHelp(std::cerr);
    return ecUsage;
  }
  if (args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
    PrintProgramHelp(std::cout);
    return ecOk;
  }
  if (args[0] == "--version") {
    std::cout << "tarvik-cli " << TARVIK_VERSION << "\n";
    return ecOk;
  }
  // The table is held in a local because command points into it until Run has returned.
  const std::vector<TCliCommand> commands = AllCommands();
  const TCliCommand* command = FindCommand(commands, args[0]);
  if (!command) {
    // Comparing from position 0 is valid for an empty argument too, which is then reported as an
    // unknown command.
    const char* kind = args[0].compare(0, 1, "-") == 0 ? "unknown option " : "unknown command ";
    std::cerr << "tarvik-cli: " << kind << args[0] << " (see tarvik-cli --help)\n";
    return ecUsage;
  }
  TCliArgs parsed;
  std::string error;
  // The command name is skipped; the test for empty args above is what makes begin() + 1 valid.
  if (!ParseCliArgs({args.begin() + 1, args.end()}, ValueOptionsOf(*command), command->Flags, parsed, error)) {
    std::cerr << "tarvik-cli: " << error << " (see tarvik-cli " << command->Name << " --help)\n";
    return ecUsage;
  }
  // Help is answered before the streams and the key are prepared, so asking for it needs neither.
  if (parsed.Help) {
    PrintCommandHelp(*command, std::cout);
    return ecOk;
  }
  TExitCode code = ecOk;
  TStdStreams streams;
  if (!streams.Prepare(command->Streams, parsed, error, code)) {
    std::cerr << "tarvik-cli: " << error;
    // The hint at the command's help is added for usage errors alone, since the help would not
    // explain a file that failed.
    if (code == ecUsage) std::cerr << " (see tarvik-cli " << command->Name << " --help)";
    std::cerr << "\n";
    return code;
  }
  if (!ReadKeySource(parsed, std::cin, error, code)) {
    std::cerr << "tarvik-cli: " << error << "\n";
    return code;
  }
  // The command gets its message stream from Messages rather than cerr itself. Finish then runs
  // whatever the command returned, and its value becomes the exit code.
  const TExitCode result = command->Run(parsed, std::cout, streams.Messages(std::cerr));
  return streams.Finish(result, std::cout, std::cerr);
}

// Results that did not reach standard output (a full disk, a closed file) are a
// failure, whatever the command made of them: the buffer is written out here and
// every write error on the way counts.
int WithOutputChecked(int code) {
  // Successful calls need not reset errno, so it is cleared to keep an unrelated earlier error out
  // of the message.
  errno = 0;
  // The C++ stream goes first, since by default it passes its text on to the C stdout that fflush
  // then empties. An earlier failed write leaves cout in a failed state, so this test catches it
  // too.
  const bool flushed = bool(std::cout.flush()) && std::fflush(stdout) == 0;
  if (flushed && !std::ferror(stdout)) return code;
  // Saved at once, because writing to cerr may change errno.
  const int error = errno;
  std::cerr << "tarvik-cli: cannot write to standard output" << (error ? std::string(": ") + std::strerror(error) : "")
            << "\n";
  // The failure replaces the command's own code, so a run that returned 0 still ends with
  // ecOutput.
  return ecOutput;
}

}  // namespace

// RunCli has returned, and its local stream objects are gone, before the output is flushed and
// checked.
int main(int argc, char** argv) { return WithOutputChecked(RunCli({argv + 1, argv + argc})); }
