// tarvik-cli: a command-line face over the configurator's core, for scripting.
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "cli/commands.h"

namespace {

// The order of the tables is the order of the program help. It also decides which command wins if
// two share a name, because FindCommand takes the first match.
std::vector<TCliCommand> AllCommands() {
  std::vector<TCliCommand> commands = FileCommands();
  for (const TCliCommand& command : PanelCommands()) commands.push_back(command);
  for (const TCliCommand& command : DeviceCommands()) commands.push_back(command);
  for (const TCliCommand& command : FirmwareCommands()) commands.push_back(command);
  for (const TCliCommand& command : DecodeCommands()) commands.push_back(command);
  for (const TCliCommand& command : StatusCommands()) commands.push_back(command);
  return commands;
}

// A command's help under its usage line in the program's help.
void PrintIndented(const std::string& text, std::ostream& out) {
  // Splitting at line ends lets every line of a multi-line help get the same six spaces; a final
  // newline adds no empty line.
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) out << "      " << line << "\n";
}

// The stream is a parameter because the same text is a result when asked for and an error message
// when the command is missing.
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
         "\nExit status:\n"
         "  0  success\n"
         "  1  usage error (an unknown command or option, a missing argument)\n"
         "  2  input or file error\n"
         "  3  the panel refused or did not answer (its message is shown)\n"
         "\nResults go to standard output, messages to standard error. On an error nothing is\n"
         "written and one line names the file or device and the reason.\n";
}

void PrintCommandHelp(const TCliCommand& command, std::ostream& out) {
  out << "Usage: tarvik-cli " << command.Usage << "\n\n" << command.Help << "\n";
}

// Names must match exactly; abbreviations are not accepted. The result points into commands, so
// that vector has to outlive it, and nullptr means the name is unknown.
const TCliCommand* FindCommand(const std::vector<TCliCommand>& commands, const std::string& name) {
  for (const TCliCommand& command : commands)
    if (name == command.Name) return &command;
  return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  // A call without arguments is a usage error: the help goes to standard error, so a script
  // reading standard output gets nothing.
  if (args.empty()) {
    PrintProgramHelp(std::cerr);
    return ecUsage;
  }
  // These words are recognised here in first place only. After a command name, the help option is
  // left to ParseCliArgs and comes back as parsed.Help.
  if (args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
    PrintProgramHelp(std::cout);
    return ecOk;
  }
  if (args[0] == "--version") {
    std::cout << "tarvik-cli " << TARVIK_VERSION << "\n";
    return ecOk;
  }
  // Kept in a local because command points into it until Run has returned.
  const std::vector<TCliCommand> commands = AllCommands();
  const TCliCommand* command = FindCommand(commands, args[0]);
  if (!command) {
    // An empty first argument is allowed here: compare then finds no "-" and the word is reported
    // as an unknown command.
    const char* kind = args[0].compare(0, 1, "-") == 0 ? "unknown option " : "unknown command ";
    std::cerr << "tarvik-cli: " << kind << args[0] << " (see tarvik-cli --help)\n";
    return ecUsage;
  }
  TCliArgs parsed;
  std::string error;
  // The command name is cut off, so a command given alone is parsed from an empty list. The option
  // lists are the command's own, which lets each command accept different ones.
  if (!ParseCliArgs({args.begin() + 1, args.end()}, command->ValueOptions, command->Flags, parsed, error)) {
    std::cerr << "tarvik-cli: " << error << " (see tarvik-cli " << command->Name << " --help)\n";
    return ecUsage;
  }
  // Looked at only after a successful parse, so a parse error is reported even when --help stands
  // beside it. Run is not reached with Help set.
  if (parsed.Help) {
    PrintCommandHelp(*command, std::cout);
    return ecOk;
  }
  // The command's exit code becomes the exit status of the process.
  return command->Run(parsed, std::cout, std::cerr);
}
