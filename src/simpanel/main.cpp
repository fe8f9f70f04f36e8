// tarvik-sim-panel: the simulated panel and its modules, as the program's built-in
// simulation has them, on a CAN interface of the kernel, until interrupted.
#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "cli/cliargs.h"
#include "sim/simfaults.h"
#include "simpanel/canbridge.h"

namespace {

std::atomic<bool> Stop{false};

void RequestStop(int) { Stop = true; }

const char* const Usage =
    "usage: tarvik-sim-panel --can IFACE guard|fire [--sim-image IMG] [--sim-scenario FILE|demo]\n"
    "                        [--sim-fault NAMES] [--sim-modules SPEC]\n"
    "Runs a simulated Tarvik panel (guard) or Tarvik-F panel (fire) on the CAN interface IFACE,\n"
    "with its frames timed as on the panel's 50 kbit/s bus, until it is interrupted.\n"
    "--sim-image IMG   the panel's memory (32 KiB image) instead of its demo content\n"
    "--sim-scenario    what the panel plays: a scenario file, or demo for its built-in one\n"
    "--sim-fault NAMES the panel's faults, separated by commas\n"
    "--sim-modules     further modules with a loader, TYPE:ADDRESS[:FAULT],...\n"
    "It prints the panel and its МАСТЕР key when it runs; it ends with status 3 when a write\n"
    "frame came too soon after the one before and was lost.\n";

int Fail(const std::string& message, int code) {
  std::fprintf(stderr, "tarvik-sim-panel: %s\n", message.c_str());
  return code;
}

// Faults, scenario and modules as tarvik-cli's --sim options set them.
bool Configure(TSimulatedInstallation& site, const TCliArgs& args, std::string& error) {
  TSimFaults faults = 0;
  if (auto names = args.Option("sim-fault"); names && !ParseSimFaults(*names, faults, error)) return false;
  site.SetFaults(faults);
  std::string scenario = args.Option("sim-scenario").value_or("none");
  if (scenario == "demo") scenario.clear();
  if (!site.UseScenario(scenario, error)) return false;
  const auto modules = args.Option("sim-modules");
  return !modules || site.AddModules(*modules, error);
}

// A write frame or fill that came too soon after the one before was lost, as a real
// panel would lose it: the run fails.
int ReportLosses(TSimulatedInstallation& site) {
  uint64_t lost = 0;
  site.WithPanel([&](TPanelSim& panel, TSimBus&, TSimAdapter&) { lost = panel.EarlyWrites() + panel.EarlyFills(); });
  if (lost == 0) return ecOk;
  return Fail(std::to_string(lost) + " write frames came too soon after the one before and were lost", ecPanel);
}

}  // namespace

int main(int argc, char** argv) {
  TCliArgs args;
  std::string error;
  const std::vector<std::string> words(argv + 1, argv + argc);
  if (words.size() == 1 && words[0] == "--version")
    return std::printf("tarvik-sim-panel %s\n", TARVIK_VERSION) < 0 ? ecOutput : ecOk;
  if (!ParseCliArgs(words, {"can", "sim-image", "sim-scenario", "sim-fault", "sim-modules"}, {}, args, error))
    return Fail(error + "\n" + Usage, ecUsage);
  if (args.Help) return std::fputs(Usage, stdout) < 0 ? ecOutput : ecOk;
  const int variant = args.Positional.size() == 1 ? VariantFromName(args.Positional[0]) : 0;
  if (variant == 0 || !args.Option("can") || args.Option("can")->empty()) return Fail(Usage, ecUsage);

  auto site = TSimulatedInstallation::Create(variant, args.Option("sim-image").value_or(""), error);
  if (!site || !Configure(*site, args, error)) return Fail(error, ecInput);
  TCanBridge bridge(*site);
  if (!bridge.Open(*args.Option("can"), error)) return Fail(error, ecPanel);
  std::signal(SIGINT, RequestStop);
  std::signal(SIGTERM, RequestStop);
  // The key is what a trainer's class needs to open the panel.
  std::printf("%s on %s, МАСТЕР key %s\n", variant == 2 ? "fire panel" : "guard panel", args.Option("can")->c_str(),
              site->MasterKey().c_str());
  std::fflush(stdout);
  if (!bridge.Run(Stop, error)) return Fail(error, ecPanel);
  return ReportLosses(*site);
}
