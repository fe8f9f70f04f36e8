#include "cli/cliargs.h"

#include <algorithm>
#include <cctype>
#include <istream>

#include "model/tarvikutils.h"
#include "support/filesys.h"

namespace {

// A key is a line of a few digits; a larger key file is something else.
constexpr size_t KeyFileLimit = 4096;

std::string WithoutLineEnd(std::string line) {
  while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
  return line;
}

std::string FirstLineOf(std::istream& in) {
  std::string line;
  for (char c; line.size() <= KeyFileLimit && in.get(c) && c != '\n';) line += c;
  return WithoutLineEnd(line);
}

bool ReadKeyFile(const std::string& path, std::string& key, std::string& error) {
  std::string bytes;
  const TReadStatus status = ReadFileBounded(path, KeyFileLimit, bytes, error);
  if (status == TReadStatus::TooLarge) error = path + ": larger than 4 KiB, not a key file";
  if (status != TReadStatus::Ok) return false;
  key = WithoutLineEnd(bytes.substr(0, bytes.find('\n')));
  return true;
}

}  // namespace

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

bool KeyDigitsValid(const std::string& key) { return !key.empty() && IsKeyCodeText(key); }

bool ReadKeySource(TCliArgs& args, std::istream& in, std::string& error, TExitCode& code) {
  const auto file = args.Option("key-file");
  const bool fromInput = args.Option("key") == "-";
  if (!file && !fromInput) return true;
  code = ecUsage;
  if (file && args.Option("key")) {
    error = "--key and --key-file exclude each other";
    return false;
  }
  code = ecInput;
  std::string key;
  if (file && !ReadKeyFile(*file, key, error)) return false;
  if (fromInput) key = FirstLineOf(in);
  const std::string source = file ? *file + ": its first line" : std::string("--key -: the line on standard input");
  // The line is a secret: the message does not repeat it.
  if (!KeyDigitsValid(key)) {
    error = source + (key.empty() ? " holds no key" : " is not a key of 1 to 14 hex digits");
    return false;
  }
  args.Options.erase("key-file");
  args.Options["key"] = key;
  return true;
}


std::string FileExtension(const std::string& path) {
  const auto slash = path.find_last_of('/');
  const auto dot = path.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
  std::string ext = path.substr(dot);
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return ext;
}
