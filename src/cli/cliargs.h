#pragma once
// Command-line parsing for tarvik-cli: positional arguments and "--name value" options.
#include <iosfwd>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "model/panelvariant.h"

// A result that could not be written to standard output ends with ecOutput, the
// status of a usage error.
enum TExitCode { ecOk = 0, ecUsage = 1, ecOutput = 1, ecInput = 2, ecPanel = 3, ecDiffer = 4 };

struct TCliArgs {
  std::vector<std::string> Positional;
  std::map<std::string, std::string> Options;
  bool Help = false;

  std::optional<std::string> Option(const std::string& name) const;
};

// Options named in valueOptions take a value; flags take none. False with a message
// for an unknown option or a missing value.
bool ParseCliArgs(const std::vector<std::string>& args, const std::set<std::string>& valueOptions,
                  const std::set<std::string>& flags, TCliArgs& out, std::string& error);

// A key to present to a panel: 1 to 14 hex digits.
bool KeyDigitsValid(const std::string& key);

// "--key -" (one line of in) and --key-file FILE (the file's first line) put the key
// in place as --key, trailing CR and LF stripped, so that it need not show in the
// process list. False with a message and the exit code for --key with --key-file, an
// unreadable file, or a line that is not a key.
bool ReadKeySource(TCliArgs& args, std::istream& in, std::string& error, TExitCode& code);


// The extension of a path in lower case, with its dot (".cfg"), or empty.
std::string FileExtension(const std::string& path);
