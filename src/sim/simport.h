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
  // Puts the frame on the bus at bus time dueUs, after those sent before it.
  void SendFrameAt(const TCanFrame& frame, uint64_t dueUs);
  // Takes the oldest received frame; false when there is none.
  bool Receive(TCanFrame& frame);
  // The same, only when it arrived at bus time byUs or before.
  bool ReceiveArrivedBy(uint64_t byUs, TCanFrame& frame);
  size_t Waiting() const;
  // Frames lost because the queue was full.
  uint64_t Overflows() const;

  void ReceiveFrame(const TCanFrame& frame) override;
  uint64_t Advance(uint64_t nowUs) override;

private:
  struct TTimedFrame {
    uint64_t AtUs;
    TCanFrame Frame;
  };
  mutable std::mutex QueueLock;  // taken after the bus's lock, never before it
  std::deque<TTimedFrame> Queue;
  std::deque<TTimedFrame> Outgoing;  // waiting for their bus time
  size_t Capacity;
  uint64_t Lost = 0;
};
