#pragma once
// Command-line parsing for tarvik-cli: positional arguments and "--name value" options.
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

enum TExitCode { ecOk = 0, ecUsage = 1, ecInput = 2, ecPanel = 3, ecDiffer = 4 };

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

// "guard" -> 1, "fire" -> 2, anything else 0.
int VariantFromName(const std::string& name);

// The extension of a path in lower case, with its dot (".cfg"), or empty.
std::string FileExtension(const std::string& path);
