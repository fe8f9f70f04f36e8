// Writing the configuration to the panel: the erase by two fills, the panel's write
// results, and the write step that sends the changed items one frame at a time.
#include <algorithm>
#include <cstring>
#include <string>

#include "model/canbits.h"
#include "model/tarvik.h"
#include "model/tarvikcommands.h"
#include "support/ticks.h"

namespace {

// The configuration area is erased in two halves, 0x0020..0x280F and 0x2810..0x4FFF.
constexpr int EraseHalf = (ConfigAreaEnd - ConfigAreaStart + 1) / 2;
constexpr int SecondHalfStart = ConfigAreaStart + EraseHalf;
// The panel needs this pause after the first fill's result before it takes the second.
constexpr uint64_t SecondFillDelayUs = 100'000;
// How often a write frame that waits for the one before it to leave the adapter looks again.
constexpr uint64_t TransmitPollUs = 250;
// An adapter that holds a frame back to its gap is handed the next write frame this
// much early, so that the program waking late does not delay it: the adapter's
// thread times the gap where the frame is written out.
constexpr uint64_t HandOverLeadUs = 3000;

enum TWriteResult : uint8_t { wrDone = 0, wrNotAuthorised = 1, wrEraseError = 2 };

// Every fill is answered by a write result, which must come within the deadline.
bool SendZeroFill(TTarvik& panel, int start, int length) {
  const uint8_t data[8] = {uint8_t(length), uint8_t(length >> 8), 0};
  panel.Deadline = Tick64() + ExchangeTimeoutMs;
  return panel.SendFrame(cmdMemoryFill + uint32_t(start), data, 3);
}

}  // namespace

void TTarvik::StartConfigWrite() {
  BusyText = "Подготовка к записи конфигурации. Пожалуйста, подождите...";
  WritePrepared = true;
  EraseDueUs = 0;
  WriteSentUs = 0;
  LastWriteStart.Reset();
  SendZeroFill(*this, ConfigAreaStart, EraseHalf);
  ErasePending = true;
}

// A refused or failed fill ends what it was for before it started: the wait window
// closes, no later CRC reply takes the write's restart for its own, and no later
// result of a write's erase is taken for the clearing of the event log.
void TTarvik::AbandonWrite() {
  BusyText.clear();
  ErasePending = false;
  EraseDueUs = 0;
  WritePrepared = false;
  LogClearPending = false;
}

// The panel restarted part-way through the write: what it stored is not what was
// sent, and it no longer takes write frames or answers the CRC.
void TTarvik::EndInterruptedWrite() {
  AbandonWrite();
  WriteQueue.clear();
  Writing = false;
  Deadline = 0;
  StageSize = 0;
  SystemUid = -1;  // the restarted panel must be synchronised again
  ResultText = WriteCrcMismatchText;
}

void TTarvik::HandleWriteResult(const uint8_t* data, int length) {
  Deadline = 0;
  const TFrameData frame(data, length);
  switch (frame[0]) {
    case wrDone:
      if (ErasePending) {
        // The second fill goes out from WriteStep once the pause, timed from this
        // result, is over; a repeated result does not postpone it.
        if (EraseDueUs == 0) EraseDueUs = TickUs() + SecondFillDelayUs;
      } else if (LogClearPending) {
        LogClearPending = false;
        ResultText = "*Журнал событий очищен!";
      } else {
        BusyText.clear();
        StageSize = 0;
        Writing = true;
        EncodeForWrite();
      }
      break;
    case wrNotAuthorised:
      AbandonWrite();
      MasterAccess = false;
      Reading = false;
      Writing = false;
      ResultText = "!Запись не авторизована!\rТребуется МАСТЕР-ключ.";
      break;
    case wrEraseError:
      AbandonWrite();
      ResultText = "!Ошибка стирания EEPROM!";
      break;
    default:
      break;
  }
}

// The bus time between the starts is a whole number of link frames and more than the
// gap less one link frame, so at least the need rounded up to whole link frames.
uint32_t WriteGapBetween(uint64_t lastBusUs, uint64_t nextBusUs, uint64_t linkFrameUs) {
  const uint64_t need = WriteStoreUs + lastBusUs - nextBusUs;  // a frame is far shorter than the store
  return uint32_t(NextFrameStartUs(need, linkFrameUs) + WriteGapMarginUs);
}

uint32_t TTarvik::WriteGapBefore(const TCanFrame& frame) const {
  if (WriteSentUs == 0) return uint32_t(WriteGapUs);
  const uint64_t link = Adapter ? Adapter->LinkFrameUs() : 0;
  return WriteGapBetween(PanelBusFrameUs(LastWriteFrame), PanelBusFrameUs(frame), link);
}

uint64_t TTarvik::NextWriteAllowedUs(uint32_t gapUs) const {
  if (WriteSentUs == 0) return 1;
  if (!Adapter || !Adapter->HoldsFrames()) return LastWriteStart.LatestStartUs() + gapUs;
  uint64_t left = 0;
  if (Adapter->Transmitting(left)) return 0;
  // A frame held up in the adapter's queue went on late: the pause counts from then.
  return std::max(WriteSentUs, left) + gapUs - HandOverLeadUs;
}

// Lines that send nothing (stage lines among them) go with the next one that does.
uint64_t TTarvik::WriteDueUs() const {
  if (ErasePending) return EraseDueUs;
  TCanFrame frame;
  for (const std::string& line : WriteQueue) {
    const TWriteLine kind = WriteLineFrame(line, frame);
    if (kind == wlSkip) continue;
    if (kind != wlSend) return 0;
    const uint64_t allowed = NextWriteAllowedUs(WriteGapBefore(frame));
    return allowed != 0 ? allowed : TickUs() + TransmitPollUs;
  }
  return 0;
}

bool TTarvik::WriteStep() {
  const uint64_t now = TickUs();
  if (ErasePending) {
    if (EraseDueUs == 0 || now < EraseDueUs) return false;
    SendZeroFill(*this, SecondHalfStart, EraseHalf);
    ErasePending = false;
    EraseDueUs = 0;
    return false;  // a fill is no line of the queue
  }
  bool processed = false;
  while (!WriteQueue.empty() && SendNextLine(now, processed)) {
  }
  if (processed && WriteQueue.empty()) {
    MasterAccess = false;
    StageSize = 0;
    RequestCrc();  // arms the deadline that the CRC reply meets
  }
  return processed;
}

// An item that fits neither a frame nor the image is dropped unsent, as is the end
// marker (address 0); a line of length 0 is kept and tried again on the next call.
TTarvik::TWriteLine TTarvik::WriteLineFrame(const std::string& line, TCanFrame& frame) const {
  const int address = QueueNumber(QueueName(line));
  const int length = QueueNumber(QueueValue(line));
  frame = TCanFrame{};
  if (address == EventCounterAddress) {
    // Counter and wrap marker of the linear event log.
    frame.Id = cmdMemoryWrite + uint32_t(EventCounterAddress);
    frame.Len = 4;
    return wlSend;
  }
  if (address == 0) return wlSkip;
  if (length == 0) return wlWait;
  if (length < 0 || length > 8 || address < 0 || address + length > ImageSize) return wlSkip;
  frame.Id = cmdMemoryWrite + uint32_t(address);
  frame.Len = uint8_t(length);
  std::memcpy(frame.Data.data(), Image.data() + address, size_t(length));
  return wlSend;
}

// Processes the head of the write queue; true when the next line may follow at once
// (this one sent nothing), false when this one sent a frame or has to wait.
bool TTarvik::SendNextLine(uint64_t now, bool& processed) {
  if (TakeStageLine(WriteQueue)) return processed = true;
  TCanFrame frame;
  const TWriteLine kind = WriteLineFrame(WriteQueue.front(), frame);
  if (kind == wlWait) return false;
  if (kind == wlSend) {
    const uint32_t gapUs = WriteGapBefore(frame);
    const uint64_t allowed = NextWriteAllowedUs(gapUs);
    if (allowed == 0 || now < allowed) return false;
    SendFrame(frame.Id, frame.Data.data(), frame.Len, gapUs);
    if (frame.Id == cmdMemoryWrite + uint32_t(EventCounterAddress)) {
      LogClearWritten = true;
      ResultText = "*Журнал событий очищен успешно!";
    }
    WriteSentUs = now;
    LastWriteFrame = frame;
    LastWriteStart.Handed(now);
  }
  WriteQueue.pop_front();
  ++StageDone;
  processed = true;
  return kind == wlSkip;
}
