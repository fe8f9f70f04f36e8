#include "simpanel/canbridge.h"

#include <algorithm>

namespace {

// How long the bridge waits for the interface at most before it moves the bus on.
constexpr uint64_t TurnUs = 500;

}  // namespace

TCanBridge::TCanBridge(TSimulatedInstallation& site) : Site(site) {
  Site.WithPanel([&](TPanelSim&, TSimBus& bus, TSimAdapter&) { bus.Attach(Port); });
}

TCanBridge::~TCanBridge() {
  Site.WithPanel([&](TPanelSim&, TSimBus& bus, TSimAdapter&) { bus.Detach(Port); });
}

bool TCanBridge::Open(const std::string& interfaceName, std::string& error) {
  return Socket.Open(interfaceName, error);
}

bool TCanBridge::Run(const std::atomic<bool>& stop, std::string& error) {
  while (!stop && Socket.Failure().empty()) {
    Socket.WaitReadable(TurnUs);
    Turn();
  }
  error = Socket.Failure();
  return error.empty();
}

// Each frame enters the simulated bus at the moment the kernel took it in, by its time
// stamp, not when the bridge got round to reading it: a bridge kept from running must
// not bunch frames that came apart.
void TCanBridge::Turn() {
  TCanFrame frame;
  std::string errorText;
  uint64_t ageUs = 0;
  Site.WithPanel([&](TPanelSim&, TSimBus& bus, TSimAdapter&) {
    for (TCanReceived got; (got = Socket.Receive(frame, errorText, ageUs)) != TCanReceived::None;) {
      const uint64_t clock = bus.ClockUs();
      if (got == TCanReceived::Frame) Port.SendFrameAt(frame, clock - std::min(ageUs, clock));
    }
    bus.Pump();
  });
  while (Port.Receive(frame)) Socket.Send(frame);
}
