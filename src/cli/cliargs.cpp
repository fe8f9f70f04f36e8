#include "cli/cliargs.h"

#include <algorithm>
#include <cctype>

std::optional<std::string> TCliArgs::Option(const std::string& name) const {
  const auto it = Options.find(name);
  if (it == Options.end()) return std::nullopt;
  return it->second;
}

bool ParseCliArgs(const std::vector<std::string>& args, const std::set<std::string>& valueOptions,
                  const std::set<std::string>& flags, TCliArgs& out, std::string& error) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--help" || arg == "-h") {
      out.Help = true;
    } else if (arg.size() > 2 && arg.compare(0, 2, "--") == 0) {
      const std::string name = arg.substr(2);
      if (flags.count(name)) {
        out.Options[name] = "";
      } else if (valueOptions.count(name)) {
        if (i + 1 >= args.size()) {
          error = "option " + arg + " needs a value";
          return false;
        }
        out.Options[name] = args[++i];
      } else {
        error = "unknown option " + arg;
        return false;
      }
    } else {
      out.Positional.push_back(arg);
    }
  }
  return true;
}

int VariantFromName(const std::string& name) {
  if (name == "guard") return 1;
  if (name == "fire") return 2;
  return 0;
}

std::string FileExtension(const std::string& path) {
  const auto slash = path.find_last_of('/');
  const auto dot = path.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
  std::string ext = path.substr(dot);
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return ext;
}
