// tarvik-cli: a command-line face over the configurator's core, for scripting.
#include <iostream>
#include <string>
#include <vector>

#include "cli/commands.h"

namespace {

std::vector<TCliCommand> AllCommands() {
  std::vector<TCliCommand> commands = FileCommands();
  for (const TCliCommand& command : PanelCommands()) commands.push_back(command);
  for (const TCliCommand& command : DeviceCommands()) commands.push_back(command);
  for (const TCliCommand& command : DecodeCommands()) commands.push_back(command);
  return commands;
}

void PrintProgramHelp(std::ostream& out) {
  out << "Usage: tarvik-cli COMMAND [ARGUMENTS] [--help]\n\nCommands:\n";
  for (const TCliCommand& command : AllCommands()) out << "  tarvik-cli " << command.Usage << "\n";
  out << "\nExit status: 0 success, 1 usage error, 2 input or file error, 3 the panel refused or\n"
         "did not answer (its message is shown).\n"
         "On an error nothing is written and one message names the file and the reason.\n";
}

void PrintCommandHelp(const TCliCommand& command, std::ostream& out) {
  out << "Usage: tarvik-cli " << command.Usage << "\n\n" << command.Help << "\n";
}

const TCliCommand* FindCommand(const std::vector<TCliCommand>& commands, const std::string& name) {
  for (const TCliCommand& command : commands)
    if (name == command.Name) return &command;
  return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty()) {
    PrintProgramHelp(std::cerr);
    return ecUsage;
  }
  if (args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
    PrintProgramHelp(std::cout);
    return ecOk;
  }
  const std::vector<TCliCommand> commands = AllCommands();
  const TCliCommand* command = FindCommand(commands, args[0]);
  if (!command) {
    std::cerr << "tarvik-cli: unknown command " << args[0] << " (see --help)\n";
    return ecUsage;
  }
  TCliArgs parsed;
  std::string error;
  if (!ParseCliArgs({args.begin() + 1, args.end()}, command->ValueOptions, command->Flags, parsed, error)) {
    std::cerr << "tarvik-cli: " << error << " (see tarvik-cli " << command->Name << " --help)\n";
    return ecUsage;
  }
  if (parsed.Help) {
    PrintCommandHelp(*command, std::cout);
    return ecOk;
  }
  return command->Run(parsed, std::cout, std::cerr);
}
