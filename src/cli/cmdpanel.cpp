// tarvik-cli commands that talk to a panel: read, write and events.
#include <ostream>

#include "cli/commands.h"
#include "cli/configio.h"
#include "cli/panelconnection.h"
#include "files/eventcsv.h"
#include "model/tarvikeventtext.h"
#include "session/panelsession.h"
#include "sim/panelsim.h"
#include "support/filesys.h"
#include "support/textescape.h"

namespace {

TExitCode UsageError(const std::string& message, std::ostream& err) {
  err << "tarvik-cli: " << message << " (see --help)\n";
  return ecUsage;
}

// Must be called while the session still holds the error of the step that has just failed.
TExitCode PanelError(const TPanelSession& session, std::ostream& err) {
  err << "tarvik-cli: " << TerminalText(session.Error()) << "\n";
  return ecPanel;
}

TExitCode FileError(const std::string& message, std::ostream& err) {
  err << "tarvik-cli: " << EscapeControls(message, TLineBreaks::Keep) << "\n";
  return ecInput;
}

TExitCode ConnectionError(const std::string& message, TExitCode code, std::ostream& err) {
  err << "tarvik-cli: " << TerminalText(message) << "\n";
  return code;
}

// A result with ecUsage gets the hint to --help; any other code ends as ecInput.
TExitCode ResultError(const TCliResult& result, std::ostream& err) {
  return result.Code == ecUsage ? UsageError(result.Message, err) : FileError(result.Message, err);
}

// The output is checked twice, before connecting and again once the panel's variant is known, and
// it is saved only after the configuration was read completely.
TExitCode RunRead(const TCliArgs& args, std::ostream&, std::ostream& err) {
  std::string message;
  if (!TPanelConnection::CheckKeyOptions(args, message)) return UsageError(message, err);
  if (args.Positional.size() != 1) return UsageError("read needs one output file", err);
  const std::string out = args.Positional[0];
  // The output is checked before the panel is talked to; with a real adapter the
  // variant is known only once the panel has been heard.
  const TPanelVariant simVariant = TPanelConnection::SimVariant(args);
  // With a real adapter the variant is not known yet and Guard stands in for it. A file kind that
  // suits only a guard panel passes here and is tested again after Connect.
  const TPanelVariant checked = simVariant == TPanelVariant::None ? TPanelVariant::Guard : simVariant;
  if (const TCliResult target = CheckSaveTarget(checked, out); !target.Ok())
    return ResultError(target, err);
  TPanelConnection connection;
  TExitCode code = ecOk;
  if (!connection.Open(args, message, code)) return ConnectionError(message, code, err);
  TPanelSession session(connection.Link());
  // A simulated panel is of the variant asked for; one that reports the other is named.
  if (!session.Connect(simVariant)) return PanelError(session, err);
  // Comes before Synchronise and Authorise, so that a target which does not suit the panel is
  // refused before the key is presented.
  if (const TCliResult target = CheckSaveTarget(session.Panel().Variant, out); !target.Ok())
    return ResultError(target, err);
  if (!session.Synchronise() || !session.Authorise(connection.KeyToPresent(args)) || !session.ReadConfiguration())
    return PanelError(session, err);
  const TCliResult saved = SaveByExtension(session.Panel(), out);
  if (!saved.Ok()) return FileError(saved.Message, err);
  return ecOk;
}

// Everything that can be checked without the panel comes first: options, variant, dump target and
// input file. Only then is the connection opened.
TExitCode RunWrite(const TCliArgs& args, std::ostream&, std::ostream& err) {
  std::string message;
  if (!TPanelConnection::CheckKeyOptions(args, message)) return UsageError(message, err);
  if (args.Positional.size() != 1) return UsageError("write needs one input file", err);
  // The configuration is loaded before connecting, so its variant comes from the options.
  const auto named = args.Option("variant");
  // --variant takes precedence over the variant of --sim. A name that is given but not known ends
  // in the error below and does not fall back on --sim.
  const TPanelVariant variant = named ? VariantFromName(*named) : TPanelConnection::SimVariant(args);
  if (variant == TPanelVariant::None)
    return UsageError(named                  ? "variant must be guard or fire"
                      : args.Option("can") ? "--variant guard|fire is required with --can"
                                           : "--variant guard|fire is required with --device",
                      err);
  const auto dump = args.Option("sim-dump-after");
  // The option is dereferenced only behind the test of dump, here and in the check that follows.
  if (dump && FileExtension(*dump) != ".bin")
    return UsageError(*dump + ": the simulated panel's memory is saved as a .bin memory image", err);
  if (std::string error; dump && !CheckWritableTarget(*dump, error)) return FileError(error, err);
  std::unique_ptr<TTarvik> panel;
  const TCliResult loaded = LoadConfigurationArgument(args.Positional[0], variant, panel);
  if (!loaded.Ok()) return ResultError(loaded, err);
  TPanelConnection connection;
  TExitCode code = ecOk;
  if (!connection.Open(args, message, code)) return ConnectionError(message, code, err);
  TPanelSession session(connection.Link());
  // The loaded panel moves into the session, so the local pointer must not be used from here on.
  // WriteConfiguration runs only once all steps before it have succeeded.
  if (!session.Connect(std::move(panel)) || !session.Synchronise() ||
      !session.Authorise(connection.KeyToPresent(args)) || !session.WriteConfiguration())
    return PanelError(session, err);
  // Reached only after a complete write, so a failed one saves no memory image. The connection is
  // still open here, as the simulated memory is read through it.
  if (dump && !connection.SaveSimMemory(*dump, message)) return FileError(message, err);
  return ecOk;
}

// The journal on the output, oldest first, or with --csv as the journal window saves it.
TExitCode PrintEvents(const TTarvik& panel, const TCliArgs& args, std::ostream& out, std::ostream& err) {
  // With --csv the journal goes to the file alone and nothing is printed on standard output.
  if (const auto csv = args.Option("csv")) {
    std::string error;
    if (!SaveEventCsv(*csv, BuildEventItems(panel.EventsLog, {}), error)) return FileError(error, err);
    return ecOk;
  }
  for (const TEventRecord& record : panel.EventsLog.Events) out << EventLine(panel.EventsLog, record) << "\n";
  return ecOk;
}

// Reads the journal out of a memory dump with no connection at all. The variant must be named,
// since the file is loaded into a panel object of that variant.
TExitCode EventsOfDump(const TCliArgs& args, std::ostream& out, std::ostream& err) {
  const TPanelVariant variant = VariantFromName(args.Option("variant").value_or(""));
  if (variant == TPanelVariant::None) return UsageError("--variant guard|fire is required with a dump", err);
  const std::string& path = args.Positional[0];
  // The commands that load a configuration also take .cfg and .keys; the journal is taken from a
  // memory dump only.
  if (FileExtension(path) != ".bin") return UsageError(path + ": the journal is read from a .bin memory dump", err);
  std::unique_ptr<TTarvik> panel;
  const TCliResult loaded = LoadConfigurationArgument(path, variant, panel);
  if (!loaded.Ok()) return FileError(loaded.Message, err);
  return PrintEvents(*panel, args, out, err);
}

TExitCode RunEvents(const TCliArgs& args, std::ostream& out, std::ostream& err) {
  // One file and no panel option means a dump. A file together with --sim, --device or --can falls
  // through and is refused below.
  if (args.Positional.size() == 1 && !args.Option("sim") && !args.Option("device") &&
      !args.Option("can"))
    return EventsOfDump(args, out, err);
  std::string message;
  // One text covers all these cases and replaces the message of CheckOptions, because a dump would
  // have been a valid choice too.
  if (!TPanelConnection::CheckOptions(args, message) || !args.Positional.empty())
    return UsageError("events needs --sim guard|fire, --device SERIAL or --can IFACE, or a dump and --variant", err);
  TPanelConnection connection;
  TExitCode code = ecOk;
  if (!connection.Open(args, message, code)) return ConnectionError(message, code, err);
  TPanelSession session(connection.Link());
  // No key is presented and no Synchronise is called here, unlike in read and write; the command
  // has no --key option either.
  if (!session.Connect(TPanelConnection::SimVariant(args)) || !session.ReadEvents()) return PanelError(session, err);
  return PrintEvents(session.Panel(), args, out, err);
}

// What the simulated mode offers: the panels' МАСТЕР keys, which the simulated panel
// takes by default, and the faults it can be switched to.
std::string SimulatedPanelHelp() {
  return "The simulated panel's МАСТЕР key: " + TPanelSim(TPanelVariant::Guard).DefaultMasterKey() + " (guard), " +
         TPanelSim(TPanelVariant::Fire).DefaultMasterKey() +
         " (fire);\n"
         "an image given with --sim-image may hold another. Without --key the panel's own one\n"
         "is presented.\n"
         "--sim-fault NAME[,NAME...] makes the simulated panel or its adapter misbehave (see the\n"
         "help page \"Неисправности имитатора\"); each ends as the program's window would end it\n"
         "(a pulled adapter is named at once):\n" +
         SimFaultHelp() +
         "--sim-scenario FILE makes the simulated panel play the timed steps of FILE meanwhile\n"
         "(default: none; the grammar is in the README).\n";
}

// The text is put together once, on the first call, with the keys and fault names asked from the
// simulator itself, so that the help follows a change there.
const std::string& ReadHelp() {
  static const std::string help =
      "Synchronises with the panel, presents the key (default: the simulated panel's own\n"
      "МАСТЕР key; required with --device), reads the configuration, checks its CRC and\n"
      "saves it as OUT (.cfg, .keys or .bin). OUT is checked before the panel is asked.\n"
      "--sim runs a simulated panel of the variant, with its demo content or IMG.bin as memory,\n"
      "behind a simulated adapter on a 50 kbit/s bus in real time; --device uses the Fenra\n"
      "adapter with that serial number (see tarvik-cli devices). KEY is 1 to 14 hex digits.\n\n" +
      SimulatedPanelHelp();
  return help;
}

// Static for the same reason as the text for read: the command table is given its c_str(), and the
// characters have to stay in place for as long as the table is used.
const std::string& WriteHelp() {
  static const std::string help =
      "Loads IN (.cfg, .keys or .bin) as a configuration of the variant, synchronises, presents\n"
      "the key and writes the configuration to the panel; a panel of the other variant is\n"
      "refused before the key. --sim-dump-after saves the simulated panel's memory afterwards\n"
      "(a .bin memory image, checked before the panel is asked). KEY is 1 to 14 hex digits.\n\n" +
      SimulatedPanelHelp();
  return help;
}

}  // namespace

// A file named by an option has -1 in place of an index and the option's name beside it, as --csv
// of events does. The simulation's own files are added by WithSimulationStreams for the commands
// that can run a simulated panel.
const std::vector<TCliCommand>& PanelCommands() {
  static const std::vector<TCliCommand> commands = {
      {"read",
       "read (--sim guard|fire [--sim-image IMG.bin] [--sim-fault NAMES] [--sim-scenario FILE] | --device SERIAL | --can IFACE) "
       "[--key KEY|- | --key-file FILE] OUT",
       ReadHelp().c_str(), {"sim", "sim-image", "sim-fault", "sim-scenario", "device", "can", "key"}, {}, RunRead,
       WithSimulationStreams({{0, nullptr, true, nullptr}})},
      {"write",
       "write (--sim guard|fire [--sim-image IMG.bin] [--sim-fault NAMES] [--sim-scenario FILE] [--sim-dump-after "
       "DUMP.bin] | (--device SERIAL | --can IFACE) --variant guard|fire) [--key KEY|- | --key-file FILE] IN",
       WriteHelp().c_str(),
       {"sim", "sim-image", "sim-fault", "sim-scenario", "sim-dump-after", "device", "can", "variant", "key"}, {}, RunWrite,
       WithSimulationStreams({{0, nullptr, false, nullptr}})},
      {"events",
       "events (--sim guard|fire [--sim-image IMG.bin] [--sim-fault NAMES] [--sim-scenario FILE] | --device SERIAL | --can IFACE) "
       "| events DUMP.bin --variant guard|fire [--csv OUT.csv]",
       "Prints the panel's event journal, oldest first, one event per line. With --csv the\n"
       "journal is saved instead as the journal window saves it: a CSV file, newest first,\n"
       "UTF-8 with a byte order mark, semicolon-separated, with the header line\n"
       "Дата;Время;Модуль;Тип;Событие. --sim-scenario FILE makes the simulated panel play the\n"
       "timed steps of FILE meanwhile (see the README).",
       {"sim", "sim-image", "sim-fault", "sim-scenario", "device", "can", "variant", "csv"}, {}, RunEvents,
       WithSimulationStreams({{0, nullptr, false, ".bin"}, {-1, "csv", true, ".csv"}})},
  };
  return commands;
}
