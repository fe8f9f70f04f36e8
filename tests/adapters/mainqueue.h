#pragma once
// The test thread as the owner's main thread: tasks posted from other threads wait
// here until the test runs them, so a test decides when "the main thread" is free.
#include <chrono>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

#include "adapters/dataportftdiclient.h"

class TMainQueue {
public:
  TMainThreadPost Poster() {
    return [this](std::function<void()> task) {
      std::lock_guard lock(M);
      Tasks.push_back(std::move(task));
    };
  }

  size_t Pending() {
    std::lock_guard lock(M);
    return Tasks.size();
  }

  void RunPending() {
    std::deque<std::function<void()>> now;
    {
      std::lock_guard lock(M);
      now.swap(Tasks);
    }
    for (auto& task : now) task();
  }

  // Runs posted tasks until done() holds; false when it still does not after the bound.
  template <class F>
  bool RunUntil(F done, std::chrono::milliseconds bound = std::chrono::seconds(10)) {
    const auto deadline = std::chrono::steady_clock::now() + bound;
    for (;;) {
      RunPending();
      if (done()) return true;
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }

private:
  std::mutex M;
  std::deque<std::function<void()>> Tasks;
};

// Waits for a condition another thread brings about, without running posted tasks.
template <class F>
bool WaitUntil(F done, std::chrono::milliseconds bound = std::chrono::seconds(10)) {
  TMainQueue idle;
  return idle.RunUntil(done, bound);
}
