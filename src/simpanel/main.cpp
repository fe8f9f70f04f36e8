// tarvik-sim-panel: the simulated panel and its modules, as the program's built-in
// simulation has them, on a CAN interface of the kernel, until interrupted.
#include <csignal>
#include <memory>
#include <cstdio>
#include <string>
#include <vector>

#include "cli/cliargs.h"
#include "sim/simfaults.h"
#include "simpanel/canbridge.h"
#include "simpanel/keyreaderside.h"
#include "simpanel/streambridge.h"

namespace {

std::atomic<bool> Stop{false};

void RequestStop(int) { Stop = true; }

const char* const Usage =
    "usage: tarvik-sim-panel (--can IFACE | --fenra-socket PATH) [--keyro-socket PATH] [--listen] guard|fire\n"
    "                        [--sim-image IMG] [--sim-scenario FILE|demo] [--sim-fault NAMES] [--sim-modules SPEC]\n"
    "Runs a simulated Tarvik panel (guard) or Tarvik-F panel (fire) until it is interrupted, its\n"
    "frames timed as on the panel's 50 kbit/s bus: on the CAN interface IFACE, or behind a\n"
    "simulated Fenra adapter whose byte stream goes over the UNIX stream socket PATH (as the\n"
    "serial port of an emulated FTDI chip carries it: QEMU's usb-serial device with a socket\n"
    "character device). It connects to PATH, or with --listen makes it and waits for the other\n"
    "side; it ends when the other side closes the stream.\n"
    "--keyro-socket    a simulated Keyro key reader behind its own socket in the same way; each\n"
    "                  line of standard input that is a key code (1 to 14 hex digits) is touched\n"
    "                  on it\n"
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

// The bridge that carries the panel's traffic, by the options: a CAN interface, or the
// Fenra adapter's byte stream on a socket.
struct TBridges {
  std::unique_ptr<TCanBridge> Can;
  std::unique_ptr<TStreamBridge> Stream;

  bool Open(TSimulatedInstallation& site, const TCliArgs& args, std::string& error) {
    if (auto can = args.Option("can")) {
      Can = std::make_unique<TCanBridge>(site);
      return Can->Open(*can, error);
    }
    Stream = std::make_unique<TStreamBridge>([&site](const std::function<void(TByteDeviceModel&)>& f) {
      site.WithPanel([&](TPanelSim&, TSimBus&, TSimAdapter& adapter) { f(adapter); });
    });
    return Stream->Open(*args.Option("fenra-socket"), args.Option("listen").has_value(), error);
  }
  bool Run(std::string& error) { return Can ? Can->Run(Stop, error) : Stream->Run(Stop, error); }
};

}  // namespace

int main(int argc, char** argv) {
  TCliArgs args;
  std::string error;
  const std::vector<std::string> words(argv + 1, argv + argc);
  if (words.size() == 1 && words[0] == "--version")
    return std::printf("tarvik-sim-panel %s\n", TARVIK_VERSION) < 0 ? ecOutput : ecOk;
  if (!ParseCliArgs(words, {"can", "fenra-socket", "keyro-socket", "sim-image", "sim-scenario", "sim-fault", "sim-modules"},
                    {"listen"}, args, error))
    return Fail(error + "\n" + Usage, ecUsage);
  if (args.Help) return std::fputs(Usage, stdout) < 0 ? ecOutput : ecOk;
  const TPanelVariant variant =
      args.Positional.size() == 1 ? VariantFromName(args.Positional[0]) : TPanelVariant::None;
  const auto where = args.Option("can") ? args.Option("can") : args.Option("fenra-socket");
  if (variant == TPanelVariant::None || !where || where->empty() ||
      (args.Option("can") && args.Option("fenra-socket")))
    return Fail(Usage, ecUsage);

  auto site = TSimulatedInstallation::Create(variant, args.Option("sim-image").value_or(""), error);
  if (!site || !Configure(*site, args, error)) return Fail(error, ecInput);
  TBridges bridges;
  std::signal(SIGINT, RequestStop);
  std::signal(SIGTERM, RequestStop);
  // The key is what a trainer's class needs to open the panel.
  std::printf("%s on %s, МАСТЕР key %s\n", variant == TPanelVariant::Fire ? "fire panel" : "guard panel",
              where->c_str(), site->MasterKey().c_str());
  std::fflush(stdout);
  TKeyReaderSide reader;
  if (auto keyro = args.Option("keyro-socket")) {
    if (!reader.Open(*keyro, args.Option("listen").has_value(), error)) return Fail(error, ecPanel);
    reader.Start(Stop);
  }
  const bool ran = bridges.Open(*site, args, error) && bridges.Run(error);
  Stop = true;
  if (!ran) return Fail(error, ecPanel);
  return ReportLosses(*site);
}
