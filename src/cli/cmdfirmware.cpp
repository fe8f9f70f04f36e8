// tarvik-cli firmware: a firmware file's contents, and the update of modules on the
// bus through the same updater and 100 ms poll as the firmware window.
#include <atomic>
#include <chrono>
#include <csignal>
#include <ostream>

#include "cli/commands.h"
#include "cli/panelconnection.h"
#include "firmware/tarvikfw.h"
#include "session/firmwarerun.h"
#include "session/panelsession.h"
#include "sim/simfirmware.h"
#include "support/filesys.h"

namespace {

constexpr unsigned ModuleSearchMs = 1500;
constexpr unsigned ProgrammingWaitMs = 3000;
constexpr unsigned SessionEndMs = 300;
constexpr long DefaultTimeoutS = 120;
// Lies outside the 1..98 that --number accepts, so it can only mean that no number was given.
constexpr uint8_t AllModules = 255;

// Shared between the signal handler and the polling in RunFlash, hence atomic.
std::atomic<bool> Interrupted{false};

// Does no more than set the flag, since very little is allowed inside a signal handler. The update
// is ended by RunFlash when its poll sees the flag.
extern "C" void OnInterrupt(int) { Interrupted = true; }

TExitCode Fail(TExitCode code, const std::string& message, std::ostream& err) {
  err << "tarvik-cli: " << TerminalText(message) << "\n";
  return code;
}

// LengthOrLast is a byte count only for a data record, for example "data page 3, 128 bytes"; for a
// range the last page comes from RangeLast(). Other kinds are shown by number.
std::string KindText(const TFwRecordInfo& record) {
  if (record.Kind == fwrData)
    return "data page " + std::to_string(record.Page) + ", " + std::to_string(record.LengthOrLast) + " bytes";
  if (record.Kind == fwrRange)
    return "range pages " + std::to_string(record.Page) + ".." + std::to_string(record.RangeLast()) + ", no data";
  return "kind " + std::to_string(record.Kind) + ", no data";
}

// Positional[0] is the action, so the file is Positional[1] and the right count is two. The list
// must not be empty on entry, which the choice of action in RunFirmware ensures.
bool LoadFile(const TCliArgs& args, TFirmwareFile& file, std::string& message) {
  if (args.Positional.size() != 2) {
    message = args.Positional[0] + " needs one firmware file";
    return false;
  }
  if (file.LoadFromFile(args.Positional[1])) return true;
  message = file.ErrorText;
  return false;
}

TExitCode RunInfo(const TCliArgs& args, std::ostream& out, std::ostream& err) {
  TFirmwareFile file;
  std::string message;
  // LoadFile fails both for a wrong number of arguments and for a bad file; the count tells them
  // apart, giving status 1 or 2.
  if (!LoadFile(args, file, message))
    return Fail(args.Positional.size() == 2 ? ecInput : ecUsage, message, err);
  out << TerminalText(file.InfoText()) << "\n";
  int index = 0;
  for (const TFwRecordInfo& record : file.Records()) out << "record " << ++index << ": " << KindText(record) << "\n";
  return ecOk;
}

// Takes plain decimal digits only, no sign or space. At most 9 digits, so 999999999 is the largest
// value and stol cannot overflow even where long has 32 bits.
bool ParseNumber(const std::optional<std::string>& text, long low, long high, long& value) {
  if (!text || text->empty() || text->size() > 9 || text->find_first_not_of("0123456789") != std::string::npos)
    return false;
  // The value is stored before the range is tested, so the caller must not use it after a false.
  value = std::stol(*text);
  return value >= low && value <= high;
}

// Type 0 is no valid module type; ParseFlashOptions has to replace it, while the other two
// defaults stand when their options are absent.
struct TFlashOptions {
  long Type = 0;
  long Number = AllModules;
  long TimeoutS = DefaultTimeoutS;
};

// The message is also the result: the chain stops at the first problem and an empty message means
// success, so it must be empty on entry.
bool ParseFlashOptions(const TCliArgs& args, TFlashOptions& options, std::string& message) {
  if (!TPanelConnection::CheckOptions(args, message)) return false;
  // A simulated panel has a key of its own to fall back on; with a real adapter the key must be
  // given.
  if ((args.Option("device") || args.Option("can")) && !args.Option("key"))
    message = args.Option("device") ? "--key is required with --device" : "--key is required with --can";
  else if (!ParseNumber(args.Option("type"), 1, 13, options.Type)) message = "--type needs a module type 1..13";
  else if (args.Option("number") && !ParseNumber(args.Option("number"), 1, 98, options.Number))
    message = "--number needs a module address 1..98";
  else if (args.Option("timeout") && !ParseNumber(args.Option("timeout"), 1, 86400, options.TimeoutS))
    message = "--timeout needs a number of seconds 1..86400";
  return message.empty();
}

// Prints the updater's state (its own text, as the firmware window shows it) and
// progress when they change.
class TFlashReport {
public:
  explicit TFlashReport(std::ostream& err) : Err(err) {}
  void Report(const TTarvikFwUpdater& updater) {
    // Called at every poll, so a text is printed only when it differs from the one remembered.
    // Progress starts at -1, so the first 0 is shown: 0, 0, 5 prints 0% and 5%.
    if (updater.StateText != State) Err << (State = updater.StateText) << "\n";
    if (updater.Progress >= 0 && updater.Progress != Progress) Err << "progress: " << (Progress = updater.Progress) << "%\n";
  }

private:
  std::ostream& Err;
  std::string State;
  int Progress = -1;
};

TExitCode RunFlash(const TCliArgs& args, std::ostream&, std::ostream& err) {
  std::string message;
  TFlashOptions options;
  if (!ParseFlashOptions(args, options, message)) return Fail(ecUsage, message + " (see --help)", err);
  // Declared before the connection and the run, which use it by reference and are thus destroyed
  // first.
  TTarvikFwUpdater updater;
  updater.FwFile = std::make_unique<TFirmwareFile>();
  if (!LoadFile(args, *updater.FwFile, message)) return Fail(args.Positional.size() == 2 ? ecInput : ecUsage, message, err);
  // The file is judged against the module type before a connection is opened, so a file that
  // cannot be flashed leaves the bus untouched.
  if (const std::string problem = FirmwareStartProblem(updater.FwFile.get(), int(options.Type)); !problem.empty())
    return Fail(ecInput, args.Positional[1] + ": " + problem, err);

  TPanelConnection connection;
  TExitCode code = ecOk;
  if (!connection.Open(args, message, code)) return Fail(code, message, err);
  TPanelSession session(connection.Link());
  if (!session.Connect() || !session.Synchronise() || !session.Authorise(connection.KeyToPresent(args)))
    return Fail(ecPanel, session.Error(), err);
  TTarvik& panel = session.Panel();
  updater.OnLog = [&err](const std::string& line) { err << line << "\n"; };
  TFirmwareRun run(connection.Link(), panel, updater);
  TFlashReport report(err);
  // Set before the first wait, so that the updater's state is reported from the start of the run.
  run.OnPoll = [&] { report.Report(updater); };
  // A fault of the link explains more than the general text, so it is preferred when there is one.
  const auto failed = [&] {
    const std::string fault = connection.Link().Fault();
    return Fail(ecPanel, fault.empty() ? "the panel did not enter its programming mode" : fault, err);
  };
  if (!run.WaitForProgrammingMode(ProgrammingWaitMs)) return failed();
  // Only an update of all modules of the type needs to find them first; with --number the address
  // is already known and the search is skipped.
  if (options.Number == AllModules && !run.LearnModules(int(options.Type), ModuleSearchMs)) return failed();

  // Cleared before the handler is installed, so that only an interrupt during this update counts.
  Interrupted = false;
  const auto previous = std::signal(SIGINT, OnInterrupt);
  updater.StartUpdate(&panel, int(options.Type), int(options.Number));
  // An updater that is not active right after the start has refused the update. The former signal
  // handler must be put back on this path too.
  if (!updater.Active) {
    std::signal(SIGINT, previous);
    // substr(1) drops the first character of the result text; the test for empty ensures that
    // there is one.
    const std::string result = panel.ResultText.empty() ? updater.StateText : panel.ResultText.substr(1);
    return Fail(ecPanel, result, err);
  }
  // A steady clock keeps the limit right when the system time is changed. The time runs from here,
  // so connecting and the search for modules do not count.
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(options.TimeoutS);
  bool timedOut = false;
  const bool linked = run.RunUntil(
      [&] {
        // Kept outside the lambda, so that the reason for stopping can still be told afterwards.
        timedOut = std::chrono::steady_clock::now() >= giveUp;
        return !updater.Active || Interrupted || timedOut;
      },
      UINT32_MAX);
  // Restored as soon as the polling ends, so that Ctrl+C has its former effect again.
  std::signal(SIGINT, previous);
  // After an interrupt, a timeout or a lost link the updater may still be running. It is aborted
  // before the outcome is judged, so that no path below leaves it active.
  if (updater.Active) updater.Abort();
  if (!linked) return failed();
  if (updater.StateText == TTarvikFwUpdater::StateDone) {
    // Lets the end of the programming session reach the panel and the modules.
    run.RunUntil([] { return false; }, SessionEndMs);
    return ecOk;
  }
  // Reached only when the update is not done: a completion seen in the same poll as the time limit
  // counts as success.
  if (timedOut) return Fail(ecPanel, "no completion within " + std::to_string(options.TimeoutS) + " s", err);
  return Fail(ecPanel, updater.StateText, err);
}

// A made-up firmware file for the simulated modules, so that the update can be tried
// without a real one.
TExitCode RunSample(const TCliArgs& args, std::ostream&, std::ostream& err) {
  // One page unless --pages says otherwise; type has no default, and its option must be given.
  long type = 0, pages = 1;
  if (args.Positional.size() != 2) return Fail(ecUsage, "sample needs one output file (see --help)", err);
  if (!ParseNumber(args.Option("type"), 1, 12, type)) return Fail(ecUsage, "--type needs a module type 1..12", err);
  if (args.Option("pages") && !ParseNumber(args.Option("pages"), 1, 32, pages))
    return Fail(ecUsage, "--pages needs a page count 1..32", err);
  // The last two arguments are the first and last page, both included, so --pages 3 makes pages 0
  // to 2.
  const std::vector<uint8_t> bytes = BuildSimFirmware(SimFirmwarePages(int(type), 0, int(pages) - 1));
  std::string message;
  // The string is built from a pair of iterators, so zero bytes in the firmware are kept.
  if (!SaveFileAtomically(args.Positional[1], std::string(bytes.begin(), bytes.end()), message))
    return Fail(ecInput, message, err);
  return ecOk;
}

// The action stays in Positional, which is why the functions called here expect their file at
// index 1.
TExitCode RunFirmware(const TCliArgs& args, std::ostream& out, std::ostream& err) {
  const std::string action = args.Positional.empty() ? std::string() : args.Positional[0];
  if (action == "info") return RunInfo(args, out, err);
  if (action == "flash") return RunFlash(args, out, err);
  if (action == "sample") return RunSample(args, out, err);
  return Fail(ecUsage, "firmware needs info, flash or sample (see --help)", err);
}

}  // namespace

// All three actions share one list of options. The last field of each file entry names the action
// it belongs to, since the file at index 1 is read by info and flash but written by sample.
const std::vector<TCliCommand>& FirmwareCommands() {
  static const std::vector<TCliCommand> commands = {
      {"firmware",
       "firmware info FILE.enc | firmware flash (--sim guard|fire [--sim-modules SPEC] | --device SERIAL | --can IFACE) "
       "[--key KEY|- | --key-file FILE] --type T [--number N] [--timeout SECONDS] FILE.enc | firmware sample --type T [--pages N] OUT.enc",
       "info prints the firmware file's information (version, device type, codes, pages) and\n"
       "one line per record: its kind, pages and length; exit 2 for a file that is not valid,\n"
       "and for one whose pages hold no byte, which flash refuses before anything is erased.\n"
       "flash synchronises with the panel, presents the key (default: the simulated panel's own\n"
       "МАСТЕР key; required with --device) and writes the file into the module of type T\n"
       "(1..13) with address N, or into every module of the type without --number. The\n"
       "updater's log lines, its state and its progress go to stderr; exit 0 once the update\n"
       "completed, 3 when it was refused, aborted with Ctrl+C or not done within --timeout\n"
       "(default 120 s); the modules are then left as they are.\n"
       "--sim-modules adds simulated modules with a loader, TYPE:ADDRESS[:FAULT]... separated by\n"
       "commas, FAULT one of stop=PAGE (silent after that page), erase-error[=COUNT], lose=FRAME\n"
       "(that data frame is lost once), late=MS (confirmations that much later); for example\n"
       "--sim-modules 2:3,2:4:late=1500. The simulated panel's own modules of types 1..13 can\n"
       "be reprogrammed too.\n"
       "sample writes a made-up firmware file of N pages (default 1) for module type T, to try\n"
       "the update on the simulated modules.",
       {"sim", "sim-modules", "device", "can", "key", "type", "number", "timeout", "pages"}, {}, RunFirmware,
       {{1, nullptr, false, ".enc", "info"}, {1, nullptr, false, ".enc", "flash"}, {1, nullptr, true, ".enc", "sample"}}},
  };
  return commands;
}
