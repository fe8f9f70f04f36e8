#pragma once
// One simulated FTDI device on the virtual backend: the identity enumeration shows,
// the byte-stream model behind it and the faults put between the model and the host.
// Every call takes the unit's lock, so the model has one caller at a time whether
// the call comes from test code or from the host's I/O thread.
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "adapters/d2xx.h"
#include "support/bytedevice.h"

constexpr uint32_t VirtualFtId = 0x04036001;  // FTDI FT232R
constexpr uint32_t VirtualFtType = 5;         // FT_DEVICE_232R
// The chip holds received bytes until a USB packet's payload has gathered or its
// latency timer has run out since the bytes began to wait.
constexpr size_t FtPacketPayload = 62;
constexpr uint8_t FtDefaultLatencyMs = 16;

class TVirtualFtUnit {
public:
  TVirtualFtUnit(std::string serialNumber, std::string description, std::shared_ptr<TByteDeviceModel> model,
                 uint32_t location);
  TVirtualFtUnit(const TVirtualFtUnit&) = delete;
  TVirtualFtUnit& operator=(const TVirtualFtUnit&) = delete;

  const std::string& SerialNumber() const { return Serial; }
  const std::string& Description() const { return Desc; }
  // As enumeration reports it; FT_FLAGS_OPENED while a handle or another program holds it.
  TFtDeviceDetail Detail() const;

  // Another program holds the device: it is listed as opened and cannot be opened.
  void SetOpenElsewhere(bool on);
  bool IsOpen() const;
  // Pulls the plug: every call of an open handle fails with FT_IO_ERROR from now on and
  // the device leaves the enumeration. An unplugged unit stays out; plug a new one.
  void Unplug();
  bool Plugged() const;

  // Puts bytes into what the host reads once afterBytes more bytes of the model's own
  // stream have been read.
  void InjectGarbage(std::vector<uint8_t> bytes, uint64_t afterBytes = 0);
  // Each Read delivers at most maxBytes; 0 lifts the limit.
  void SetReadChunk(uint32_t maxBytes);
  // For this long from now reads deliver nothing and the status shows nothing waiting;
  // 0 ends a stall.
  void Stall(std::chrono::milliseconds duration);
  // The machine keeps the host's thread from running: its first status query after
  // its next write returns only this much later (the device runs on meanwhile).
  void FreezeHostAfterNextWrite(std::chrono::milliseconds duration);
  // The clock of the latency timer, in microseconds (tests move it by hand); an
  // empty function restores the steady clock.
  void SetClock(std::function<uint64_t()> nowUs);
  // Whether bytes wait for the latency timer at all (on from the start).
  void SetLatencyModel(bool on);
  // USB full speed: bytes released by the latency timer or a packet's payload reach
  // the host at the start of the next frame of this length (0 = at once).
  void SetUsbFrame(uint64_t frameUs);
  uint64_t UsbFrame() const;
  uint8_t LatencyMs() const;

  // Runs f(model) under the unit's lock.
  template <class F>
  decltype(auto) WithModel(F&& f) {
    std::lock_guard guard(Lock);
    return f(*Model);
  }

  // The host side, called by the handle that has the device open.
  FT_STATUS Claim();
  void Release();
  FT_STATUS HostCheck() const;
  uint32_t ReadLimit(uint32_t count) const;
  FT_STATUS HostWrite(const uint8_t* bytes, uint32_t count);
  // Lets the model run, then takes what is ready, up to count, without waiting.
  FT_STATUS HostTake(uint8_t* bytes, uint32_t count, uint32_t& taken);
  FT_STATUS HostStatus(uint32_t& rxBytes);
  FT_STATUS HostPurge(uint32_t mask);
  FT_STATUS HostReset();
  FT_STATUS HostBaudRate(uint32_t bitsPerSecond);
  // FT_SetLatencyTimer: 1..255 ms; every open starts at 16 ms.
  FT_STATUS HostLatency(uint8_t ms);

private:
  struct TInjection {
    uint64_t At = 0;  // model bytes delivered before it
    std::vector<uint8_t> Bytes;
    size_t Sent = 0;
  };

  // Whether the model pulled the plug while it ran (a simulated fault): the device
  // is gone from that call on.
  bool PulledOut();
  bool Stalled() const;
  void FreezeHostIfArmed();
  size_t Take(uint8_t* bytes, size_t count);
  size_t Available() const;
  // What the host may read now under the latency timer: all that waits once a
  // packet's payload has gathered or the timer has run out, else what was released
  // before.
  size_t Released();
  uint64_t NowUs() const;

  const std::string Serial;
  const std::string Desc;
  const std::shared_ptr<TByteDeviceModel> Model;
  const uint32_t Location;

  mutable std::mutex Lock;
  bool IsPlugged = true;
  bool OpenHere = false;
  bool OpenElsewhere = false;
  uint32_t ReadChunk = 0;
  std::chrono::steady_clock::time_point StalledUntil{};
  std::chrono::milliseconds FreezeAfterWrite{0};
  bool FreezeArmed = false;
  std::deque<TInjection> Injected;
  uint64_t ModelDelivered = 0;
  uint8_t Latency = FtDefaultLatencyMs;
  bool LatencyModel = true;
  size_t Free = 0;              // bytes released to the host and not yet read
  uint64_t WaitingSinceUs = 0;  // when the first byte after them came; 0 = none
  uint64_t UsbFrameUs = 0;
  uint64_t ReleaseAtUs = 0;  // the USB frame that carries the bytes released; 0 = none
  std::function<uint64_t()> Clock;
};
