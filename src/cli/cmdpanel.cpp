// tarvik-cli commands that talk to a panel: read, write and events.
#include <ostream>

#include "cli/commands.h"
#include "cli/configio.h"
#include "session/panelsession.h"
#include "session/simlink.h"
#include "model/tarvikeventtext.h"
#include "support/filesys.h"

namespace {

TExitCode UsageError(const std::string& message, std::ostream& err) {
  err << "tarvik-cli: " << message << " (see --help)\n";
  return ecUsage;
}

TExitCode PanelError(const TPanelSession& session, std::ostream& err) {
  err << "tarvik-cli: " << TerminalText(session.Error()) << "\n";
  return ecPanel;
}

TExitCode FileError(const std::string& message, std::ostream& err) {
  err << "tarvik-cli: " << message << "\n";
  return ecInput;
}

// The simulated panel named by --sim, with --sim-image as its memory.
std::unique_ptr<TSimLink> SimulatedPanel(const TCliArgs& args, std::string& error) {
  const int variant = VariantFromName(args.Option("sim").value_or(""));
  return TSimLink::Create(variant, args.Option("sim-image").value_or(""), error);
}

std::string KeyToPresent(const TCliArgs& args, TSimLink& link) {
  if (auto key = args.Option("key")) return *key;
  const std::string stored = link.Panel().MasterKey();
  return stored.empty() ? link.Panel().DefaultMasterKey() : stored;
}

bool CheckSimOption(const TCliArgs& args, std::string& message) {
  if (VariantFromName(args.Option("sim").value_or("")) != 0) return true;
  message = "--sim guard|fire is required";
  return false;
}

TExitCode RunRead(const TCliArgs& args, std::ostream&, std::ostream& err) {
  std::string message;
  if (!CheckSimOption(args, message)) return UsageError(message, err);
  if (args.Positional.size() != 1) return UsageError("read needs one output file", err);
  const std::string out = args.Positional[0];
  if (FileExtension(out) != ".cfg" && FileExtension(out) != ".bin" && FileExtension(out) != ".keys")
    return UsageError(out + ": unknown file kind", err);
  std::unique_ptr<TSimLink> link = SimulatedPanel(args, message);
  if (!link) return FileError(message, err);
  TPanelSession session(*link);
  if (!session.Connect() || !session.Synchronise() || !session.Authorise(KeyToPresent(args, *link)) ||
      !session.ReadConfiguration())
    return PanelError(session, err);
  const TCliResult saved = SaveByExtension(session.Panel(), out);
  if (!saved.Ok()) return FileError(saved.Message, err);
  return ecOk;
}

TExitCode SaveSimMemory(TSimLink& link, const std::string& path, std::ostream& err) {
  const TImage& memory = link.Panel().Memory();
  std::string error;
  if (!SaveFileAtomically(path, std::string(memory.begin(), memory.end()), error)) return FileError(error, err);
  return ecOk;
}

TExitCode RunWrite(const TCliArgs& args, std::ostream&, std::ostream& err) {
  std::string message;
  if (!CheckSimOption(args, message)) return UsageError(message, err);
  if (args.Positional.size() != 1) return UsageError("write needs one input file", err);
  auto panel = NewPanel(VariantFromName(*args.Option("sim")));
  const TCliResult loaded = LoadByExtension(*panel, args.Positional[0]);
  if (!loaded.Ok()) return loaded.Code == ecUsage ? UsageError(loaded.Message, err) : FileError(loaded.Message, err);
  std::unique_ptr<TSimLink> link = SimulatedPanel(args, message);
  if (!link) return FileError(message, err);
  TPanelSession session(*link);
  if (!session.Connect(std::move(panel)) || !session.Synchronise() ||
      !session.Authorise(KeyToPresent(args, *link)) || !session.WriteConfiguration())
    return PanelError(session, err);
  if (auto dump = args.Option("sim-dump-after")) return SaveSimMemory(*link, *dump, err);
  return ecOk;
}

void PrintEvents(const TTarvik& panel, std::ostream& out) {
  for (const TEventRecord& record : panel.EventsLog.Events) out << EventLine(panel.EventsLog, record) << "\n";
}

TExitCode EventsOfDump(const TCliArgs& args, std::ostream& out, std::ostream& err) {
  const int variant = VariantFromName(args.Option("variant").value_or(""));
  if (variant == 0) return UsageError("--variant guard|fire is required with a dump", err);
  const std::string& path = args.Positional[0];
  if (FileExtension(path) != ".bin") return UsageError(path + ": the journal is read from a .bin memory dump", err);
  auto panel = NewPanel(variant);
  const TCliResult loaded = LoadByExtension(*panel, path);
  if (!loaded.Ok()) return FileError(loaded.Message, err);
  PrintEvents(*panel, out);
  return ecOk;
}

TExitCode RunEvents(const TCliArgs& args, std::ostream& out, std::ostream& err) {
  if (args.Positional.size() == 1 && !args.Option("sim")) return EventsOfDump(args, out, err);
  std::string message;
  if (!CheckSimOption(args, message) || !args.Positional.empty())
    return UsageError("events needs --sim guard|fire, or a dump and --variant", err);
  std::unique_ptr<TSimLink> link = SimulatedPanel(args, message);
  if (!link) return FileError(message, err);
  TPanelSession session(*link);
  if (!session.Connect() || !session.ReadEvents()) return PanelError(session, err);
  PrintEvents(session.Panel(), out);
  return ecOk;
}

}  // namespace

const std::vector<TCliCommand>& PanelCommands() {
  static const std::vector<TCliCommand> commands = {
      {"read", "read --sim guard|fire [--sim-image IMG.bin] [--key KEY] OUT",
       "Synchronises with the panel, presents the key (default: the panel's own МАСТЕР key),\n"
       "reads the configuration, checks its CRC and saves it as OUT (.cfg, .keys or .bin).\n"
       "--sim runs a simulated panel of the variant, with its demo content or IMG.bin as memory.",
       {"sim", "sim-image", "key"}, {}, RunRead},
      {"write", "write --sim guard|fire [--sim-image IMG.bin] [--key KEY] [--sim-dump-after DUMP.bin] IN",
       "Loads IN (.cfg, .keys or .bin), synchronises, presents the key and writes the\n"
       "configuration to the panel; --sim-dump-after saves the simulated panel's memory.",
       {"sim", "sim-image", "key", "sim-dump-after"}, {}, RunWrite},
      {"events", "events --sim guard|fire [--sim-image IMG.bin] | events DUMP.bin --variant guard|fire",
       "Prints the panel's event journal, oldest first, one event per line.",
       {"sim", "sim-image", "variant"}, {}, RunEvents},
  };
  return commands;
}
