#include "adapters/ftdivirtualunit.h"

#include <algorithm>
#include <cstring>
#include <thread>

#include "support/ticks.h"

using std::chrono::steady_clock;

TVirtualFtUnit::TVirtualFtUnit(std::string serialNumber, std::string description,
                               std::shared_ptr<TByteDeviceModel> model, uint32_t location)
    : Serial(std::move(serialNumber)), Desc(std::move(description)), Model(std::move(model)), Location(location) {}

TFtDeviceDetail TVirtualFtUnit::Detail() const {
  std::lock_guard guard(Lock);
  TFtDeviceDetail detail;
  detail.Flags = OpenHere || OpenElsewhere ? uint32_t(FT_FLAGS_OPENED) : 0u;
  detail.Type = VirtualFtType;
  detail.Id = VirtualFtId;
  detail.Location = Location;
  detail.SerialNumber = Serial.substr(0, 16);
  detail.Description = Desc.substr(0, 64);
  return detail;
}

void TVirtualFtUnit::SetOpenElsewhere(bool on) {
  std::lock_guard guard(Lock);
  OpenElsewhere = on;
}

bool TVirtualFtUnit::IsOpen() const {
  std::lock_guard guard(Lock);
  return OpenHere;
}

void TVirtualFtUnit::Unplug() {
  std::lock_guard guard(Lock);
  IsPlugged = false;
}

bool TVirtualFtUnit::Plugged() const {
  std::lock_guard guard(Lock);
  return IsPlugged;
}

void TVirtualFtUnit::InjectGarbage(std::vector<uint8_t> bytes, uint64_t afterBytes) {
  if (bytes.empty()) return;
  std::lock_guard guard(Lock);
  TInjection injection{ModelDelivered + afterBytes, std::move(bytes), 0};
  const auto at = std::upper_bound(Injected.begin(), Injected.end(), injection.At,
                                   [](uint64_t when, const TInjection& other) { return when < other.At; });
  Injected.insert(at, std::move(injection));
}

void TVirtualFtUnit::SetReadChunk(uint32_t maxBytes) {
  std::lock_guard guard(Lock);
  ReadChunk = maxBytes;
}

void TVirtualFtUnit::Stall(std::chrono::milliseconds duration) {
  std::lock_guard guard(Lock);
  StalledUntil = steady_clock::now() + duration;
}

void TVirtualFtUnit::FreezeHostAfterNextWrite(std::chrono::milliseconds duration) {
  std::lock_guard guard(Lock);
  FreezeAfterWrite = duration;
  FreezeArmed = false;
}

void TVirtualFtUnit::SetClock(std::function<uint64_t()> nowUs) {
  std::lock_guard guard(Lock);
  Clock = std::move(nowUs);
}

void TVirtualFtUnit::SetLatencyModel(bool on) {
  std::lock_guard guard(Lock);
  LatencyModel = on;
}

void TVirtualFtUnit::SetUsbFrame(uint64_t frameUs) {
  std::lock_guard guard(Lock);
  UsbFrameUs = frameUs;
}

uint64_t TVirtualFtUnit::UsbFrame() const {
  std::lock_guard guard(Lock);
  return UsbFrameUs;
}

uint8_t TVirtualFtUnit::LatencyMs() const {
  std::lock_guard guard(Lock);
  return Latency;
}

uint64_t TVirtualFtUnit::NowUs() const {
  if (Clock) return Clock();
  return uint64_t(std::chrono::duration_cast<std::chrono::microseconds>(steady_clock::now().time_since_epoch()).count());
}

FT_STATUS TVirtualFtUnit::Claim() {
  std::lock_guard guard(Lock);
  if (!IsPlugged) return FT_DEVICE_NOT_FOUND;
  if (OpenHere || OpenElsewhere) return FT_DEVICE_NOT_OPENED;
  OpenHere = true;
  Latency = FtDefaultLatencyMs;
  return FT_OK;
}

FT_STATUS TVirtualFtUnit::HostLatency(uint8_t ms) {
  std::lock_guard guard(Lock);
  if (!IsPlugged) return FT_IO_ERROR;
  if (ms == 0) return FT_INVALID_PARAMETER;
  Latency = ms;
  return FT_OK;
}

void TVirtualFtUnit::Release() {
  std::lock_guard guard(Lock);
  OpenHere = false;
}

FT_STATUS TVirtualFtUnit::HostCheck() const {
  std::lock_guard guard(Lock);
  return IsPlugged ? FT_OK : FT_IO_ERROR;
}

uint32_t TVirtualFtUnit::ReadLimit(uint32_t count) const {
  std::lock_guard guard(Lock);
  return ReadChunk ? std::min(count, ReadChunk) : count;
}

FT_STATUS TVirtualFtUnit::HostWrite(const uint8_t* bytes, uint32_t count) {
  std::lock_guard guard(Lock);
  if (!IsPlugged) return FT_IO_ERROR;
  // The model's time catches up first, so that what the bytes make it send starts
  // now and not when it was last pumped.
  Model->Pump();
  if (PulledOut()) return FT_IO_ERROR;
  if (count) Model->HostWrite(bytes, count);
  if (count && FreezeAfterWrite.count() != 0) FreezeArmed = true;
  return FT_OK;
}

FT_STATUS TVirtualFtUnit::HostTake(uint8_t* bytes, uint32_t count, uint32_t& taken) {
  std::lock_guard guard(Lock);
  taken = 0;
  if (!IsPlugged) return FT_IO_ERROR;
  Model->Pump();
  if (PulledOut()) return FT_IO_ERROR;
  if (!Stalled()) taken = uint32_t(Take(bytes, std::min<size_t>(count, Released())));
  Free -= std::min<size_t>(Free, taken);
  return FT_OK;
}

FT_STATUS TVirtualFtUnit::HostStatus(uint32_t& rxBytes) {
  FreezeHostIfArmed();
  std::lock_guard guard(Lock);
  rxBytes = 0;
  if (!IsPlugged) return FT_IO_ERROR;
  Model->Pump();
  if (PulledOut()) return FT_IO_ERROR;
  if (!Stalled()) rxBytes = uint32_t(std::min<size_t>(Released(), UINT32_MAX));
  return FT_OK;
}

FT_STATUS TVirtualFtUnit::HostPurge(uint32_t mask) {
  std::lock_guard guard(Lock);
  if (!IsPlugged) return FT_IO_ERROR;
  if (mask & FT_PURGE_RX) {
    uint8_t scrap[256];
    while (size_t n = Model->HostRead(scrap, sizeof scrap)) ModelDelivered += n;
    WaitingSinceUs = ReleaseAtUs = 0;
    Free = 0;
  }
  return FT_OK;
}

FT_STATUS TVirtualFtUnit::HostReset() {
  std::lock_guard guard(Lock);
  if (!IsPlugged) return FT_IO_ERROR;
  Model->HostReset();
  return FT_OK;
}

FT_STATUS TVirtualFtUnit::HostBaudRate(uint32_t bitsPerSecond) {
  std::lock_guard guard(Lock);
  if (!IsPlugged) return FT_IO_ERROR;
  Model->HostBaudRate(bitsPerSecond);
  return FT_OK;
}

bool TVirtualFtUnit::PulledOut() {
  if (Model->PullsPlug()) IsPlugged = false;
  return !IsPlugged;
}

// Sleeps outside the lock, so that test code can reach the model meanwhile.
void TVirtualFtUnit::FreezeHostIfArmed() {
  std::chrono::milliseconds duration{0};
  {
    std::lock_guard guard(Lock);
    if (!FreezeArmed) return;
    duration = FreezeAfterWrite;
    FreezeArmed = false;
    FreezeAfterWrite = std::chrono::milliseconds(0);
  }
  std::this_thread::sleep_for(duration);
}

bool TVirtualFtUnit::Stalled() const { return steady_clock::now() < StalledUntil; }

// Bytes once released stay readable; those that come after them wait for the timer,
// which starts with the first of them.
size_t TVirtualFtUnit::Released() {
  const size_t waiting = Available();
  Free = std::min(Free, waiting);
  if (!LatencyModel) return waiting;
  if (waiting == Free) {
    WaitingSinceUs = 0;
    return Free;
  }
  const uint64_t now = NowUs();
  if (WaitingSinceUs == 0) WaitingSinceUs = now;
  if (waiting >= FtPacketPayload || now - WaitingSinceUs >= uint64_t(Latency) * 1000) {
    // Released bytes go with the next USB frame that starts after now.
    if (ReleaseAtUs == 0) ReleaseAtUs = UsbFrameUs == 0 ? now : NextFrameStartUs(now + 1, UsbFrameUs);
    if (now >= ReleaseAtUs) {
      Free = waiting;
      WaitingSinceUs = ReleaseAtUs = 0;
    }
  }
  return Free;
}

// Model bytes up to the next injection point, then the injection, and so on.
size_t TVirtualFtUnit::Take(uint8_t* bytes, size_t count) {
  size_t got = 0;
  while (got < count) {
    if (!Injected.empty() && Injected.front().At <= ModelDelivered) {
      TInjection& next = Injected.front();
      const size_t n = std::min(count - got, next.Bytes.size() - next.Sent);
      std::memcpy(bytes + got, next.Bytes.data() + next.Sent, n);
      next.Sent += n;
      got += n;
      if (next.Sent == next.Bytes.size()) Injected.pop_front();
      continue;
    }
    size_t room = count - got;
    if (!Injected.empty()) room = size_t(std::min<uint64_t>(room, Injected.front().At - ModelDelivered));
    const size_t n = Model->HostRead(bytes + got, room);
    if (n == 0) break;
    got += n;
    ModelDelivered += n;
  }
  return got;
}

// What Take could deliver now: the model's bytes and the injections they reach.
size_t TVirtualFtUnit::Available() const {
  size_t modelLeft = Model->HostAvailable();
  uint64_t position = ModelDelivered;
  size_t total = 0;
  for (const TInjection& injection : Injected) {
    const uint64_t before = injection.At > position ? injection.At - position : 0;
    if (before > modelLeft) break;
    total += size_t(before) + injection.Bytes.size() - injection.Sent;
    modelLeft -= size_t(before);
    position += before;
  }
  return total + modelLeft;
}
