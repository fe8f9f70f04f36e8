#include "support/ticks.h"

#include <chrono>
#include <utility>

namespace {

// Microsecond ticks.
std::function<uint64_t()>& TickSource() {
  static std::function<uint64_t()> source;
  return source;
}

// Microseconds of the monotonic clock, one millisecond higher so that the first tick
// is never 0 ("never").
uint64_t SystemTickUs() {
  const auto since = std::chrono::steady_clock::now().time_since_epoch();
  return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::microseconds>(since).count()) + 1000;
}

}  // namespace

uint32_t Tick32() { return static_cast<uint32_t>(Tick64()); }

uint64_t Tick64() { return TickUs() / 1000; }

uint64_t TickUs() {
  const auto& source = TickSource();
  return source ? source() : SystemTickUs();
}

void SetTickSource(std::function<uint64_t()> source) {
  if (source)
    TickSource() = [ms = std::move(source)] { return ms() * 1000; };
  else
    TickSource() = nullptr;
}

void SetTickSourceUs(std::function<uint64_t()> source) { TickSource() = std::move(source); }

uint32_t ElapsedMs(uint64_t from, uint64_t to) {
  const int64_t d = static_cast<int64_t>(to - from);
  if (d > 0x7FFFFFFF || d < -(int64_t(1) << 31)) return 0x7FFFFFFF;
  return static_cast<uint32_t>(d) & 0x7FFFFFFF;
}

uint32_t ElapsedSeconds(uint64_t from, uint64_t to) { return ElapsedMs(from, to) / 1000; }

uint64_t TTickExtender::Next(uint32_t tick) {
  if (tick < Last) {
    if (Last - tick < 4096) {
      // A small step backwards is ignored; stepping past 0xFFFFFFFF still counts as a wrap.
      tick = Last + 1;
      if (tick == 0) ++Wraps;
    } else {
      ++Wraps;
    }
  }
  Last = tick;
  return (static_cast<uint64_t>(Wraps) << 32) | tick;
}
