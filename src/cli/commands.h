#pragma once
// The commands of tarvik-cli. Each takes its arguments (after the command name) and
// returns the exit code; messages go to the given streams.
#include <iosfwd>
#include <set>
#include <string>
#include <vector>

#include "cli/cliargs.h"
#include "cli/stdstreams.h"

struct TCliCommand {
  const char* Name;
  const char* Usage;
  const char* Help;
  std::set<std::string> ValueOptions;
  std::set<std::string> Flags;
  TExitCode (*Run)(const TCliArgs& args, std::ostream& out, std::ostream& err);
  // The files it reads or writes that may be given as "-".
  std::vector<TStreamArgument> Streams = {};
};

const std::vector<TCliCommand>& FileCommands();
const std::vector<TCliCommand>& PanelCommands();
const std::vector<TCliCommand>& DeviceCommands();
const std::vector<TCliCommand>& FirmwareCommands();
const std::vector<TCliCommand>& DecodeCommands();
const std::vector<TCliCommand>& StatusCommands();
const std::vector<TCliCommand>& CompareCommands();
