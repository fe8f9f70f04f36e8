#include "cli/stdstreams.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>

namespace {

// Far more than any configuration, dump, scenario or firmware file; standard input
// that holds more is something else and is not kept on disk.
constexpr size_t InputLimit = size_t(64) << 20;

// Writes whole lines to the target with the temporary paths replaced by "-".
class TPathMaskBuf : public std::streambuf {
public:
  TPathMaskBuf(std::ostream& target, std::vector<std::string> paths) : Target(target), Paths(std::move(paths)) {}
  ~TPathMaskBuf() override { sync(); }

protected:
  int overflow(int c) override {
    if (c == traits_type::eof()) return 0;
    Line += char(c);
    if (c == '\n') sync();
    return c;
  }
  int sync() override {
    for (const std::string& path : Paths)
      for (size_t at; !path.empty() && (at = Line.find(path)) != std::string::npos;) Line.replace(at, path.size(), "-");
    Target << Line;
    Target.flush();
    Line.clear();
    return 0;
  }

private:
  std::ostream& Target;
  std::vector<std::string> Paths;
  std::string Line;
};

// Binary output would garble a terminal; text (a key file, a CSV table) may go there.
bool IsBinaryKind(const std::string& extension) { return extension != ".keys" && extension != ".csv"; }

bool KindExtension(const TCliArgs& args, std::string& extension, std::string& error) {
  const std::string kind = args.Option("kind").value_or("cfg");
  if (kind != "cfg" && kind != "keys" && kind != "bin") {
    error = "--kind takes cfg, keys or bin, not \"" + kind + "\"";
    return false;
  }
  extension = "." + kind;
  return true;
}

bool AppliesTo(const TStreamArgument& argument, const TCliArgs& args) {
  return !argument.Action || (!args.Positional.empty() && args.Positional[0] == argument.Action);
}

// The argument's value when the command line has it, else nullptr.
std::string* ValueOf(const TStreamArgument& argument, TCliArgs& args) {
  if (argument.Position >= 0)
    return size_t(argument.Position) < args.Positional.size() ? &args.Positional[size_t(argument.Position)] : nullptr;
  const auto it = args.Options.find(argument.Option);
  return it == args.Options.end() ? nullptr : &it->second;
}

bool KeepStandardInput(const std::string& path, std::string& error) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) {
    error = "-: cannot keep standard input in a temporary file";
    return false;
  }
  char buffer[65536];
  size_t total = 0, count = 0;
  bool ok = true;
  while (ok && (count = std::fread(buffer, 1, sizeof buffer, stdin)) > 0) {
    total += count;
    ok = total <= InputLimit && std::fwrite(buffer, 1, count, file) == count;
  }
  ok = ok && !std::ferror(stdin);
  if (std::fclose(file) != 0) ok = false;
  if (!ok) error = total > InputLimit ? "-: standard input holds more than 64 MiB" : "-: cannot read standard input";
  return ok;
}

}  // namespace

bool TakesKindOption(const std::vector<TStreamArgument>& arguments) {
  for (const TStreamArgument& argument : arguments)
    if (!argument.Extension) return true;
  return false;
}

TStdStreams::~TStdStreams() {
  FilteredErr.reset();
  Filter.reset();
  std::error_code ignored;
  if (!Folder.empty()) std::filesystem::remove_all(Folder, ignored);
}

bool TStdStreams::MakeFolder(std::string& error) {
  if (!Folder.empty()) return true;
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/tarvik-cli-XXXXXX";
  if (!mkdtemp(pattern.data())) {
    error = "cannot make a temporary folder for -";
    return false;
  }
  Folder = pattern;
  return true;
}

bool TStdStreams::Prepare(const std::vector<TStreamArgument>& arguments, TCliArgs& args, std::string& error,
                          TExitCode& code) {
  code = ecUsage;
  std::string kindExtension;
  if (!KindExtension(args, kindExtension, error)) return false;
  bool configurationStream = false;
  for (const TStreamArgument& argument : arguments) {
    std::string* value = AppliesTo(argument, args) ? ValueOf(argument, args) : nullptr;
    if (!value || *value != "-") continue;
    const std::string extension = argument.Extension ? argument.Extension : kindExtension;
    configurationStream = configurationStream || !argument.Extension;
    std::string& path = argument.Output ? OutputPath : InputPath;
    if (!path.empty()) {
      error = argument.Output ? "only one file can go to standard output (-)"
                              : "only one file can come from standard input (-)";
      return false;
    }
    if (!argument.Output && args.Option("key") == "-") {
      error = "--key - and a - file cannot both read standard input";
      return false;
    }
    if (argument.Output && IsBinaryKind(extension) && isatty(STDOUT_FILENO)) {
      error = "-: a " + extension + " file is binary and standard output is a terminal; redirect it to a file or a pipe";
      return false;
    }
    if (!MakeFolder(error)) return false;
    path = Folder + (argument.Output ? "/stdout" : "/stdin") + extension;
    *value = path;
  }
  if (args.Option("kind") && !configurationStream) {
    error = "--kind names the kind of a configuration given as -, and there is none";
    return false;
  }
  code = ecInput;
  return InputPath.empty() || KeepStandardInput(InputPath, error);
}

std::ostream& TStdStreams::Messages(std::ostream& err) {
  if (Folder.empty()) return err;
  if (!FilteredErr) {
    Filter = std::make_unique<TPathMaskBuf>(err, std::vector<std::string>{InputPath, OutputPath});
    FilteredErr = std::make_unique<std::ostream>(Filter.get());
  }
  return *FilteredErr;
}

TExitCode TStdStreams::Finish(TExitCode code, std::ostream& out, std::ostream& err) {
  if (FilteredErr) FilteredErr->flush();
  if (code != ecOk || OutputPath.empty()) return code;
  std::ifstream file(OutputPath, std::ios::binary);
  std::ostringstream bytes;
  if (file) bytes << file.rdbuf();
  if (!file) {
    Messages(err) << "tarvik-cli: -: the result cannot be read back from its temporary file\n";
    return ecInput;
  }
  const std::string text = bytes.str();
  out.write(text.data(), std::streamsize(text.size()));
  return code;
}
