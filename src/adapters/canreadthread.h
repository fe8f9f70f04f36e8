#pragma once
// The I/O thread of one open Fenra adapter. It opens the USB device by serial
// number, then loops: reads what the device has into the receive buffer and takes
// packets out of it, frames one waiting packet at a time (adapter commands before
// CAN frames) into the transmit buffer and writes it, and on idle passes applies
// the owner's reset, channel and speed requests. It ends on a device error, on an
// exception or when terminated, and always closes the device behind itself.
// The main thread reads its fields through the accessors; the events are raised on
// the I/O thread, so their handlers must be thread-safe.
#include <array>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "adapters/canqueues.h"
#include "adapters/d2xx.h"
#include "adapters/fenrastats.h"
#include "model/canbits.h"
#include "model/canframe.h"
#include "support/fenrapacket.h"

class TFenra;
class TCANReadThread;

struct TCANThreadEvents {
  std::function<void(TCANReadThread& thread)> OnOpen;
  std::function<void(TCANReadThread& thread)> OnFrame;
  // The reply's bytes, letter first, for every adapter reply that has fields.
  std::function<void(TCANReadThread& thread, const std::string& reply)> OnAdapterReply;
  std::function<void(TCANReadThread& thread, const TCanFrame& frame)> OnFrameRaw;
};

class TCANReadThread final {
public:
  static constexpr size_t BufferSize = 32768;
  static constexpr uint32_t QuietPeriodMs = 100;
  // The device is never waited on longer than this, so a stop request is seen soon.
  static constexpr uint32_t ReadTimeoutMs = 10;
  static constexpr uint32_t WriteTimeoutMs = 100;
  // The chip's latency timer: a reply the chip holds back until it runs out costs a
  // read request this long, once per request, so it is set to the shortest the chip
  // takes.
  static constexpr uint8_t LatencyTimerMs = 1;
  // Writes wait while the device still has this many bytes to send.
  static constexpr uint32_t TxBacklogLimit = 100;
  // An idle pass naps at most this long before it looks at the device again.
  static constexpr uint64_t NapLimitUs = 1000;

  // Created stopped; Start runs it.
  TCANReadThread(TFenra& owner, const std::string& serialNumber, TCANThreadEvents events);
  TCANReadThread(const TCANReadThread&) = delete;
  TCANReadThread& operator=(const TCANReadThread&) = delete;
  // Terminates the thread and waits for it.
  ~TCANReadThread();

  void Start();
  // Asks the thread to stop after its current pass.
  void Terminate();
  void WaitFor();
  bool Finished() const { return Done; }

  // The buffer work of the I/O thread, called on that thread only.
  // Frames a payload into the transmit buffer; returns the end position of the
  // packet, or 0 (nothing appended) for an empty payload, during a quiet period or
  // when the buffer has no room for it.
  size_t SendPacket(const uint8_t* payload, size_t length);
  // Counts a good received frame and hands it to the owner's frame queue.
  void DeliverFrame(uint32_t id, uint8_t length, const uint8_t* data);
  // Takes every complete packet out of the receive buffer and acts on it.
  void ExtractRxPacket();
  // Takes bytes from the device into the receive buffer, as far as it has room, and
  // acts on the packets completed; returns how many bytes were taken.
  size_t Receive(const uint8_t* bytes, size_t count);

  // Adapter commands from the main thread (ping).
  TCANPacketQueue CommandQueue{256, 256};
  void RequestReset() { ResetRequest = true; }

  bool Opened() const { return IsOpened; }
  std::string SerialNumber() const;
  std::string Description() const;
  std::string DriverVersion() const;
  std::string AdapterVersion() const;
  uint8_t ReportedSpeed() const { return LastSpeed; }
  uint8_t StateByte() const { return LastState; }
  uint8_t ErrorByte() const { return LastError; }
  bool CrcOk() const { return LoaderCrcOk; }
  bool LoaderReady() const { return LoaderIsReady; }
  uint64_t LastPacketTime() const { return LastPacket; }
  // Whether a packet of the owner's queue is being framed or written, and the
  // microsecond tick (TickUs) at which the last one was written out whole.
  bool Holding() const { return TxHolding; }
  uint64_t LastWrittenUs() const { return TxWrittenUs; }
  // The device's USB frame (d2xx.h), once it is open: a frame written out begins on
  // the bus only at the start of one.
  uint32_t UsbFrameUs() const { return LinkFrameUs; }
  TFenraStatistics Statistics() const { return Stats.Snapshot(); }
  void SetStatistics(const TFenraStatistics& stats) { Stats.Assign(stats); }

private:
  void Execute();
  void Trace(const std::string& text);
  void Warn(const std::string& text);
  void OpenDevice();
  void InitDevice();
  void RunLoop();
  bool Pass();
  bool ReadDevice(uint32_t waiting, bool& idle);
  void TakeInReceived(size_t count);
  bool WriteDevice(uint32_t deviceBacklog, bool& idle);
  void FrameNextPacket();
  std::chrono::microseconds NapUs() const;
  static void TightenTimerSlack();
  void Housekeeping();
  void SendReset();
  void SendChannel(int mode);
  void SendSpeed(int code);
  bool QuietRunning() const;
  void StartQuietPeriod();
  void HandlePacket(const TFenraHeld& held);
  void HandleReply(const std::string& reply);
  void HandleFrame(const TFenraPacket& packet);
  void SetInfo(std::string& field, const std::string& value);

  TFenra& Owner;
  const TCANThreadEvents Events;
  std::thread Worker;
  std::atomic<bool> Terminated{false};
  std::atomic<bool> Done{false};
  std::atomic<bool> IsOpened{false};
  std::atomic<bool> ResetRequest{false};
  std::atomic<bool> TxHolding{false};
  std::atomic<uint64_t> TxWrittenUs{0};
  std::atomic<uint32_t> LinkFrameUs{1000};

  std::unique_ptr<TFtDevice> Handle;
  mutable std::mutex InfoLock;  // the texts below
  std::string Serial, Desc, Driver, Version;
  std::atomic<uint8_t> LastSpeed{FenraSpeedUnknown};
  std::atomic<uint8_t> LastState{0};
  std::atomic<uint8_t> LastError{0};
  std::atomic<bool> LoaderCrcOk{false};
  std::atomic<bool> LoaderIsReady{false};
  std::atomic<uint64_t> LastPacket{0};
  TFenraCounters Stats;

  // Owned by the I/O thread.
  int CurrentChannel = 255;
  int CurrentSpeed = 255;
  uint64_t QuietUntil = 0;
  // When the packet at the head of the owner's queue, held back to its gap, may go
  // (0 = none held); whether the packet being written has a gap, and the latest
  // moment the last such packet can have begun on the bus: written out whole, it may
  // still have been held back by frames received meanwhile that won the bus over it.
  // The gaps count from there.
  uint64_t HeldDueUs = 0;
  bool TxGapped = false;
  // A frame reaches the host at most this late after its end: the latency timer, a
  // USB frame each way (one of them the way of the packet to the bus) and a margin
  // for the adapter's processing. The thread sees it later still by the time since it
  // last looked at the device and took all it showed: its nap, and any time the
  // machine did not let it run.
  static uint64_t ReceiveLagUs(uint32_t usbFrameUs) { return LatencyTimerMs * 1000 + 2 * usbFrameUs + 500; }
  TArbitrationEstimate GappedStart{ReceiveLagUs(1000)};
  // When the thread last asked the device what waits, and when it last did so and
  // then took everything the device showed: bytes read later reached the host after it.
  uint64_t LookUs = 0;
  uint64_t ClearedUs = 0;
  std::mutex TxLock;
  std::mutex RxLock;
  std::array<uint8_t, BufferSize> RxBuffer{};
  size_t RxCount = 0;
  std::array<uint8_t, BufferSize> TxBuffer{};
  size_t TxCount = 0;
};
