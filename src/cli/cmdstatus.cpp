// tarvik-cli status: the state of a panel as the diagnostics window shows it.
#include <cstdlib>
#include <ostream>

#include "cli/commands.h"
#include "cli/panelconnection.h"
#include "cli/systemstate.h"
#include "diagnostics/tarvikdiag.h"
#include "session/panelsession.h"

namespace {

constexpr unsigned StatusWaitMs = 5000;
constexpr unsigned ClockWaitMs = 3000;
constexpr unsigned PollQuietMs = 300;
constexpr unsigned PollLimitMs = 10000;
constexpr unsigned TextSettleMs = 200;
// Comparing with this bound also turns away an infinite or overflowing --at value.
constexpr double MaxSeconds = 1e7;

const char* const NoStatus = "Прибор не отвечает: нет сообщений состояния на шине.";

TExitCode UsageError(const std::string& message, std::ostream& err) {
  err << "tarvik-cli: " << message << " (see tarvik-cli status --help)\n";
  return ecUsage;
}

// The whole text has to be a number: "12.5" leaves the end pointer at the terminator, while "12s"
// stops at the "s" and fails. Empty text needs its own test because strtod leaves the pointer at
// the terminator there too. NaN fails the comparisons. The output is written even when the result
// is false.
bool ParseSeconds(const std::string& text, double& seconds) {
  char* end = nullptr;
  seconds = std::strtod(text.c_str(), &end);
  return !text.empty() && *end == 0 && seconds >= 0 && seconds <= MaxSeconds;
}

// Turns until the module poll has gone quiet: no type asked for PollQuietMs.
bool AwaitModules(TPanelSession& session) {
  TTarvik& panel = session.Panel();
  int index = panel.ModulePollIndex;
  unsigned quiet = 0;
  return session.RunUntil(
      [&] {
        if (panel.ModulePollIndex != index) {
          index = panel.ModulePollIndex;
          quiet = 0;
        }
        // The count grows by 10 per call. The call that sees a new index sets it to 0 and then to
        // 10, so 30 further unchanged calls bring it to 310 and end the wait.
        return (quiet += 10) > PollQuietMs;
      },
      PollLimitMs, "the module poll did not end");
}

// Scenario time SECONDS: the simulated panel's scenario is moved on to it at once
// rather than waited for in real time.
void SkipTo(TPanelConnection& connection, double seconds) {
  TSimulatedInstallation* site = connection.Simulation();
  if (!site) return;
  uint64_t passedUs = 0;
  site->WithPanel([&](TPanelSim& panel, TSimBus&, TSimAdapter&) { passedUs = panel.ScenarioTimeUs(); });
  const double passed = double(passedUs) / 1e6;
  // The scenario is moved forward only: with 12.5 s passed, 60 skips 47.5 s, while 10 skips
  // nothing.
  if (seconds > passed) site->SkipScenario(seconds - passed);
}

TExitCode RunStatus(const TCliArgs& args, std::ostream& out, std::ostream& err) {
  std::string message;
  if (!TPanelConnection::CheckOptions(args, message)) return UsageError(message, err);
  if (!args.Positional.empty()) return UsageError("status takes no file", err);
  double at = 0;
  const auto atOption = args.Option("at");
  if (atOption && !args.Option("sim")) return UsageError("--at needs --sim", err);
  if (atOption && !ParseSeconds(*atOption, at)) return UsageError("--at takes the seconds of the scenario", err);
  TPanelConnection connection;
  TExitCode code = ecOk;
  // The empty scenario is what Open falls back on when --sim-scenario is absent. On failure Open
  // also sets the exit code returned here.
  if (!connection.Open(args, message, code, "")) {
    err << "tarvik-cli: " << TerminalText(message) << "\n";
    return code;
  }
  TPanelSession session(connection.Link());
  if (!session.Connect() || !session.Synchronise()) {
    err << "tarvik-cli: " << TerminalText(session.Error()) << "\n";
    return ecPanel;
  }
  TTarvik& panel = session.Panel();
  int statuses = 0, clocks = 0;
  // The handlers count into the locals above by reference, so the counters are declared before the
  // subscriptions and outlive them.
  const TSubscription statusListener = panel.OnStatus.Subscribe([&](TTarvik&) { ++statuses; });
  const TSubscription clockListener = panel.OnClock.Subscribe([&](TTarvik&) { ++clocks; });
  if (atOption) SkipTo(connection, at);
  // Status messages counted before or during the skip may describe an earlier moment, so the count
  // starts again and the wait below needs a fresh one.
  statuses = 0;
  panel.RequestClock();
  // A clock reply that arrives during the status wait is already counted, so the second wait can
  // then end at once. If the first wait fails, the second is not started.
  bool ok = session.RunUntil([&] { return statuses > 0; }, StatusWaitMs, NoStatus) &&
            session.RunUntil([&] { return clocks > 0; }, ClockWaitMs, "Ошибка обмена с устройством.");
  if (ok) {
    panel.PollModules();
    ok = AwaitModules(session);
  }
  if (ok) {
    panel.RequestTroubles();
    // The request comes first because this wait looks at nothing but whether TroublePoll has
    // cleared.
    ok = session.RunUntil([&] { return !panel.TroublePoll; }, PollLimitMs, "the trouble poll did not end");
  }
  // The text parts of the last trouble follow its record.
  unsigned settled = 0;
  // A plain delay: the condition turns true on its 21st call, when the count reaches 210, whether
  // or not text has arrived.
  if (ok) ok = session.RunUntil([&] { return (settled += 10) > TextSettleMs; }, PollLimitMs, "");
  if (!ok) {
    err << "tarvik-cli: " << TerminalText(session.Error()) << "\n";
    return ecPanel;
  }
  // Printing starts after the last exchange with the panel, so a failed exchange leaves no partial
  // report.
  PrintSystemState(panel, out);
  return ecOk;
}

}  // namespace

void PrintSystemState(const TTarvik& panel, std::ostream& out) {
  std::vector<std::string> lines;
  BuildSystemReport(&panel, &lines);
  for (const std::string& line : lines) out << line << "\n";
  out << "\n";
  for (int i = 0; i < panel.Modules.Count(); ++i) {
    const TTarvikModule& module = *panel.Modules.Items(i);
    out << panel.ModuleTypeName(module.Type) << " №" << int(module.Address) << "\n";
    std::vector<std::string> parameters;
    ModuleStateLines(panel.Modules, module, parameters);
    for (const std::string& line : parameters) out << "  " << line << "\n";
  }
  // The header is printed even when there are no troubles, and its columns follow the order of the
  // fields below.
  out << "\nМодуль\tКод\tНомер\tТекст\n";
  for (int i = 0; i < panel.Troubles.Count(); ++i) {
    const TTroubleRow row = TroubleRow(panel.Modules, *panel.Troubles.Items(i));
    out << row.Module << "\t" << row.Code << "\t" << row.Number << "\t" << row.Text << "\n";
  }
}

const std::vector<TCliCommand>& StatusCommands() {
  // Built on the first call and kept for the life of the program, so the returned reference stays
  // valid.
  static const std::vector<TCliCommand> commands = {
      {"status",
       "status (--sim guard|fire [--sim-image IMG.bin] [--sim-fault NAMES] [--sim-scenario FILE|none] [--at SECONDS] | "
       "--device SERIAL | --can IFACE)",
       "Synchronises with the panel, asks for its clock, polls its modules and troubles and\n"
       "prints the system state as the diagnostics window shows it: the report lines with their\n"
       "markers (\"!\" fault, \"*\" notice, \"+\" normal), a blank line, one line per module found\n"
       "with its parameter lines indented, a blank line, and the troubles (module, code, number\n"
       "and text, tab-separated, after a header line).\n"
       "With --sim the simulated panel plays its built-in demo scenario, or the scenario FILE\n"
       "(none: it stays as it is); --at SECONDS moves the scenario on to that time at once and\n"
       "reports the state it has left. Without --at the state of the first status message is\n"
       "reported. Nothing is changed on the panel.",
       {"sim", "sim-image", "sim-fault", "sim-scenario", "at", "device", "can"}, {}, RunStatus, WithSimulationStreams({})},
  };
  return commands;
}
