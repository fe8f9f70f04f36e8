#pragma once
// Where tarvik-cli finds its panel: a simulated installation behind a virtual
// adapter (--sim guard|fire, with --sim-image as the panel's memory, --sim-fault as its
// faults and --sim-scenario as what it plays), or a real
// Fenra adapter on USB (--device SERIAL), whose driver and I/O thread carry the frames
// at the panel's bus speed; or a CAN interface of the kernel (--can IFACE).
#include <memory>
#include <string>
#include <vector>

#include "adapters/ftdisystem.h"
#include "cli/cliargs.h"
#include "cli/stdstreams.h"
#include "session/fenralink.h"
#include "session/socketcanlink.h"
#include "session/siminstallation.h"

// The files of the --sim-... options that may be given as "-", with the command's own.
std::vector<TStreamArgument> WithSimulationStreams(std::vector<TStreamArgument> arguments);

class TPanelConnection {
public:
  // Exactly one of --sim, --device and --can, and the --sim-... options only with --sim;
  // a message for the user otherwise.
  static bool CheckOptions(const TCliArgs& args, std::string& message);
  // CheckOptions, and a --key of 1 to 14 hex digits, required with --device and --can:
  // a real panel's МАСТЕР key is not known beforehand.
  static bool CheckKeyOptions(const TCliArgs& args, std::string& message);
  // The variant named by --sim; None with a real adapter.
  static TPanelVariant SimVariant(const TCliArgs& args);
  // The faults --sim-fault names (none without it); false with a message listing the
  // known ones for an unknown name.
  static bool SimFaults(const TCliArgs& args, TSimFaults& faults, std::string& message);

  // Builds the installation or the USB backend and connects the adapter; on failure
  // the message and the exit code to end with. The simulated panel plays the scenario
  // of --sim-scenario, else scenario ("none", or "" for its demo).
  bool Open(const TCliArgs& args, std::string& message, TExitCode& code, const std::string& scenario = "none");
  // The simulated installation; nullptr with a real adapter.
  TSimulatedInstallation* Simulation() { return Installation.get(); }
  TPanelLink& Link();

  // --key (also when read from --key-file or standard input, see ReadKeySource), else
  // the simulated panel's own МАСТЕР key; empty with a real adapter.
  std::string KeyToPresent(const TCliArgs& args);
  // Saves the simulated panel's whole memory.
  bool SaveSimMemory(const std::string& path, std::string& error);

private:
  std::unique_ptr<TSimulatedInstallation> Installation;
  std::unique_ptr<TSystemFtBackend> Usb;
  std::unique_ptr<TSocketCanLink> Can;
  // Last, so that the I/O thread stops before the devices it talks to go away.
  std::unique_ptr<TFenraLink> Fenra;
};
