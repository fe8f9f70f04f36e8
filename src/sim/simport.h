#pragma once
// The program's side of the simulated bus: frames sent through the frame sink go on
// the bus, frames from other nodes wait in a first-in first-out queue until the
// caller takes them. Safe to use from another thread than the one running the bus.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>

#include "model/canframe.h"
#include "sim/canbus.h"

class TSimPort : public TSimNode, public TFrameSink {
public:
  // The queue keeps at most capacity frames; when it is full the oldest are lost.
  explicit TSimPort(size_t capacity = 65536);

  bool SendFrame(const TCanFrame& frame) override;
  // Takes the oldest received frame; false when there is none.
  bool Receive(TCanFrame& frame);
  size_t Waiting() const;
  // Frames lost because the queue was full.
  uint64_t Overflows() const;

  void ReceiveFrame(const TCanFrame& frame) override;

private:
  mutable std::mutex QueueLock;
  std::deque<TCanFrame> Queue;
  size_t Capacity;
  uint64_t Lost = 0;
};
