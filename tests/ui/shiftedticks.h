#pragma once
// A tick source that runs Ahead milliseconds before the system's, so that a test moves
// deadlines past without waiting for them. It is set before any thread reads it and
// restored after they have ended.
#include <atomic>
#include <chrono>

#include "support/ticks.h"

struct TShiftedTicks {
  TShiftedTicks() {
    SetTickSource([this] {
      const auto since = std::chrono::steady_clock::now().time_since_epoch();
      return uint64_t(std::chrono::duration_cast<std::chrono::milliseconds>(since).count()) + 1 + Ahead.load();
    });
  }
  ~TShiftedTicks() { SetTickSource({}); }
  std::atomic<uint64_t> Ahead{0};
};
