#include "cli/panelconnection.h"

#include "support/filesys.h"

namespace {

constexpr uint32_t PanelBitRate = 50000;

const char* const SimOptions[] = {"sim-image", "sim-dump-after", "sim-fault", "sim-scenario", "sim-modules"};

}  // namespace

int TPanelConnection::SimVariant(const TCliArgs& args) { return VariantFromName(args.Option("sim").value_or("")); }

bool TPanelConnection::CheckOptions(const TCliArgs& args, std::string& message) {
  const bool device = args.Option("device").has_value();
  if (device && args.Option("sim")) {
    message = "--sim and --device exclude each other";
    return false;
  }
  if (device) {
    for (const char* option : SimOptions) {
      if (!args.Option(option)) continue;
      message = std::string("--") + option + " needs --sim";
      return false;
    }
    if (args.Option("device")->empty()) message = "--device needs the adapter's serial number";
    return message.empty();
  }
  if (SimVariant(args) == 0) {
    message = "--sim guard|fire or --device SERIAL is required";
    return false;
  }
  TSimFaults faults = 0;
  return SimFaults(args, faults, message);
}

bool TPanelConnection::CheckKeyOptions(const TCliArgs& args, std::string& message) {
  if (!CheckOptions(args, message)) return false;
  if (const auto key = args.Option("key"); key && !KeyDigitsValid(*key)) {
    message = "--key takes 1 to 14 hex digits, not \"" + *key + "\"";
    return false;
  }
  if (!args.Option("device") || args.Option("key")) return true;
  message = "--key is required with --device";
  return false;
}

bool TPanelConnection::SimFaults(const TCliArgs& args, TSimFaults& faults, std::string& message) {
  faults = 0;
  const auto names = args.Option("sim-fault");
  return !names || ParseSimFaults(*names, faults, message);
}

bool TPanelConnection::Open(const TCliArgs& args, std::string& message, TExitCode& code,
                            const std::string& scenario) {
  std::string serial;
  TFtBackend* backend = nullptr;
  if (auto device = args.Option("device")) {
    Usb = std::make_unique<TLibFtdiBackend>();
    backend = Usb.get();
    serial = *device;
  } else {
    Installation =
        TSimulatedInstallation::Create(SimVariant(args), args.Option("sim-image").value_or(""), message, PanelBitRate);
    TSimFaults faults = 0;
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
    backend = &Installation->Backend();
    serial = TSimulatedInstallation::AdapterSerial;
  }
  Fenra = std::make_unique<TFenraLink>(*backend);
  if (Fenra->Open(serial, message)) return true;
  // The one line names the adapter it could not open.
  if (Usb) message = "adapter " + serial + ": " + message;
  code = ecPanel;
  return false;
}

std::string TPanelConnection::KeyToPresent(const TCliArgs& args) {
  if (auto key = args.Option("key")) return *key;
  return Installation ? Installation->MasterKey() : std::string();
}

bool TPanelConnection::SaveSimMemory(const std::string& path, std::string& error) {
  std::string bytes;
  Installation->WithPanel(
      [&](TPanelSim& panel, TSimBus&, TSimAdapter&) { bytes.assign(panel.Memory().begin(), panel.Memory().end()); });
  return SaveFileAtomically(path, bytes, error);
}
