/*
 * Passes outgoing frames straight to the node's Send and queues incoming ones, with one lock
 * guarding both the queue and its loss counter.
 */
#include "sim/simport.h"

#include <algorithm>

// At least one slot, because with capacity 0 ReceiveFrame would pop an empty queue.
TSimPort::TSimPort(size_t capacity) : Capacity(std::max<size_t>(capacity, 1)) {}

bool TSimPort::SendFrame(const TCanFrame& frame) { return Send(frame); }

bool TSimPort::Receive(TCanFrame& frame) {
  std::lock_guard guard(QueueLock);
  if (Queue.empty()) return false;
  frame = Queue.front();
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
  std::lock_guard guard(QueueLock);
  if (Queue.size() >= Capacity) {
    Queue.pop_front();
    ++Lost;
  }
  Queue.push_back(frame);
}
