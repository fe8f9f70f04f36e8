// tarvik-cli devices: the FTDI devices attached to this computer and the kernel's CAN
// interfaces.
#include <ostream>

#include "adapters/ftdisystem.h"
#include "adapters/ftdilist.h"
#include "adapters/socketcan.h"
#include "cli/commands.h"

namespace {

TExitCode RunDevices(const TCliArgs& args, std::ostream& out, std::ostream& err) {
  // A stray argument is refused rather than ignored, before any device is looked up.
  if (!args.Positional.empty()) {
    err << "tarvik-cli: devices takes no arguments (see --help)\n";
    return ecUsage;
  }
  TSystemFtBackend usb;
  for (const TFtDeviceDetail& device : ListFtdiDevices(usb))
    out << device.Description << "\t" << device.SerialNumber << "\n";
  // The name to pass to --can comes after the tab, as the serial number does in the USB lines, and
  // the prefix CAN tells the two sorts apart.
  for (const TCanInterfaceInfo& can : ListCanInterfaces()) out << "CAN " << CanInterfaceText(can) << "\t" << can.Name << "\n";
  // Two empty lists are no error: nothing is printed and the status is 0.
  return ecOk;
}

}  // namespace

const std::vector<TCliCommand>& DeviceCommands() {
  static const std::vector<TCliCommand> commands = {
      {"devices", "devices",
       "Lists the attached FTDI devices, one per line: the description, a tab and the serial\n"
       "number to give to --device; then the kernel's CAN interfaces: \"CAN\", the interface\n"
       "with its kind, bit rate and state, a tab and the name to give to --can. Nothing is\n"
       "listed when there is neither.",
       {}, {}, RunDevices},
  };
  return commands;
}
