#pragma once
// Carries frames between a CAN interface of the kernel and a simulated bus in real
// time: what arrives on the interface enters the simulated bus as a node's frames
// and meets the panel's own there, with the bus's arbitration and its 50 kbit/s
// timing, and what the simulated nodes send leaves on the interface when it has been
// carried to its end. A virtual interface has no bit rate, so the simulated bus
// gives the frames their time.
#include <atomic>
#include <string>

#include "adapters/socketcan.h"
#include "session/siminstallation.h"
#include "sim/simport.h"

class TCanBridge {
public:
  explicit TCanBridge(TSimulatedInstallation& site);
  ~TCanBridge();
  TCanBridge(const TCanBridge&) = delete;
  TCanBridge& operator=(const TCanBridge&) = delete;

  bool Open(const std::string& interfaceName, std::string& error);
  // Runs until stop is set or the interface fails; false with its message then.
  bool Run(const std::atomic<bool>& stop, std::string& error);

private:
  void Turn();

  TSimulatedInstallation& Site;
  TSocketCan Socket;
  TSimPort Port;
};
