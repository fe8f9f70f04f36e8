// tarvik-cli devices: the FTDI devices attached to this computer.
#include <ostream>

#include "adapters/ftdilib.h"
#include "adapters/ftdilist.h"
#include "cli/commands.h"

namespace {

TExitCode RunDevices(const TCliArgs& args, std::ostream& out, std::ostream& err) {
  if (!args.Positional.empty()) {
    err << "tarvik-cli: devices takes no arguments (see --help)\n";
    return ecUsage;
  }
  TLibFtdiBackend usb;
  for (const TFtDeviceDetail& device : ListFtdiDevices(usb))
    out << device.Description << "\t" << device.SerialNumber << "\n";
  return ecOk;
}

}  // namespace

const std::vector<TCliCommand>& DeviceCommands() {
  static const std::vector<TCliCommand> commands = {
      {"devices", "devices",
       "Lists the attached FTDI devices, one per line: the description, a tab and the serial\n"
       "number to give to --device. Nothing is listed when none is attached.",
       {}, {}, RunDevices},
  };
  return commands;
}
