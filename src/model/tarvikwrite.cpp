// Writing the configuration to the panel: the erase by two fills, the panel's write
// results, and the write step that sends the changed items one frame at a time.
#include <algorithm>
#include <cstring>
#include <string>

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

uint64_t HandOverLead(const TFrameSink* adapter) { return adapter && adapter->HoldsFrames() ? HandOverLeadUs : 0; }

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
  NextWriteUs = WriteSentUs = 0;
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

uint64_t TTarvik::NextWriteAllowedUs() const {
  uint64_t left = 0;
  if (Adapter && Adapter->Transmitting(left)) return 0;
  // A frame held up in the adapter's queue went on late: the pause counts from then,
  // so that two frames never reach the bus together.
  if (WriteSentUs != 0 && left >= WriteSentUs) return std::max(NextWriteUs, left + WriteGapUs - HandOverLead(Adapter));
  return std::max<uint64_t>(NextWriteUs, 1);
}

uint64_t TTarvik::WriteDueUs() const {
  if (ErasePending) return EraseDueUs;
  if (WriteQueue.empty()) return 0;
  const uint64_t allowed = NextWriteAllowedUs();
  return allowed != 0 ? allowed : TickUs() + TransmitPollUs;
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

// Processes the head of the write queue; true when the next line may follow at once
// (this one sent nothing), false when this one sent a frame or has to wait.
bool TTarvik::SendNextLine(uint64_t now, bool& processed) {
  if (TakeStageLine(WriteQueue)) return processed = true;
  const std::string& line = WriteQueue.front();
  const int address = QueueNumber(QueueName(line));
  const int length = QueueNumber(QueueValue(line));
  // An item that fits neither a frame nor the image is dropped unsent, as is the end
  // marker (address 0); a line of length 0 is kept and tried again on the next call.
  const bool counter = address == EventCounterAddress;
  const bool fits = length > 0 && length <= 8 && address > 0 && address + length <= ImageSize;
  if (!counter && address != 0 && length == 0) return false;
  const bool sends = counter || (address != 0 && fits);
  if (sends) {
    const uint64_t allowed = NextWriteAllowedUs();
    if (allowed == 0 || now < allowed) return false;
  }
  uint8_t data[8] = {};
  if (counter) {
    // Counter and wrap marker of the linear event log.
    SendFrame(cmdMemoryWrite + uint32_t(EventCounterAddress), data, 4, WriteGapUs);
    LogClearWritten = true;
    ResultText = "*Журнал событий очищен успешно!";
  } else if (sends) {
    std::memcpy(data, Image.data() + address, size_t(length));
    SendFrame(cmdMemoryWrite + uint32_t(address), data, length, WriteGapUs);
  }
  if (sends) {
    NextWriteUs = now + WriteGapUs - HandOverLead(Adapter);
    WriteSentUs = now;
  }
  WriteQueue.pop_front();
  ++StageDone;
  processed = true;
  return !sends;
}
