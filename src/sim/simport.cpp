/*
 * Joins a program to the simulated bus through two queues under one lock: Outgoing holds frames
 * until Advance sends them at their bus time, and Queue holds arrivals, stamped with bus time,
 * until the caller takes them.
 */
#include "sim/simport.h"

#include <algorithm>
#include <vector>

// At least 1, so that ReceiveFrame never pops an empty queue.
TSimPort::TSimPort(size_t capacity) : Capacity(std::max<size_t>(capacity, 1)) {}

bool TSimPort::SendFrame(const TCanFrame& frame) { return Send(frame); }

void TSimPort::SendFrameAt(const TCanFrame& frame, uint64_t dueUs) {
  TSimBus* bus = Bus();
  if (!bus) return;
  const uint64_t now = bus->NowUs();
  {
    std::lock_guard guard(QueueLock);
    if (!Outgoing.empty() || dueUs > now) {
      // Due times never decrease: with a frame waiting for 900, one due at 700 is stored at 900
      // and goes out after it.
      Outgoing.push_back({std::max(dueUs, Outgoing.empty() ? 0 : Outgoing.back().AtUs), frame});
      dueUs = SimNever;
    }
  }
  if (dueUs == SimNever) bus->Wake(*this);
  else Send(frame);
}

uint64_t TSimPort::Advance(uint64_t nowUs) {
  std::vector<TCanFrame> due;
  uint64_t next = SimNever;
  {
    std::lock_guard guard(QueueLock);
    while (!Outgoing.empty() && Outgoing.front().AtUs <= nowUs) {
      due.push_back(Outgoing.front().Frame);
      Outgoing.pop_front();
    }
    if (!Outgoing.empty()) next = Outgoing.front().AtUs;
  }
  // Sent with QueueLock released, so that no call into the bus is made while holding it.
  for (const TCanFrame& frame : due) Send(frame);
  return next;
}

bool TSimPort::Receive(TCanFrame& frame) { return ReceiveArrivedBy(SimNever, frame); }

bool TSimPort::ReceiveArrivedBy(uint64_t byUs, TCanFrame& frame) {
  std::lock_guard guard(QueueLock);
  if (Queue.empty() || Queue.front().AtUs > byUs) return false;
  frame = Queue.front().Frame;
  Queue.pop_front();
  return true;
}

size_t TSimPort::Waiting() const {
  std::lock_guard guard(QueueLock);
  return Queue.size();
}

uint64_t TSimPort::Overflows() const {
  std::lock_guard guard(QueueLock);
  return Lost;
}

void TSimPort::ReceiveFrame(const TCanFrame& frame) {
  const uint64_t now = Bus() ? Bus()->NowUs() : 0;
  std::lock_guard guard(QueueLock);
  if (Queue.size() >= Capacity) {
    Queue.pop_front();
    ++Lost;
  }
  Queue.push_back({now, frame});
}
