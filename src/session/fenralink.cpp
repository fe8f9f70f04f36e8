#include "session/fenralink.h"

#include <thread>
#include <utility>

namespace {

const char* const NotConnected = "Фенра не подключен.";

}  // namespace

TFenraLink::TFenraLink(TFtBackend& backend, std::string logFolder) : Driver(backend, std::move(logFolder)) {}

bool TFenraLink::Open(const std::string& serialNumber, std::string& error, int speedCode) {
  Driver.SetSpeedSetting(speedCode);
  Driver.Open(serialNumber);
  const TClock::time_point giveUp = TClock::now() + std::chrono::milliseconds(ConnectLimitMs);
  // A thread that could not open the device ends at once; one that did reports it.
  while (!Driver.IsConnected() && !Driver.Thread()->Finished() && TClock::now() < giveUp)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  if (!Driver.IsConnected()) {
    Driver.Close();
    error = NotConnected;
    return false;
  }
  NextTurn = NextDuty = TClock::now();
  return true;
}

// Sleeps to the next beat of a timer with the period ms, as a timer would fire, so
// the work done between two waits does not stretch the period.
void TFenraLink::Wait(unsigned ms) {
  const TClock::duration period = std::chrono::milliseconds(ms);
  const TClock::time_point now = TClock::now();
  NextTurn += period;
  if (NextTurn < now) NextTurn = now;
  std::this_thread::sleep_until(NextTurn);
  RunDuties(TClock::now());
}

void TFenraLink::RunDuties(TClock::time_point now) {
  if (now < NextDuty) return;
  NextDuty = now + std::chrono::milliseconds(DutyPeriodMs);
  if (PingEnabled && Driver.IsConnected()) Driver.Ping();
  Driver.WatchdogTimerTimer();
}

std::string TFenraLink::Fault() const {
  const TCANReadThread* thread = Driver.Thread();
  if (thread && !thread->Finished()) return {};
  return Driver.StatusText();
}
