#pragma once
// A simulated CAN bus: frames from the attached nodes are serialised one at a time
// with the timing of a real bus at a given bit rate. The lowest identifier wins
// arbitration among the nodes that have frames waiting; each node sends its own
// frames in the order it queued them, and never receives them back.
//
// Time is kept in microseconds. On a virtual clock the caller moves it (RunFor,
// RunUntilIdle), which makes every run deterministic; on a real clock it follows
// steady_clock and Pump delivers what is due. Calls may come from several threads:
// the bus serialises them, and nodes are called back with the bus lock held.
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "model/canframe.h"
#include "model/canbits.h"

constexpr uint64_t SimNever = UINT64_MAX;

class TSimBus;

class TSimNode {
public:
  TSimNode() = default;
  TSimNode(const TSimNode&) = delete;
  TSimNode& operator=(const TSimNode&) = delete;
  virtual ~TSimNode();

  // A frame sent by another node has been carried to its end.
  virtual void ReceiveFrame(const TCanFrame& frame) = 0;
  // Bus time has reached nowUs: the node may queue frames. Returns the bus time at
  // which it wants to be called again (SimNever for no wish). The bus also calls it
  // right after attaching the node and after each frame the node received.
  virtual uint64_t Advance(uint64_t nowUs);

  TSimBus* Bus() const { return AttachedBus; }

protected:
  // Queues a frame on the bus; false when the node is not attached.
  bool Send(const TCanFrame& frame);

private:
  friend class TSimBus;
  TSimBus* AttachedBus = nullptr;
};

enum TBusClock { bcVirtual, bcReal };

struct TBusStats {
  uint64_t Frames = 0;     // frames carried (dropped ones included: they took bus time)
  uint64_t Bits = 0;       // bits on the wire, stuff bits and interframe space included
  uint64_t StuffBits = 0;
  uint64_t BusyUs = 0;     // bus time taken by frames
  uint64_t Dropped = 0;    // carried but delivered to no one
  uint64_t Silenced = 0;   // never sent: their node was silenced
};

class TSimBus {
public:
  // Called with each frame of a node as it is queued; may change the frame, and
  // returning false drops it.
  using TSendHook = std::function<bool(TCanFrame&)>;

  explicit TSimBus(uint32_t bitRate = 50000, TBusClock clock = bcVirtual);
  ~TSimBus();
  TSimBus(const TSimBus&) = delete;
  TSimBus& operator=(const TSimBus&) = delete;

  // A node is on one bus at a time; attaching it elsewhere moves it.
  void Attach(TSimNode& node);
  void Detach(TSimNode& node);
  bool Send(TSimNode& from, const TCanFrame& frame);
  // The node's wishes changed: its Advance is called again at the present bus time.
  void Wake(TSimNode& node);

  uint64_t NowUs() const;
  // On a real clock the steady clock's time in bus microseconds, which bus time reaches
  // at the next Pump; on a virtual clock bus time itself.
  uint64_t ClockUs() const;
  uint32_t BitRate() const { return Rate; }
  TBusClock Clock() const { return ClockKind; }
  // Bus time that one frame takes.
  uint64_t FrameTimeUs(const TCanFrame& frame) const;

  // Virtual clock only (false on a real clock): moves bus time forward by us.
  bool RunFor(uint64_t us);
  // Virtual clock only: runs until no frame is on the bus or waiting, at most limitUs
  // of bus time; true when the bus became idle.
  bool RunUntilIdle(uint64_t limitUs = 60'000'000);
  // Real clock only: brings bus time up to the steady clock; returns the frames
  // carried meanwhile.
  uint64_t Pump();
  bool Idle() const;

  TBusStats Stats() const;
  void ResetStats();

  // Drops the given share (0..1) of the frames carried, chosen by a generator
  // seeded with seed, so a run repeats exactly.
  void SetDropShare(double share, uint64_t seed);
  // A silenced node's frames are discarded, those waiting included.
  void SetSilenced(TSimNode& node, bool silenced);
  void SetSendHook(TSimNode& node, TSendHook hook);

  // The frames a node has queued and that have not yet gone on the bus: how many of
  // them match, and taking the matching ones back (they are never sent).
  size_t PendingFrames(const TSimNode& node, const std::function<bool(const TCanFrame&)>& match);
  size_t WithdrawFrames(TSimNode& node, const std::function<bool(const TCanFrame&)>& match);
  // While a node receives a frame: the bus time at which its sender queued it. A
  // frame that had to wait for the bus arrives later than it was sent; this tells
  // the receiver how its sender paced it.
  uint64_t DeliveredQueuedUs() const;

private:
  struct TPendingFrame {
    TCanFrame Frame;
    uint64_t QueuedUs = 0;
  };
  struct TSlot {
    TSimNode* Node = nullptr;
    std::deque<TPendingFrame> Pending;
    bool Silenced = false;
    TSendHook Hook;
    uint64_t WakeUs = 0;
  };

  TSlot* SlotOf(const TSimNode* node);
  void RunTo(uint64_t targetUs, bool stopWhenIdle);
  void ServeNodes();
  void StartFrame();
  void FinishFrame();
  bool AnyPending() const;
  bool DropNext();

  mutable std::recursive_mutex Lock;
  uint32_t Rate;
  TBusClock ClockKind;
  std::chrono::steady_clock::time_point Origin;
  uint64_t Now = 0;
  std::vector<std::unique_ptr<TSlot>> Slots;
  bool Busy = false;
  TCanFrame TxFrame;
  uint64_t TxQueuedUs = 0;
  const TSimNode* TxFrom = nullptr;
  uint64_t TxEnd = 0;
  TBusStats Counters;
  double DropShare = 0;
  uint64_t DropState = 0;
};
