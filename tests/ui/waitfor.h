#pragma once
// Runs the event loop (the windows' timers, the adapter's queued calls) until done()
// holds; false when it still does not after limitMs.
#include <QElapsedTimer>
#include <QTest>
#include <functional>

inline bool WaitFor(const std::function<bool()>& done, int limitMs = 5000) {
  QElapsedTimer clock;
  clock.start();
  while (!done()) {
    if (clock.elapsed() > limitMs) return false;
    QTest::qWait(5);
  }
  return true;
}
