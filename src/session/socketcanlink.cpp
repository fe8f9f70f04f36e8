#include "session/socketcanlink.h"

#include <algorithm>

#include "support/ticks.h"

bool TSocketCanLink::Open(const std::string& interfaceName, std::string& error) {
  TCanInterfaceInfo info;
  if (!ReadCanInterface(interfaceName, info, error)) return false;
  error = CanInterfaceProblem(info, PanelBitRate);
  if (!error.empty() || !Socket.Open(interfaceName, error)) return false;
  ControllerState = info.State;
  NextTurn = NextDuty = TClock::now();
  return true;
}

bool TSocketCanLink::SendFrame(const TCanFrame& frame) {
  if (!Failure.empty() || !Socket.Send(frame)) {
    if (!Socket.Failure().empty()) Fail(Socket.Failure());
    return false;
  }
  ++Unconfirmed;
  return true;
}

bool TSocketCanLink::Transmitting(uint64_t& lastSentUs) const {
  lastSentUs = LastSentUs;
  return Unconfirmed > 0;
}

// The echoes of our own frames and the error frames stay here; the other frames go on.
bool TSocketCanLink::Receive(TCanFrame& frame) {
  for (;;) {
    std::string errorText;
    uint64_t ageUs = 0;
    switch (Socket.Receive(frame, errorText, ageUs)) {
      case TCanReceived::None:
        if (!Socket.Failure().empty()) Fail(Socket.Failure());
        return false;
      case TCanReceived::Frame:
        return true;
      case TCanReceived::OwnFrame:
        // The echo's own stamp tells when the frame left, however late it is read.
        Unconfirmed -= std::min(Unconfirmed, 1u);
        LastSentUs = TickUs() - std::min(ageUs, TickUs() - 1);
        break;
      case TCanReceived::BusOff:
        Fail("CAN-интерфейс " + Socket.InterfaceName() + ": " + errorText);
        [[fallthrough]];
      case TCanReceived::Error:
        ControllerState = errorText;
        break;
    }
  }
}

// Beats as a timer's, as on the Fenra link; a due tick ends the wait to the microsecond,
// since no adapter holds write frames back here.
void TSocketCanLink::Wait(unsigned ms, uint64_t dueUs) {
  const TClock::time_point now = TClock::now();
  uint64_t waitUs = NextTurn > now ? uint64_t(std::chrono::duration_cast<std::chrono::microseconds>(NextTurn - now).count()) : 0;
  const uint64_t nowUs = TickUs();
  if (dueUs > nowUs) waitUs = std::min(waitUs, dueUs - nowUs);
  if (Failure.empty()) Socket.WaitReadable(waitUs);
  const TClock::time_point after = TClock::now();
  if (after >= NextTurn) NextTurn = std::max(NextTurn + std::chrono::milliseconds(ms), after);
  if (after >= NextDuty) {
    NextDuty = after + std::chrono::milliseconds(DutyPeriodMs);
    CheckInterface();
  }
}

void TSocketCanLink::CheckInterface() {
  TCanInterfaceInfo info;
  std::string error;
  if (!ReadCanInterface(Socket.InterfaceName(), info, error)) return Fail(error);
  if (!info.Up) return Fail("CAN-интерфейс " + info.Name + " выключен");
  if (!info.State.empty()) ControllerState = info.State;
}

void TSocketCanLink::Fail(const std::string& message) {
  if (Failure.empty()) Failure = message;
}

std::string TSocketCanLink::StatusText() const {
  std::string text = "CAN " + Socket.InterfaceName();
  if (!Failure.empty()) return text + " не подключено";
  return ControllerState.empty() ? text : text + " " + ControllerState;
}
