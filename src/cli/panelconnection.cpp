/*
 * Opens the way to a panel that the command line asks for: a CAN interface, a USB adapter or a
 * simulated installation. CheckOptions comes first, then Open builds the link, and the later
 * methods work from the members Open has set. CAN has a link of its own, while the adapter and the
 * simulation each supply a backend to the same kind of Fenra link.
 */
#include "cli/panelconnection.h"

#include "support/filesys.h"

namespace {

constexpr uint32_t PanelBitRate = 50000;

// CheckOptions refuses these beside --device and --can; a simulator option missing from the list
// would pass that check unnoticed.
const char* const SimOptions[] = {"sim-image", "sim-dump-after", "sim-fault", "sim-scenario", "sim-modules"};

}  // namespace

std::vector<TStreamArgument> WithSimulationStreams(std::vector<TStreamArgument> arguments) {
  arguments.push_back({-1, "sim-image", false, ".bin"});
  arguments.push_back({-1, "sim-scenario", false, ""});
  arguments.push_back({-1, "sim-dump-after", true, ".bin"});
  return arguments;
}

TPanelVariant TPanelConnection::SimVariant(const TCliArgs& args) {
  return VariantFromName(args.Option("sim").value_or(""));
}

bool TPanelConnection::CheckOptions(const TCliArgs& args, std::string& message) {
  const bool device = args.Option("device").has_value(), can = args.Option("can").has_value();
  if (int(device) + int(can) + int(args.Option("sim").has_value()) > 1) {
    message = "--sim, --device and --can exclude each other";
    return false;
  }
  if (device || can) {
    for (const char* option : SimOptions) {
      if (!args.Option(option)) continue;
      message = std::string("--") + option + " needs --sim";
      return false;
    }
    if (device && args.Option("device")->empty()) message = "--device needs the adapter's serial number";
    if (can && args.Option("can")->empty()) message = "--can needs the CAN interface's name";
    // The message doubles as the result, so the caller has to pass it in empty.
    return message.empty();
  }
  if (SimVariant(args) == TPanelVariant::None) {
    message = "--sim guard|fire, --device SERIAL or --can IFACE is required";
    return false;
  }
  // The parsed value is dropped: this pass finds bad names before a simulation is built, and Open
  // parses them again.
  TSimFaults faults = 0;
  return SimFaults(args, faults, message);
}

bool TPanelConnection::CheckKeyOptions(const TCliArgs& args, std::string& message) {
  if (!CheckOptions(args, message)) return false;
  if (const auto key = args.Option("key"); key && !KeyDigitsValid(*key)) {
    message = "--key takes 1 to 14 hex digits, not \"" + *key + "\"";
    return false;
  }
  // A simulation may go without --key, because KeyToPresent then takes the installation's master
  // key.
  if (args.Option("key") || !(args.Option("device") || args.Option("can"))) return true;
  message = args.Option("device") ? "--key is required with --device" : "--key is required with --can";
  return false;
}

bool TPanelConnection::SimFaults(const TCliArgs& args, TSimFaults& faults, std::string& message) {
  faults = 0;
  const auto names = args.Option("sim-fault");
  return !names || ParseSimFaults(*names, faults, message);
}

bool TPanelConnection::Open(const TCliArgs& args, std::string& message, TExitCode& code,
                            const std::string& scenario) {
  if (auto can = args.Option("can")) {
    Can = std::make_unique<TSocketCanLink>();
    if (Can->Open(*can, message)) return true;
    code = ecPanel;
    return false;
  }
  std::string serial;
  TFtBackend* backend = nullptr;
  if (auto device = args.Option("device")) {
    Usb = std::make_unique<TSystemFtBackend>();
    backend = Usb.get();
    serial = *device;
  } else {
    Installation =
        TSimulatedInstallation::Create(SimVariant(args), args.Option("sim-image").value_or(""), message, PanelBitRate);
    TSimFaults faults = 0;
    // The chain stops at the first failure, so the null test guards the calls on Installation. A
    // --sim-scenario on the command line wins over the caller's default.
    if (!Installation || !SimFaults(args, faults, message) ||
        !Installation->UseScenario(args.Option("sim-scenario").value_or(scenario), message)) {
      code = ecInput;
      return false;
    }
    Installation->SetFaults(faults);
    if (auto modules = args.Option("sim-modules"); modules && !Installation->AddModules(*modules, message)) {
      code = ecUsage;
      return false;
    }
    // The backend belongs to Installation here and to Usb in the other branch. Both are members,
    // so it lives on after this call.
    backend = &Installation->Backend();
    serial = TSimulatedInstallation::AdapterSerial;
  }
  Fenra = std::make_unique<TFenraLink>(*backend);
  if (Fenra->Open(serial, message)) return true;
  // The one line names the adapter it could not open, its serial number before the
  // driver's own text as a file's name stands before a file's message.
  if (Usb) message = serial + ": " + message;
  code = ecPanel;
  return false;
}

// Call it after a successful Open; before that Fenra is null.
TPanelLink& TPanelConnection::Link() {
  if (Can) return *Can;
  return *Fenra;
}

std::string TPanelConnection::KeyToPresent(const TCliArgs& args) {
  if (auto key = args.Option("key")) return *key;
  return Installation ? Installation->MasterKey() : std::string();
}

bool TPanelConnection::SaveSimMemory(const std::string& path, std::string& error) {
  std::string bytes;
  // Needs a simulated installation, as the pointer is used without a test. The bytes are copied
  // inside the callback, and the file is written after it returns.
  Installation->WithPanel(
      [&](TPanelSim& panel, TSimBus&, TSimAdapter&) { bytes.assign(panel.Memory().begin(), panel.Memory().end()); });
  return SaveFileAtomically(path, bytes, error);
}
