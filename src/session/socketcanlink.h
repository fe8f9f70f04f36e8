#pragma once
// A link to the panel through a CAN interface of the kernel (SocketCAN) instead of a
// Fenra adapter. The interface must be up, and a real controller at the panel's
// 50 kbit/s; the program does not set it up itself. Frames go out as the kernel
// takes them: the panel object keeps the pause between write frames itself, from
// what it receives. Once a second the link checks that the interface is still up.
#include <chrono>
#include <string>

#include "adapters/socketcan.h"
#include "session/panellink.h"

class TSocketCanLink : public TPanelLink, private TFrameSink {
public:
  static constexpr uint32_t PanelBitRate = 50000;
  static constexpr unsigned DutyPeriodMs = 1000;

  // Opens the interface; false with a message naming the command that makes it
  // usable when it is down or at another bit rate.
  bool Open(const std::string& interfaceName, std::string& error);

  TFrameSink& Sink() override { return *this; }
  bool Receive(TCanFrame& frame) override;
  void Wait(unsigned ms, uint64_t dueUs = 0) override;
  std::string Fault() const override { return Failure; }
  // "CAN can0" and the last state the controller reported, for a status line.
  std::string StatusText() const;

private:
  using TClock = std::chrono::steady_clock;
  bool SendFrame(const TCanFrame& frame) override;
  bool Transmitting(uint64_t& lastSentUs) const override;
  void CheckInterface();
  void Fail(const std::string& message);

  TSocketCan Socket;
  std::string Failure;
  std::string ControllerState;
  // Frames handed to the kernel whose echo has not come back, and when the last came.
  unsigned Unconfirmed = 0;
  uint64_t LastSentUs = 0;
  TClock::time_point NextTurn{};
  TClock::time_point NextDuty{};
};
