// Writing the configuration to the panel: the erase by two fills, the panel's write
// results, and the write step that sends the changed items one frame at a time.
#include <cstring>
#include <string>

#include "model/tarvik.h"
#include "model/tarvikcommands.h"
#include "support/ticks.h"

namespace {

// The configuration area is erased in two halves, 0x0020..0x280F and 0x2810..0x4FFF.
constexpr int EraseHalf = (ConfigAreaEnd - ConfigAreaStart + 1) / 2;
constexpr int SecondHalfStart = ConfigAreaStart + EraseHalf;
// The panel needs this pause after the first fill before it takes the second.
constexpr uint64_t SecondFillDelayMs = 100;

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
  EraseDueTick = 0;
  SendZeroFill(*this, ConfigAreaStart, EraseHalf);
  ErasePending = true;
}

// A refused or failed fill ends what it was for before it started: the wait window
// closes, no later CRC reply takes the write's restart for its own, and no later
// result of a write's erase is taken for the clearing of the event log.
void TTarvik::AbandonWrite() {
  BusyText.clear();
  ErasePending = false;
  EraseDueTick = 0;
  WritePrepared = false;
  LogClearPending = false;
}

void TTarvik::HandleWriteResult(const uint8_t* data, int length) {
  Deadline = 0;
  const TFrameData frame(data, length);
  switch (frame[0]) {
    case wrDone:
      if (ErasePending) {
        // The second fill goes out from WriteStep once the pause is over; a repeated
        // result does not postpone it.
        if (EraseDueTick == 0) EraseDueTick = Tick64() + SecondFillDelayMs;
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

bool TTarvik::WriteStep() {
  if (ErasePending && EraseDueTick != 0 && Tick64() >= EraseDueTick) {
    SendZeroFill(*this, SecondHalfStart, EraseHalf);
    ErasePending = false;
    EraseDueTick = 0;
    return false;  // a fill is no line of the queue
  }
  if (WriteQueue.empty()) return false;
  if (TakeStageLine(WriteQueue)) return true;

  const std::string& line = WriteQueue.front();
  const int address = QueueNumber(QueueName(line));
  const int length = QueueNumber(QueueValue(line));
  uint8_t data[8] = {};
  if (address == EventCounterAddress) {
    // Counter and wrap marker of the linear event log.
    SendFrame(cmdMemoryWrite + uint32_t(EventCounterAddress), data, 4);
    LogClearWritten = true;
    ResultText = "*Журнал событий очищен успешно!";
  } else if (address != 0) {
    if (length == 0) return false;  // kept and tried again on the next call
    // An item that fits neither a frame nor the image is dropped unsent.
    if (length > 0 && length <= 8 && address > 0 && address + length <= ImageSize) {
      std::memcpy(data, Image.data() + address, size_t(length));
      SendFrame(cmdMemoryWrite + uint32_t(address), data, length);
    }
  }
  WriteQueue.pop_front();
  ++StageDone;
  if (WriteQueue.empty()) {
    MasterAccess = false;
    StageSize = 0;
    RequestCrc();  // arms the deadline that the CRC reply meets
  }
  return true;
}
