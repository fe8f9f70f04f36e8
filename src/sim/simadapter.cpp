#include "sim/simadapter.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <utility>

#include "support/ticks.h"

namespace {

const uint32_t SpeedBitRates[] = {10000, 20000, 50000, 125000, 250000, 500000, 800000, 1000000};

// Bytes the adapter holds for a host that does not read; frames beyond are lost.
constexpr size_t ToHostCapacity = 1 << 20;
// Bytes already read are cut off the front once there are this many.
constexpr size_t CompactAfter = 1 << 16;

constexpr uint8_t StateAutoSelect = 0x02;
constexpr uint8_t StatePreferred = 0x01;
constexpr uint8_t StateActive = 0x08;
constexpr uint8_t StateOwnBits = 0x38;  // the active channel and the two no-exchange bits

// The payload and its checksum byte of a held packet, stuffing undone: a 0x10 toggles
// the escape, and only the second of 0x10 0x10 is data.
std::vector<uint8_t> Unstuff(const TFenraHeld& held) {
  std::vector<uint8_t> bytes;
  bool escape = false;
  const size_t end = std::min(held.Count, held.Bytes.size());
  for (size_t i = 2; i + 2 < end; ++i) {
    const uint8_t b = held.Bytes[i];
    if (b == FenraDle) {
      escape = !escape;
      if (escape) continue;
    }
    bytes.push_back(b);
  }
  return bytes;
}

// Replaces the checksum of the packet at the end of out by another value that needs
// no stuffing.
void CorruptLastChecksum(std::vector<uint8_t>& out) {
  const size_t at = out.size() - 3;
  const uint8_t good = out[at];
  const bool stuffed = good == FenraDle;
  const uint8_t bad = (good ^ 0x01) == FenraDle ? good ^ 0x02 : good ^ 0x01;
  out.erase(out.begin() + ptrdiff_t(at - (stuffed ? 1 : 0)), out.begin() + ptrdiff_t(at + 1));
  out.insert(out.end() - 2, bad);
}

// Stray bytes of a noisy line: a start that never ends, an end without a start, a
// stuffed DLE before a broken packet, and plain noise.
const std::vector<uint8_t> NoiseChunks[] = {
    {0x10, 0x02, 0x20, 0x01},
    {0x10, 0x03, 0x00, 0xFF},
    {0x10, 0x10, 0x10, 0x02, 0x80, 0x10},
    {0x55, 0xAA, 0x10},
};

}  // namespace

uint32_t FenraSpeedBitRate(uint8_t code) { return code < std::size(SpeedBitRates) ? SpeedBitRates[code] : 0; }

TSimAdapter::TSimAdapter(TSimBus& bus) {
  const auto* match = std::find(std::begin(SpeedBitRates), std::end(SpeedBitRates), bus.BitRate());
  if (match != std::end(SpeedBitRates)) Speed = uint8_t(match - std::begin(SpeedBitRates));
  bus.Attach(Port);
  UpdateState();
}

void TSimAdapter::HostWrite(const uint8_t* bytes, size_t count) {
  FromHost.insert(FromHost.end(), bytes, bytes + count);
  TFenraHeld held;
  size_t offset = 0;
  for (;;) {
    size_t consumed = 0;
    const TFenraTake take = TakePacket(FromHost.data() + offset, FromHost.size() - offset, consumed, held);
    offset += consumed;
    if (take == ftPacket) HandlePacket(held);
    if (take == ftOverlong) ++Counters.BadPackets;
    if (take == ftWait) break;
  }
  FromHost.erase(FromHost.begin(), FromHost.begin() + ptrdiff_t(offset));
}

void TSimAdapter::HandlePacket(const TFenraHeld& held) {
  std::vector<uint8_t> payload = Unstuff(held);
  if (payload.size() < 2) {
    ++Counters.BadPackets;
    return;
  }
  const uint8_t checksum = payload.back();
  payload.pop_back();
  if (FenraChecksum(payload.data(), payload.size()) != checksum) {
    ++Counters.BadPackets;
    return;
  }
  if (payload[0] == FenraKindFrame) HandleFrame(payload);
  else if (payload[0] == FenraKindAdapter) HandleCommand(payload);
  else ++Counters.BadPackets;
}

void TSimAdapter::HandleFrame(const std::vector<uint8_t>& payload) {
  if (payload.size() < 6 || payload[5] > 8 || payload.size() != size_t(6 + payload[5])) {
    ++Counters.BadPackets;
    return;
  }
  const int active = (State & StateActive) ? 1 : 0;
  if (!HasTraffic(active)) {
    ++Counters.FramesLost;
    return;
  }
  TCanFrame frame;
  frame.Id = uint32_t(payload[1]) | uint32_t(payload[2]) << 8 | uint32_t(payload[3]) << 16 | uint32_t(payload[4]) << 24;
  frame.Len = payload[5];
  std::copy(payload.begin() + 6, payload.end(), frame.Data.begin());
  TSimBus* bus = Port.Bus();
  if (!bus) {
    ++Counters.FramesLost;
    return;
  }
  Port.SendFrameAt(frame, NextFrameStartUs(bus->NowUs(), Timing.UsbFrameUs) + Timing.AdapterFrameUs);
  ++Counters.FramesToBus;
}

void TSimAdapter::HandleCommand(const std::vector<uint8_t>& payload) {
  const uint8_t letter = payload.size() > 1 ? payload[1] : 0;
  const bool withValue = payload.size() == 3;
  if (letter == 'V' && payload.size() == 2) {
    ReplyStatus();
  } else if (letter == 'S' && withValue) {
    Speed = payload[2];
    UpdateState();
    Reply({FenraKindAdapter, 'A'});
  } else if (letter == 'C' && withValue) {
    SetState(payload[2]);
    Reply({FenraKindAdapter, 'A'});
  } else if (letter == 'R' && payload.size() == 2) {
    ++Counters.Resets;
    DropRead();
  } else {
    ++Counters.BadPackets;
    return;
  }
  ++Counters.Commands;
}

void TSimAdapter::ReplyStatus() {
  UpdateState();
  Reply({FenraKindAdapter, 'V', uint8_t(Firmware[0]), uint8_t(Firmware[1]), uint8_t(Firmware[2]), Speed, State,
         Error});
}

void TSimAdapter::Reply(std::initializer_list<uint8_t> payload) {
  if (HostAvailable() < ToHostCapacity) AppendPacket(ToHost, std::data(payload), payload.size());
}

// The host's bits are taken as sent; without automatic selection the active channel
// is the preferred one.
void TSimAdapter::SetState(uint8_t state) {
  State = uint8_t((state & ~StateOwnBits) | (State & StateOwnBits));
  if (!(State & StateAutoSelect)) {
    State = uint8_t(State & ~StateActive);
    if (State & StatePreferred) State |= StateActive;
  }
  UpdateState();
}

bool TSimAdapter::HasTraffic(int channel) const {
  const TSimBus* bus = Port.Bus();
  return Wired[channel] && bus && FenraSpeedBitRate(Speed) == bus->BitRate();
}

// Sets the adapter's own bits: the no-exchange flags, and under automatic selection
// the active channel, which leaves a silent channel for one with traffic.
void TSimAdapter::UpdateState() {
  int active = (State & StateActive) ? 1 : 0;
  if ((State & StateAutoSelect) && !HasTraffic(active) && HasTraffic(1 - active)) active = 1 - active;
  State = uint8_t(State & ~StateOwnBits);
  if (active) State |= StateActive;
  if (!HasTraffic(0)) State |= 0x10;
  if (!HasTraffic(1)) State |= 0x20;
}

void TSimAdapter::Pump() {
  TSimBus* bus = Port.Bus();
  if (bus && bus->Clock() == bcReal) bus->Pump();
  TCanFrame frame;
  const uint64_t now = bus ? bus->NowUs() : 0;
  const uint64_t arrivedBy = now >= Timing.AdapterFrameUs ? now - Timing.AdapterFrameUs : 0;
  while (Port.ReceiveArrivedBy(arrivedBy, frame)) FrameToHost(frame);
}

void TSimAdapter::FrameToHost(const TCanFrame& frame) {
  const int active = (State & StateActive) ? 1 : 0;
  if (!HasTraffic(active) || HostAvailable() >= ToHostCapacity) {
    ++Counters.FramesLost;
    return;
  }
  const TFenraPayload payload = FramePayload(frame.Id, frame.Data.data(), std::min<size_t>(frame.Len, 8));
  const size_t start = ToHost.size();
  AppendPacket(ToHost, payload.data(), payload.size());
  if (CorruptFrames > 0) {
    --CorruptFrames;
    CorruptLastChecksum(ToHost);
  }
  if (NoisyFrames > 0) AddNoise(start);
  ++Counters.FramesToHost;
}

// An even chunk goes before the packet at start, an odd one inside it, after its
// start and kind bytes.
void TSimAdapter::AddNoise(size_t start) {
  const size_t chunk = std::size(NoiseChunks) - NoisyFrames--;
  const size_t at = chunk % 2 == 0 ? start : start + 3;
  ToHost.insert(ToHost.begin() + ptrdiff_t(at), NoiseChunks[chunk].begin(), NoiseChunks[chunk].end());
}

void TSimAdapter::AddNoiseToNextFrames() { NoisyFrames = std::size(NoiseChunks); }

bool TSimAdapter::PullsPlug() { return std::exchange(PlugPulled, false); }

size_t TSimAdapter::HostAvailable() const { return ToHost.size() - ToHostRead; }

size_t TSimAdapter::HostRead(uint8_t* bytes, size_t count) {
  const size_t n = std::min(count, HostAvailable());
  if (n) std::memcpy(bytes, ToHost.data() + ToHostRead, n);
  ToHostRead += n;
  if (ToHostRead == ToHost.size()) {
    DropRead();
  } else if (ToHostRead >= CompactAfter) {
    ToHost.erase(ToHost.begin(), ToHost.begin() + ptrdiff_t(ToHostRead));
    ToHostRead = 0;
  }
  return n;
}

void TSimAdapter::DropRead() {
  ToHost.clear();
  ToHostRead = 0;
}

// A reset clears the chip's buffers: frames the adapter took from the bus before it,
// while nobody had the device open, never reach the host.
void TSimAdapter::HostReset() {
  FromHost.clear();
  Pump();
  DropRead();
}

void TSimAdapter::SetFirmwareVersion(const std::string& digits) {
  Firmware = digits.substr(0, 3);
  Firmware.resize(3, '0');
}

void TSimAdapter::SetErrorByte(uint8_t error) { Error = error; }

void TSimAdapter::SetWiring(bool can1, bool can2) {
  Wired[0] = can1;
  Wired[1] = can2;
  UpdateState();
}

void TSimAdapter::CorruptNextFrames(uint32_t count) { CorruptFrames = count; }
