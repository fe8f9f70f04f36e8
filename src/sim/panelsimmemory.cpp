// Configuration memory of the simulated panel: loading it, and the transfer commands.
#include <algorithm>
#include <cstring>

#include "model/tarvikcommands.h"
#include "sim/panelsim.h"
#include "support/crc16.h"
#include "support/filesys.h"

namespace {

constexpr int MinRun = 8;  // runs of this many equal bytes go out as one block frame
constexpr uint64_t StoreTimeUs = 10'000;  // one write frame stored per this time
constexpr uint64_t FillPauseUs = 100'000;

bool IsReadReply(const TCanFrame& frame) {
  const uint32_t command = frame.Id & 0xFFFF0000;
  return command == 0x18700000 || command == 0x18760000;
}
constexpr int ConfigAreaSize = ConfigAreaEnd - ConfigAreaStart + 1;

uint16_t Le16(const uint8_t* bytes) { return uint16_t(bytes[0] | bytes[1] << 8); }

int Parameter(const TCanFrame& frame) { return int(frame.Id & 0xFFFF); }

// Length of the run of equal bytes at address, not looking past end.
int RunLength(const TImage& memory, int address, int end) {
  int next = address + 1;
  while (next < end && memory[size_t(next)] == memory[size_t(address)]) ++next;
  return next - address;
}

// The part of [address, address + count) that lies in memory; empty when none does.
int ClippedCount(int address, int count) { return std::clamp(ImageSize - address, 0, std::max(count, 0)); }

}  // namespace

bool TPanelSim::LoadMemory(const uint8_t* bytes, size_t count) {
  if (count > size_t(ImageSize)) return false;
  Mem.fill(0);
  std::copy(bytes, bytes + count, Mem.begin());
  RefreshStates();
  return true;
}

bool TPanelSim::LoadMemoryFile(const std::string& path, std::string& error) {
  std::string bytes;
  if (ReadFileBounded(path, size_t(ImageSize), bytes, error) != TReadStatus::Ok) {
    if (error.empty()) error = "cannot load " + path;
    return false;
  }
  return LoadMemory(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

bool TPanelSim::LoadConfiguration(TTarvik& config) {
  if (config.Variant != PanelVariant) return false;
  config.Image.fill(0);
  config.WriteQueue.clear();
  config.BuildWriteList();
  config.WriteQueue.clear();
  std::copy_n(config.Image.begin() + ConfigAreaStart, ConfigAreaSize, Mem.begin() + ConfigAreaStart);
  RefreshStates();
  return true;
}

void TPanelSim::PokeMemory(int address, const uint8_t* bytes, int count) {
  if (address < 0) return;
  const int inside = ClippedCount(address, count);
  if (inside > 0) std::copy_n(bytes, inside, Mem.begin() + address);
}

// Count 0 asks for 256 bytes; nothing is sent for addresses past the memory.
// With the silent-read fault the first read of a transfer (any read but that of
// the system UID) is answered, and then the panel falls silent.
void TPanelSim::HandleRead(const TCanFrame& frame) {
  if (frame.Len < 3 || Silent()) return;
  const int count = frame.Data[0] == 0 ? 256 : frame.Data[0];
  const int address = Le16(&frame.Data[1]);
  if (!ReadAllowed(address, count)) return;
  if (ReadOverlap != roQueue && Answering()) {
    if (ReadOverlap == roIgnore) return;
    ReadReplies.clear();
    if (Bus()) Bus()->WithdrawFrames(*this, IsReadReply);
  }
  SendReadReply(address, count);
  if (address == SystemUidAddress) return;
  if (HasFault(sfSilentRead)) TransferSilent = true;
  CountTransferStep(false);
}

bool TPanelSim::ReadAllowed(int address, int count) const {
  return Programming || address + count <= ConfigAreaStart || address > ConfigAreaEnd;
}

std::vector<TCanFrame> ReadReplyFrames(const TImage& memory, int address, int count) {
  std::vector<TCanFrame> frames;
  if (address < 0) return frames;
  const int end = address + ClippedCount(address, count);
  int at = address;
  while (at < end) {
    const int run = RunLength(memory, at, end);
    if (run >= MinRun) {
      frames.push_back(MakeFrame(0x18760000 + uint32_t(at), {uint8_t(run), uint8_t(run >> 8), memory[size_t(at)]}));
      at += run;
      continue;
    }
    int stop = at + 1;
    while (stop < end && stop - at < 8 && RunLength(memory, stop, end) < MinRun) ++stop;
    TCanFrame data = MakeFrame(0x18700000 + uint32_t(at), {});
    data.Len = uint8_t(stop - at);
    std::copy_n(memory.begin() + at, data.Len, data.Data.begin());
    frames.push_back(data);
    at = stop;
  }
  return frames;
}

void TPanelSim::SendReadReply(int address, int count) {
  const std::vector<TCanFrame> frames = ReadReplyFrames(Mem, address, count);
  if (ReadReplies.empty()) NextReplyUs = std::max(NextReplyUs, BusNow() + Timing.PanelReplyDelayUs);
  ReadReplies.insert(ReadReplies.end(), frames.begin(), frames.end());
  FeedReadReply(BusNow());
}

bool TPanelSim::Answering() {
  return !ReadReplies.empty() || (Bus() && Bus()->PendingFrames(*this, IsReadReply) > 0);
}

uint64_t TPanelSim::FeedReadReply(uint64_t nowUs) {
  if (ReadReplies.empty()) return SimNever;
  TSimBus* bus = Bus();
  if (!bus) {
    ReadReplies.clear();
    return SimNever;
  }
  if (bus->PendingFrames(*this, IsReadReply) > 0) return nowUs + Timing.PanelFrameDelayUs;
  if (nowUs < NextReplyUs) return NextReplyUs;
  const TCanFrame frame = ReadReplies.front();
  ReadReplies.pop_front();
  Send(frame);
  NextReplyUs = nowUs + bus->FrameTimeUs(frame) + Timing.PanelFrameDelayUs;
  return ReadReplies.empty() ? SimNever : NextReplyUs;
}

// Writes are not answered; outside programming mode they are ignored, and so are
// those the receiver has no room for.
void TPanelSim::HandleWrite(const TCanFrame& frame) {
  if (!Programming || !TakeWriteFrame()) return;
  const int address = Parameter(frame);
  const int inside = ClippedCount(address, std::min<int>(frame.Len, 8));
  if (inside > 0) std::copy_n(frame.Data.begin(), inside, Mem.begin() + address);
  CountTransferStep(true);
}

void TPanelSim::CountTransferStep(bool write) {
  if (++TransferSteps != (write ? MidWriteFrames : MidReadRequests)) return;
  if (HasFault(write ? sfRestartWrite : sfRestartRead)) Restart();
  if (OnMidTransfer) OnMidTransfer(write);
}

void TPanelSim::Restart() {
  ReadReplies.clear();
  DelayedReplies.clear();
  if (Bus()) Bus()->WithdrawFrames(*this, [](const TCanFrame&) { return true; });
  LeaveProgramming(true);
}

void TPanelSim::HandleFill(const TCanFrame& frame) {
  if (frame.Len < 3 || Silent()) return;
  if (!Programming || HasFault(sfRefuseWrite)) return SendWriteResult(1);
  if (LastFillResultUs != 0 && BusNow() < LastFillResultUs + FillPauseUs) {
    ++EarlyFillCount;
    return;
  }
  if (EraseFaults > 0 || HasFault(sfEraseError)) {
    if (EraseFaults > 0) --EraseFaults;
    return SendWriteResult(2);
  }
  const int start = Parameter(frame);
  const int inside = ClippedCount(start, Le16(frame.Data.data()));
  if (inside > 0) std::fill_n(Mem.begin() + start, inside, frame.Data[2]);
  SendWriteResult(0);
  LastFillResultUs = BusNow();
  TransferSilent = HasFault(sfSilentWrite);
}

// The frames taken and not yet being stored wait in the receive buffer: those the
// store has not reached by now.
bool TPanelSim::TakeWriteFrame() {
  const uint64_t now = BusNow();
  if (StoreDoneUs <= now) {
    StoreDoneUs = now + StoreTimeUs;
    return true;
  }
  const uint64_t waiting = (StoreDoneUs - now + StoreTimeUs - 1) / StoreTimeUs - 1;
  if (waiting >= ReceiveBuffer) {
    ++EarlyWriteCount;
    return false;
  }
  StoreDoneUs += StoreTimeUs;
  return true;
}

void TPanelSim::SendWriteResult(uint8_t result) { Reply(0x18770000, &result, 1); }

// The reply repeats the length in bytes 0..1 and carries the CRC in bytes 2..3.
void TPanelSim::HandleCrc(const TCanFrame& frame) {
  TransferSteps = 0;
  if (!Programming || frame.Len < 2 || Silent() || HasFault(sfLoseCrc)) return;
  const int start = Parameter(frame);
  const uint16_t length = Le16(frame.Data.data());
  const uint16_t crc = Crc16(Mem.data() + std::min(start, ImageSize), size_t(ClippedCount(start, length)));
  const uint16_t sent = HasFault(sfCrcMismatch) ? uint16_t(crc ^ 0xA55A) : crc;
  const uint8_t reply[4] = {uint8_t(length), uint8_t(length >> 8), uint8_t(sent), uint8_t(sent >> 8)};
  // The sum is made once every write frame taken is stored.
  const uint64_t now = BusNow();
  const uint64_t storing = StoreDoneUs > now ? StoreDoneUs - now : 0;
  Reply(0x18750000, reply, 4, storing + uint64_t(ClippedCount(start, length)) * Timing.PanelCrcNsPerByte / 1000);
}

void TPanelSim::CorruptNextCrcReply() {
  TSimBus* bus = Bus();
  if (!bus) return;
  bus->SetSendHook(*this, [this, bus](TCanFrame& frame) {
    if ((frame.Id & 0xFFFF0000) != 0x18750000) return true;
    frame.Data[2] ^= 0x5A;
    frame.Data[3] ^= 0xA5;
    bus->SetSendHook(*this, nullptr);
    return true;
  });
}
