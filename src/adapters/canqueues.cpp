/*
 * Nodes move between two linked lists under one lock: Push takes a spare node, or allocates one
 * when there is none, and hangs it on the tail of the waiting list; PopIf copies the item out at
 * the head and puts the node back among the spares or deletes it. A push also raises a counter and
 * wakes the waiting threads, then runs the notice with the lock released. The packet and frame
 * queues at the end check their raw arguments and pack them into an item for Push.
 */
#include "adapters/canqueues.h"

#include <algorithm>
#include <new>
#include <utility>

#include "logger/logger.h"
#include "support/rfutils.h"

// With a pool of 100, a capacity of 0 gives a limit of 200, and a capacity of 50 gives 100.
template <class TItem>
TCANQueue<TItem>::TCANQueue(const char* name, size_t poolSize, size_t capacity)
    : Name(name), Pool(poolSize), Limit(std::max(capacity == 0 ? 2 * poolSize : capacity, poolSize)) {}

template <class TItem>
TCANQueue<TItem>::~TCANQueue() {
  Clear();
}

// The exchange moves the list on before the node is deleted, so Next is read from a live node and
// the caller's pointer ends up null.
template <class TItem>
void TCANQueue<TItem>::FreeList(TNode*& list) {
  while (list) delete std::exchange(list, list->Next);
}

// Called by Push with Lock already held, so it must not lock again. Null means the allocation
// failed, and the push is then refused.
template <class TItem>
typename TCANQueue<TItem>::TNode* TCANQueue<TItem>::TakeNode() {
  if (Spares) {
    --SpareItems;
    TNode* node = std::exchange(Spares, Spares->Next);
    // The node still points at the next spare; left so, the spare list would hang on the tail of
    // the waiting items.
    node->Next = nullptr;
    return node;
  }
  try {
    return new TNode;
  } catch (const std::bad_alloc&) {
    AppLogError(std::string(Name) + ".PushData(): " + ExceptionText());
    return nullptr;
  }
}

template <class TItem>
bool TCANQueue<TItem>::Push(const TItem& item) {
  std::function<void()> notice;
  {
    std::lock_guard guard(Lock);
    if (Items >= Limit) return false;
    TNode* node = TakeNode();
    if (!node) return false;
    node->Item = item;
    (Tail ? Tail->Next : Head) = node;
    Tail = node;
    ++Items;
    ++Pushes;
    // Copied under the lock, so that a SetOnPushed on another thread cannot change the function
    // while it runs.
    notice = OnPushed;
  }
  Pushed.notify_all();
  if (notice) notice();
  return true;
}

template <class TItem>
bool TCANQueue<TItem>::WaitForItem(std::chrono::steady_clock::time_point until) {
  std::unique_lock guard(Lock);
  return Pushed.wait_until(guard, until, [this] { return Items > 0; });
}

template <class TItem>
uint64_t TCANQueue<TItem>::PushCount() const {
  std::lock_guard guard(Lock);
  return Pushes;
}

template <class TItem>
void TCANQueue<TItem>::WaitForPush(uint64_t seen, std::chrono::microseconds most) {
  std::unique_lock guard(Lock);
  // A push made since the count was taken already satisfies the condition, and the call returns at
  // once.
  Pushed.wait_for(guard, most, [&] { return Pushes != seen; });
}

template <class TItem>
void TCANQueue<TItem>::SetOnPushed(std::function<void()> notice) {
  std::lock_guard guard(Lock);
  OnPushed = std::move(notice);
}

template <class TItem>
bool TCANQueue<TItem>::Pop(TItem& item) {
  return PopIf(item, nullptr);
}

template <class TItem>
bool TCANQueue<TItem>::PopIf(TItem& item, const std::function<bool(const TItem&)>& ready) {
  std::lock_guard guard(Lock);
  // The ready check runs under the lock and must not call this queue's own methods.
  if (!Head || (ready && !ready(Head->Item))) return false;
  TNode* node = std::exchange(Head, Head->Next);
  if (!Head) Tail = nullptr;
  item = node->Item;
  // Items still counts the node being taken: with a pool of 4, the fifth waiting node is deleted
  // and the fourth is kept. Waiting and spare nodes together thus stay within the pool whenever
  // there are spares.
  if (Items <= Pool) {
    node->Next = Spares;
    Spares = node;
    ++SpareItems;
  } else {
    delete node;
  }
  --Items;
  return true;
}

template <class TItem>
void TCANQueue<TItem>::Clear() {
  std::lock_guard guard(Lock);
  FreeList(Head);
  FreeList(Spares);
  Tail = nullptr;
  Items = 0;
  SpareItems = 0;
}

template <class TItem>
size_t TCANQueue<TItem>::Count() const {
  std::lock_guard guard(Lock);
  return Items;
}

template <class TItem>
size_t TCANQueue<TItem>::PoolSize() const {
  std::lock_guard guard(Lock);
  return Pool;
}

template <class TItem>
size_t TCANQueue<TItem>::Capacity() const {
  std::lock_guard guard(Lock);
  return Limit;
}

template <class TItem>
size_t TCANQueue<TItem>::SpareCount() const {
  std::lock_guard guard(Lock);
  return SpareItems;
}

template <class TItem>
void TCANQueue<TItem>::SetPoolSize(size_t size) {
  std::lock_guard guard(Lock);
  // The spares may be too many for a smaller pool. Waiting items are left alone.
  FreeList(Spares);
  SpareItems = 0;
  Pool = size;
  Limit = std::max(Limit, size);
}

template <class TItem>
void TCANQueue<TItem>::SetCapacity(size_t capacity) {
  std::lock_guard guard(Lock);
  // A limit below the number now waiting drops nothing; pushes are refused until the queue has
  // drained below it.
  Limit = std::max(capacity, Pool);
}

template class TCANQueue<TCANPacket>;
template class TCANQueue<TCanFrame>;

TCANPacketQueue::TCANPacketQueue(size_t poolSize, size_t capacity)
    : TCANQueue("TCANPacketQueue", poolSize, capacity) {}

bool TCANPacketQueue::PushData(uint32_t tag, size_t length, const uint8_t* data, uint32_t holdUs) {
  TCANPacket packet;
  // The length must fit the packet's one-byte field. Null data is accepted with a length of 0
  // only.
  if (length > 255 || (length > 0 && !data)) return false;
  packet.Tag = tag;
  packet.HoldUs = holdUs;
  packet.Length = static_cast<uint8_t>(length);
  std::copy(data, data + length, packet.Data.begin());
  return Push(packet);
}

TCANFrameQueue::TCANFrameQueue(size_t poolSize, size_t capacity) : TCANQueue("TCANFrameQueue", poolSize, capacity) {}

bool TCANFrameQueue::PushData(uint32_t id, uint8_t length, const uint8_t* data) {
  TCanFrame frame;
  frame.Id = id;
  frame.Len = std::min<uint8_t>(length, static_cast<uint8_t>(frame.Data.size()));
  if (data) std::copy(data, data + frame.Len, frame.Data.begin());
  return Push(frame);
}
