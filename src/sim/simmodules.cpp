#include "sim/simmodules.h"

#include <algorithm>

namespace {

constexpr uint32_t PresenceQuery = 0x08500000;
constexpr uint32_t NormalAnswer = 0x08510000;
constexpr uint32_t LoaderAnswer = 0x08570000;
constexpr uint32_t ProgramModeRequest = 0x00800000;
constexpr uint32_t EraseRequest = 0x00810000;
constexpr uint32_t SessionEnd = 0x18950000;
constexpr uint32_t EraseResult = 0x15200000;
constexpr uint32_t WriteResult = 0x15000000;
constexpr uint8_t PageWrittenKind = 0, BlockWrittenKind = 3;
constexpr uint8_t EraseFailed = 1;
constexpr uint8_t ErasedByte = 0xFF;
constexpr int BlocksPerPage = TSimLoaderModule::PageSize / TSimLoaderModule::BlockSize;
constexpr uint32_t AllFramesOfBlock = 0xFFFFFFFFu;
constexpr uint8_t AllBlocksOfPage = 0xFF;

// Data frames: bits 24..28 = 0x14, then the module type (19..23), the module field
// (13..18, 0 = all of the type) and the offset in 8-byte units (0..12).
bool IsDataFrame(uint32_t id) { return (id >> 24) == 0x14; }
int DataType(uint32_t id) { return int((id >> 19) & 0x1F); }
int DataModule(uint32_t id) { return int((id >> 13) & 0x3F); }
int DataOffset(uint32_t id) { return int(id & 0x1FFF) * 8; }

}  // namespace

TSimLoaderModule::TSimLoaderModule(const TSimModule& record, const TSimModuleFaults& faults)
    : Record(record), Faults(faults), Memory(size_t(FlashSize), ErasedByte) {}

bool TSimLoaderModule::PageWritten(int page) const {
  return page >= 0 && page < int(PageBlocks.size()) && PageBlocks[size_t(page)] == AllBlocksOfPage;
}

bool TSimLoaderModule::Addressed(int type, int number) const {
  return type == Record.Type && (number == 0 || number == Record.Address);
}

void TSimLoaderModule::Reply(uint32_t command, std::initializer_list<uint8_t> data, bool confirmation,
                             bool thenStop, uint64_t workUs) {
  if (Stopped) return;
  TCanFrame frame;
  frame.Id = command + uint32_t(Record.Type) * 256 + Record.Address;
  frame.Len = uint8_t(std::min<size_t>(data.size(), 8));
  std::copy_n(data.begin(), frame.Len, frame.Data.begin());
  const uint64_t delayUs = confirmation ? uint64_t(Faults.ConfirmDelayMs) * 1000 + workUs : 0;
  if (delayUs == 0 || !Bus()) {
    Send(frame);
    Stopped = thenStop;
    return;
  }
  // Confirmations go out in the order of their causes.
  const uint64_t due = std::max(Bus()->NowUs() + delayUs, Delayed.empty() ? 0 : Delayed.back().DueUs);
  Delayed.push_back({due, frame, thenStop});
}

uint64_t TSimLoaderModule::Advance(uint64_t nowUs) {
  while (!Delayed.empty() && Delayed.front().DueUs <= nowUs) {
    if (!Stopped) {
      Send(Delayed.front().Frame);
      Stopped = Delayed.front().ThenStop;
    }
    Delayed.pop_front();
  }
  return Delayed.empty() ? SimNever : Delayed.front().DueUs;
}

void TSimLoaderModule::ReceiveFrame(const TCanFrame& frame) {
  if (Stopped) return;
  if (IsDataFrame(frame.Id)) return HandleData(frame);
  const int type = int((frame.Id >> 8) & 0xFF), number = int(frame.Id & 0xFF);
  switch (frame.Id & 0xFFFF0000) {
    case PresenceQuery:
      // Byte 0 = the address asked (0 = every module of the type), byte 1 = the type.
      if (frame.Len >= 2 && Addressed(frame.Data[1], frame.Data[0])) AnswerPresence();
      break;
    case ProgramModeRequest:
      if (Addressed(type, number)) HandleProgramMode(frame);
      break;
    case EraseRequest:
      if (Addressed(type, number) && Loader) HandleErase(frame);
      break;
    case SessionEnd: HandleSessionEnd(); break;
    default: break;
  }
}

void TSimLoaderModule::AnswerPresence() {
  if (Loader) {
    const uint8_t status = ProgramValid ? ChecksumOk | SignatureOk : 0;
    Reply(LoaderAnswer, {Record.Version, LoaderVersion, status}, false);
    return;
  }
  Reply(NormalAnswer,
        {Record.Type, Record.Address, Record.CanErrors, uint8_t(Record.StateFlags), uint8_t(Record.StateFlags >> 8),
         uint8_t(Record.Extra), uint8_t(Record.Extra >> 8), Record.Version},
        false);
}

void TSimLoaderModule::HandleProgramMode(const TCanFrame&) {
  Loader = true;
  AnswerPresence();
}

// Byte 0 = first page, byte 1 = page count; pages past the flash are left out.
void TSimLoaderModule::HandleErase(const TCanFrame& frame) {
  ++Erases;
  if (Faults.EraseErrors > 0) {
    --Faults.EraseErrors;
    Reply(EraseResult, {EraseFailed}, true);
    return;
  }
  const int first = frame.Len >= 1 ? frame.Data[0] : 0;
  const int count = frame.Len >= 2 ? frame.Data[1] : 0;
  for (int page = first; page < first + count && page < int(PageErased.size()); ++page) {
    std::fill_n(Memory.begin() + page * PageSize, PageSize, ErasedByte);
    PageErased[size_t(page)] = true;
    PageBlocks[size_t(page)] = 0;
  }
  ProgramValid = false;
  WrittenSinceErase = false;
  Reply(EraseResult, {0}, true, false, uint64_t(std::max(count, 0)) * EraseUsPerPage);
}

// Frames of a block gather in a buffer; a complete block goes into an erased page.
// Frames of a page that was not erased are ignored, as a flash would not take them.
void TSimLoaderModule::HandleData(const TCanFrame& frame) {
  if (!Loader || frame.Len != 8 || DataType(frame.Id) != Record.Type) return;
  if (DataModule(frame.Id) != 0 && DataModule(frame.Id) != Record.Address) return;
  if (++DataCount == Faults.LoseDataFrame) return;
  const int offset = DataOffset(frame.Id);
  if (!PageErased[size_t(offset / PageSize)]) return;
  const int block = offset / BlockSize;
  if (block != BufferBlock) {
    BufferBlock = block;
    BufferFrames = 0;
  }
  const int inBlock = offset % BlockSize;
  std::copy_n(frame.Data.begin(), 8, BlockBuffer.begin() + inBlock);
  BufferFrames |= 1u << (inBlock / 8);
  if (BufferFrames == AllFramesOfBlock) BlockComplete(block);
}

void TSimLoaderModule::BlockComplete(int block) {
  BufferFrames = 0;
  std::copy(BlockBuffer.begin(), BlockBuffer.end(), Memory.begin() + block * BlockSize);
  const int page = block / BlocksPerPage;
  PageBlocks[size_t(page)] |= uint8_t(1 << (block % BlocksPerPage));
  WrittenSinceErase = true;
  Reply(WriteResult, {BlockWrittenKind, uint8_t(block)}, true);
  if (block % BlocksPerPage != BlocksPerPage - 1 || !PageWritten(page)) return;
  // The confirmation of the page still goes out; after it the module says nothing more.
  Reply(WriteResult, {PageWrittenKind, uint8_t(page)}, true, page == Faults.StopAfterPage, PageWriteUs);
}

// A module that was written starts its new firmware; one whose flash was erased
// and never written stays in its loader.
void TSimLoaderModule::HandleSessionEnd() {
  if (!Loader || !WrittenSinceErase) return;
  Loader = false;
  ProgramValid = true;
  Record.Version = NextVersion != 0 ? NextVersion : uint8_t(std::min(Record.Version + 1, 255));
}
