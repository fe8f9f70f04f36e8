#include "session/fenralink.h"

#include <algorithm>
#include <thread>
#include <utility>

#include "support/ticks.h"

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

// The beats follow one another as a timer's would, so the work done between two waits
// does not stretch the period; an early end leaves the beat where it is. A due tick
// before the next beat ends the wait sooner; it need not be met closely, as the
// adapter's thread holds a write frame handed over early back to its gap.
void TFenraLink::Wait(unsigned ms, uint64_t dueUs) {
  const uint64_t nowUs = TickUs();
  const TClock::time_point due =
      dueUs > nowUs ? TClock::now() + std::chrono::microseconds(dueUs - nowUs) : TClock::time_point::max();
  Driver.FrameQueue.WaitForItem(std::min(due, NextTurn));
  const TClock::time_point now = TClock::now();
  if (now >= NextTurn) NextTurn = std::max(NextTurn + std::chrono::milliseconds(ms), now);
  RunDuties(now);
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
