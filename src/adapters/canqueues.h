#pragma once
// The locked FIFO queues between the adapter's I/O thread and the main thread:
// packets waiting to be written to the adapter and CAN frames received from it.
// Nodes are recycled through a pool of spares, so steady traffic allocates nothing;
// Capacity bounds the number of waiting items, and a full queue refuses a push.
#include <array>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

#include "model/canframe.h"

// One packet to be framed: the tag is the CAN identifier of a frame packet, 0 for an adapter command.
struct TCANPacket {
  uint32_t Tag = 0;
  // The packet is written no sooner than this long after the last packet with a gap
  // of its own left for the adapter (0: as soon as its turn comes).
  uint32_t HoldUs = 0;
  uint8_t Length = 0;
  std::array<uint8_t, 256> Data{};
};

template <class TItem>
class TCANQueue {
public:
  // A capacity of 0 means twice the pool size; a smaller one is raised to the pool size.
  TCANQueue(const char* name, size_t poolSize, size_t capacity);
  TCANQueue(const TCANQueue&) = delete;
  TCANQueue& operator=(const TCANQueue&) = delete;
  ~TCANQueue();

  // Takes the oldest item; false when the queue is empty.
  bool Pop(TItem& item);
  // Takes the oldest item if ready says it may go; false when the queue is empty or
  // the item stays.
  bool PopIf(TItem& item, const std::function<bool(const TItem&)>& ready);
  // Frees every node, spare ones included.
  void Clear();
  size_t Count() const;
  size_t PoolSize() const;
  size_t Capacity() const;
  size_t SpareCount() const;
  // Frees the spare nodes and raises the capacity to at least the new pool size.
  void SetPoolSize(size_t size);
  // Never below the pool size.
  void SetCapacity(size_t capacity);

  // Waits until an item is waiting or the time has passed; true when one is waiting.
  // For the consumer that drains the queue.
  bool WaitForItem(std::chrono::steady_clock::time_point until);
  // Pushes so far, for WaitForPush.
  uint64_t PushCount() const;
  // Waits until there have been more pushes than seen, or for at most the time given.
  // For a loop that has other work besides this queue and would otherwise sleep: it
  // takes the count before it looks at the queue, so that no push slips in between.
  void WaitForPush(uint64_t seen, std::chrono::microseconds most);
  // Called, on the pushing thread and outside the queue's lock, after every push; an
  // empty function (the default) is skipped. Set it while nothing pushes, or clear it
  // before the pushing thread goes away.
  void SetOnPushed(std::function<void()> notice);

protected:
  // Appends a copy of the item; false when the queue is full or no node could be had.
  bool Push(const TItem& item);

private:
  struct TNode {
    TItem Item;
    TNode* Next = nullptr;
  };
  TNode* TakeNode();
  static void FreeList(TNode*& list);

  const char* const Name;
  mutable std::mutex Lock;
  std::condition_variable Pushed;
  uint64_t Pushes = 0;
  std::function<void()> OnPushed;
  TNode* Head = nullptr;
  TNode* Tail = nullptr;
  TNode* Spares = nullptr;
  size_t Items = 0;
  size_t SpareItems = 0;
  size_t Pool = 0;
  size_t Limit = 0;
};

class TCANPacketQueue : public TCANQueue<TCANPacket> {
public:
  TCANPacketQueue(size_t poolSize, size_t capacity = 0);
  // False when length exceeds a packet node (255 bytes) or the queue is full.
  bool PushData(uint32_t tag, size_t length, const uint8_t* data, uint32_t holdUs = 0);
};

class TCANFrameQueue : public TCANQueue<TCanFrame> {
public:
  TCANFrameQueue(size_t poolSize, size_t capacity = 0);
  // A length above 8 is cut to 8.
  bool PushData(uint32_t id, uint8_t length, const uint8_t* data);
};
