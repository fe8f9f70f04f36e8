/*
 * Carries frames between simulated nodes one at a time, on a clock counted in microseconds. Send
 * only appends to the sender's queue; RunFor, RunUntilIdle and Pump move time through RunTo, which
 * ends the frame on the bus, serves the due nodes and starts the next frame. Callbacks may attach
 * or detach nodes, so slots are looked up again before they are used. The lock is recursive
 * because nodes and hooks call back into the bus while it is held.
 */
#include "sim/canbus.h"

#include <algorithm>

TSimNode::~TSimNode() {
  if (AttachedBus) AttachedBus->Detach(*this);
}

uint64_t TSimNode::Advance(uint64_t) { return SimNever; }

bool TSimNode::Send(const TCanFrame& frame) { return AttachedBus && AttachedBus->Send(*this, frame); }

TSimBus::TSimBus(uint32_t bitRate, TBusClock clock)
    : Rate(std::max<uint32_t>(bitRate, 1)), ClockKind(clock), Origin(std::chrono::steady_clock::now()) {}

TSimBus::~TSimBus() {
  // A node may outlive its bus: with the pointer cleared, its destructor does not call Detach on a
  // destroyed bus and its Send returns false.
  for (auto& slot : Slots) slot->Node->AttachedBus = nullptr;
}

TSimBus::TSlot* TSimBus::SlotOf(const TSimNode* node) {
  for (auto& slot : Slots)
    if (slot->Node == node) return slot.get();
  return nullptr;
}

void TSimBus::Attach(TSimNode& node) {
  std::lock_guard guard(Lock);
  if (node.AttachedBus == this) return;
  if (node.AttachedBus) node.AttachedBus->Detach(node);
  auto slot = std::make_unique<TSlot>();
  slot->Node = &node;
  slot->WakeUs = Now;
  Slots.push_back(std::move(slot));
  node.AttachedBus = this;
}

void TSimBus::Wake(TSimNode& node) {
  std::lock_guard guard(Lock);
  if (TSlot* slot = SlotOf(&node)) slot->WakeUs = Now;
}

void TSimBus::Detach(TSimNode& node) {
  std::lock_guard guard(Lock);
  if (node.AttachedBus != this) return;
  std::erase_if(Slots, [&](const auto& slot) { return slot->Node == &node; });
  // A frame already on the bus is still carried to its end after its sender leaves; FinishFrame
  // then offers it to every attached node.
  if (TxFrom == &node) TxFrom = nullptr;
  node.AttachedBus = nullptr;
}

// False means only that the node is not attached. A frame discarded by silencing or by the hook
// also returns true, so the sender cannot tell it from a queued one.
bool TSimBus::Send(TSimNode& from, const TCanFrame& frame) {
  std::lock_guard guard(Lock);
  TSlot* slot = SlotOf(&from);
  if (!slot) return false;
  if (slot->Silenced) {
    ++Counters.Silenced;
    return true;
  }
  TCanFrame copy = frame;
  copy.Id &= 0x1FFFFFFF;
  copy.Len = std::min<uint8_t>(copy.Len, 8);
  const TSendHook hook = slot->Hook;  // the hook may replace itself
  if (hook && !hook(copy)) return true;
  slot->Pending.push_back({copy, Now});
  return true;
}

uint64_t TSimBus::NowUs() const {
  std::lock_guard guard(Lock);
  return Now;
}

uint64_t TSimBus::ClockUs() const {
  std::lock_guard guard(Lock);
  if (ClockKind != bcReal) return Now;
  const auto elapsed = std::chrono::steady_clock::now() - Origin;
  return std::max<uint64_t>(Now, uint64_t(std::chrono::duration_cast<std::chrono::microseconds>(elapsed).count()));
}

uint64_t TSimBus::FrameTimeUs(const TCanFrame& frame) const {
  const uint64_t bits = uint64_t(CanFrameBits(frame));
  // Rounded up to whole microseconds: at 50000 bit/s 131 bits take exactly 2620 us, at 300000
  // bit/s 100 bits take 334 rather than 333.
  return (bits * 1'000'000 + Rate - 1) / Rate;
}

bool TSimBus::RunFor(uint64_t us) {
  std::lock_guard guard(Lock);
  if (ClockKind != bcVirtual) return false;
  RunTo(Now + us, false);
  return true;
}

bool TSimBus::RunUntilIdle(uint64_t limitUs) {
  std::lock_guard guard(Lock);
  if (ClockKind != bcVirtual) return false;
  RunTo(Now + limitUs, true);
  return !Busy && !AnyPending();
}

uint64_t TSimBus::Pump() {
  std::lock_guard guard(Lock);
  if (ClockKind != bcReal) return 0;
  const auto elapsed = std::chrono::steady_clock::now() - Origin;
  const uint64_t target = uint64_t(std::chrono::duration_cast<std::chrono::microseconds>(elapsed).count());
  const uint64_t before = Counters.Frames;
  if (target > Now) RunTo(target, false);
  return Counters.Frames - before;
}

bool TSimBus::Idle() const {
  std::lock_guard guard(Lock);
  return !Busy && !AnyPending();
}

bool TSimBus::AnyPending() const {
  return std::any_of(Slots.begin(), Slots.end(), [](const auto& slot) { return !slot->Pending.empty(); });
}

// The event loop: serve the nodes that are due, put the next frame on an idle bus,
// then jump to whichever comes first of the frame's end, a node's wake-up and the
// target.
void TSimBus::RunTo(uint64_t targetUs, bool stopWhenIdle) {
  for (;;) {
    if (Busy && TxEnd <= Now) FinishFrame();
    ServeNodes();
    StartFrame();
    // Tested after serving and starting, so a frame that a node has just queued keeps the run
    // going.
    if (stopWhenIdle && !Busy && !AnyPending()) return;
    uint64_t next = targetUs;
    if (Busy) next = std::min(next, TxEnd);
    for (const auto& slot : Slots) next = std::min(next, slot->WakeUs);
    if (next <= Now) return;
    Now = next;
  }
}

void TSimBus::ServeNodes() {
  std::vector<TSimNode*> due;
  for (const auto& slot : Slots)
    if (slot->WakeUs <= Now) due.push_back(slot->Node);
  for (TSimNode* node : due) {
    if (!SlotOf(node)) continue;  // detached by a node served before it
    const uint64_t wake = node->Advance(Now);
    // At least one microsecond ahead: a node asking for the present or a past time would otherwise
    // leave next at or below Now, and RunTo would stop short of its target.
    if (TSlot* slot = SlotOf(node)) slot->WakeUs = std::max(wake, Now + 1);
  }
}

// Only the front frame of each queue competes, so a low identifier behind a higher one waits its
// turn. On equal identifiers the strict comparison lets the node attached first win.
void TSimBus::StartFrame() {
  if (Busy) return;
  TSlot* winner = nullptr;
  for (auto& slot : Slots)
    if (!slot->Pending.empty() && (!winner || slot->Pending.front().Frame.Id < winner->Pending.front().Frame.Id))
      winner = slot.get();
  if (!winner) return;
  TxFrame = winner->Pending.front().Frame;
  TxQueuedUs = winner->Pending.front().QueuedUs;
  winner->Pending.pop_front();
  TxFrom = winner->Node;
  TxEnd = Now + FrameTimeUs(TxFrame);
  Busy = true;
}

void TSimBus::FinishFrame() {
  Busy = false;
  ++Counters.Frames;
  Counters.Bits += uint64_t(CanFrameBits(TxFrame));
  Counters.StuffBits += uint64_t(CanStuffBits(TxFrame));
  Counters.BusyUs += FrameTimeUs(TxFrame);
  // The lost frame has already been counted and has taken its bus time; no receiver is called or
  // woken.
  if (DropNext()) {
    ++Counters.Dropped;
    return;
  }
  std::vector<TSimNode*> receivers;
  for (const auto& slot : Slots)
    if (slot->Node != TxFrom) receivers.push_back(slot->Node);
  const TCanFrame frame = TxFrame;
  for (TSimNode* node : receivers) {
    TSlot* slot = SlotOf(node);
    if (!slot) continue;
    // ServeNodes comes next in RunTo, so the node's Advance runs at this same bus time and can
    // send an answer at once.
    slot->WakeUs = Now;
    node->ReceiveFrame(frame);
  }
}

// splitmix64: small, fast and the same everywhere, so a seed gives the same drops.
bool TSimBus::DropNext() {
  if (DropShare <= 0) return false;
  uint64_t z = (DropState += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  z ^= z >> 31;
  // The top 53 bits scaled by 2^-53 give a number from 0 to just below 1, so a share of 1 drops
  // every frame and 0.25 about a quarter.
  return double(z >> 11) * 0x1.0p-53 < DropShare;
}

TBusStats TSimBus::Stats() const {
  std::lock_guard guard(Lock);
  return Counters;
}

void TSimBus::ResetStats() {
  std::lock_guard guard(Lock);
  Counters = {};
}

void TSimBus::SetDropShare(double share, uint64_t seed) {
  std::lock_guard guard(Lock);
  DropShare = std::clamp(share, 0.0, 1.0);
  DropState = seed;
}

void TSimBus::SetSilenced(TSimNode& node, bool silenced) {
  std::lock_guard guard(Lock);
  TSlot* slot = SlotOf(&node);
  if (!slot) return;
  slot->Silenced = silenced;
  if (silenced) {
    Counters.Silenced += slot->Pending.size();
    // A frame of this node that is already on the bus has left the queue and still arrives.
    slot->Pending.clear();
  }
}

void TSimBus::SetSendHook(TSimNode& node, TSendHook hook) {
  std::lock_guard guard(Lock);
  if (TSlot* slot = SlotOf(&node)) slot->Hook = std::move(hook);
}

size_t TSimBus::PendingFrames(const TSimNode& node, const std::function<bool(const TCanFrame&)>& match) {
  std::lock_guard guard(Lock);
  const TSlot* slot = SlotOf(&node);
  if (!slot) return 0;
  return size_t(std::count_if(slot->Pending.begin(), slot->Pending.end(),
                              [&](const TPendingFrame& pending) { return match(pending.Frame); }));
}

size_t TSimBus::WithdrawFrames(TSimNode& node, const std::function<bool(const TCanFrame&)>& match) {
  std::lock_guard guard(Lock);
  TSlot* slot = SlotOf(&node);
  if (!slot) return 0;
  return size_t(std::erase_if(slot->Pending, [&](const TPendingFrame& pending) { return match(pending.Frame); }));
}

uint64_t TSimBus::DeliveredQueuedUs() const {
  std::lock_guard guard(Lock);
  // Holds until StartFrame picks the next frame, which RunTo does only after FinishFrame has
  // called the receivers.
  return TxQueuedUs;
}
