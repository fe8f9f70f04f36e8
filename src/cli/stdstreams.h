#pragma once
// "-" in place of a file: standard input for a file the command reads, standard
// output for one it writes. The commands work on paths, so what comes on standard
// input is first kept in a private temporary folder, and what a command saves there
// is copied to standard output once it has succeeded; messages name "-", never the
// temporary file.
#include <iosfwd>
#include <memory>
#include <streambuf>
#include <string>
#include <vector>

#include "cli/cliargs.h"

// An argument of a command that may be "-": a positional one (Position) or the value
// of an option (Position < 0). Extension is the kind the command reads or writes
// there; nullptr for a configuration, whose kind --kind names (cfg by default).
struct TStreamArgument {
  int Position;
  const char* Option;
  bool Output;
  const char* Extension;
  // The first positional word the argument belongs to ("info"), or any when nullptr.
  const char* Action = nullptr;
};

// Whether the command has a configuration argument and so takes --kind.
bool TakesKindOption(const std::vector<TStreamArgument>& arguments);

class TStdStreams {
public:
  TStdStreams() = default;
  ~TStdStreams();
  TStdStreams(const TStdStreams&) = delete;
  TStdStreams& operator=(const TStdStreams&) = delete;

  // Puts a temporary path in place of every "-" among the arguments and keeps
  // standard input there. False with a message and the exit code for two "-" in the
  // same direction, "-" with --key - , a bad --kind, binary output to a terminal, or
  // standard input that cannot be kept.
  bool Prepare(const std::vector<TStreamArgument>& arguments, TCliArgs& args, std::string& error, TExitCode& code);
  // The stream for the command's messages: err, with "-" for the temporary paths.
  std::ostream& Messages(std::ostream& err);
  // After the command: what it saved for standard output is written there when it
  // succeeded; code, or ecInput with a message when that file cannot be read.
  TExitCode Finish(TExitCode code, std::ostream& out, std::ostream& err);

private:
  bool MakeFolder(std::string& error);
  std::string Folder;
  std::string InputPath, OutputPath;
  std::unique_ptr<std::streambuf> Filter;
  std::unique_ptr<std::ostream> FilteredErr;
};
