// Reading the panel's configuration memory: the read step that sends the requests of
// ReadQueue, the memory replies that fill the image, the accounting of what every
// request still lacks, and the CRC check that ends a configuration transfer.
#include <algorithm>
#include <cstring>
#include <string>

#include "model/tarvik.h"
#include "model/tarvikcommands.h"
#include "support/ticks.h"

namespace {

constexpr uint64_t RepeatAfterMs = 1000;
constexpr int RecordSize = 8;
constexpr int LastRecordAddress = ImageSize - RecordSize;
constexpr int RecordCodeOffset = 4;
constexpr uint8_t EmptyRecordCode = 0xFF;
constexpr int ConfigAreaLength = ConfigAreaEnd - ConfigAreaStart + 1;

bool InEventArea(int address) { return address >= EventAreaStart && address <= LastRecordAddress; }

// The record at the address and the one before it are both empty: the panel has
// written nothing beyond them, so the rest of the log need not be read.
bool LogEndsAt(const TImage& image, int address) {
  if (address < EventAreaStart + RecordSize || address > LastRecordAddress || address % RecordSize != 0)
    return false;
  return image[size_t(address + RecordCodeOffset)] == EmptyRecordCode &&
         image[size_t(address - RecordSize + RecordCodeOffset)] == EmptyRecordCode;
}

// How many of the length bytes from the address on lie inside the image.
int FitInImage(int address, int length) {
  if (address < 0 || address >= ImageSize || length <= 0) return 0;
  return std::min(length, ImageSize - address);
}

void FinishEventLogRead(TTarvik& panel) {
  panel.Reading = false;
  panel.ParseEventLog();
  panel.ResultText = "*Журнал событий прочитан";
  panel.OnEventsRead.Notify(panel);
}

// The counter said there is nothing to read.
void FinishEmptyEventLogRead(TTarvik& panel) {
  panel.Reading = false;
  panel.EventsLog.SetCount(0);
  panel.EventsLog.SetStart(0);
  panel.EventsLog.SetWrapped(false);
}

void ReportCrc(TTarvik& panel, bool match) {
  if (panel.Reading) {
    panel.Reading = false;
    if (!match) {
      panel.ResultText = "!Ошибка чтения конфигурации (не совпадает CRC)!";
      return;
    }
    panel.ResultText = "*Конфигурация прочитана успешно!";
    panel.BusyText = "Обработка данных. Подождите, пожалуйста...";
    panel.DecodeImage();
    panel.HasConfig = true;
    panel.OnConfigRead.Notify(panel);
    panel.BusyText.clear();
  } else if (panel.Writing) {
    panel.Writing = false;
    panel.ResultText = match ? "*Конфигурация успешно записана" : WriteCrcMismatchText;
  }
}

}  // namespace

bool TTarvik::TakeStageLine(TRequestQueue& queue) {
  static const std::string stage = "Stage";
  const std::string name = QueueName(queue.front());
  if (name.compare(0, stage.size(), stage) != 0) return false;
  StageSize = QueueNumber(name.substr(stage.size()));
  StageDone = 0;
  StageText = QueueValue(queue.front());
  queue.pop_front();
  return true;
}

void TTarvik::StartConfigRead() {
  Image.fill(0);
  Reading = true;
  RegainingAccess = false;
  ReadQueue.clear();
  LastRequest.clear();
  StageSize = 0;
  BuildReadList();
}

namespace {

// One past the last address a queue line asks for.
int LineEnd(const std::string& line) { return QueueNumber(QueueName(line)) + QueueNumber(QueueValue(line)); }

}  // namespace

void TTarvik::ReadStep() {
  // A stage line only announces the requests that follow it; it takes no turn.
  while (!ReadQueue.empty() && TakeStageLine(ReadQueue)) {
  }
  if (ReadQueue.empty()) return;
  const std::string line = ReadQueue.front();
  const uint64_t now = Tick64();
  // A line whose end is still that of the last request is being answered: its reply
  // may still be arriving frame by frame. It goes out again (for what it still lacks)
  // only after a second without progress, so that a panel answering in order never
  // sends the same bytes twice.
  const bool answering = !LastRequest.empty() && LineEnd(line) == LineEnd(LastRequest);
  const uint64_t waitingSince = std::max(LastRequestTime, LastProgressTime);
  if (answering && now >= waitingSince && now - waitingSince < RepeatAfterMs) return;
  LastRequest = line;
  LastRequestTime = now;
  const int address = QueueNumber(QueueName(line));
  const int count = QueueNumber(QueueValue(line));
  // A count of 256 travels as 0.
  const uint8_t data[8] = {uint8_t(count), uint8_t(address), uint8_t(address >> 8)};
  SendFrame(cmdMemoryRead, data, 3);
  if (Deadline == 0) Deadline = now + ExchangeTimeoutMs;
}

void TTarvik::HandleMemoryData(int address, const uint8_t* data, int length) {
  Deadline = 0;
  length = data ? std::clamp(length, 0, 8) : 0;
  if (Reading) {
    if (address == EventCounterAddress) HandleEventCounter(data, length);
    const int fit = FitInImage(address, length);
    if (fit > 0) std::memcpy(Image.data() + address, data, size_t(fit));
  }
  if (!ReadQueue.empty()) AccountData(address, length);
}

void TTarvik::HandleMemoryBlock(int address, const uint8_t* data, int length) {
  Deadline = 0;
  const TFrameData frame(data, length);
  // Only the part of the run that lies inside the image is stored and counted.
  const int count = FitInImage(address, frame.Word(0));
  if (count > 0) std::fill_n(Image.begin() + address, count, frame[2]);
  if (!ReadQueue.empty()) AccountData(address, count);
}

void TTarvik::AccountData(int address, int length) {
  const std::string name = std::to_string(address);
  const auto line = std::find_if(ReadQueue.begin(), ReadQueue.end(),
                                 [&](const std::string& item) { return HasQueueName(item, name); });
  if (line != ReadQueue.end()) {
    LastDataTime = Tick32();
    LastProgressTime = Tick64();
    const int rest = QueueNumber(QueueValue(*line)) - length;
    if (rest > 0) {
      *line = ItemLine(address + length, rest);
      return;
    }
    ReadQueue.erase(line);
    ++StageDone;
  }
  if (LogEndsAt(Image, address)) ReadQueue.clear();
  if (!ReadQueue.empty()) return;

  if (InEventArea(address))
    FinishEventLogRead(*this);
  else if (address == EventCounterAddress)
    FinishEmptyEventLogRead(*this);
  else
    RequestCrc();
  StageSize = 0;
  StageDone = 0;
}

// The CRC reply ends the transfer, so a lost one must not leave it running.
bool TTarvik::RequestCrc() {
  ExpectedCrc = ImageCrc();
  Deadline = Tick64() + ExchangeTimeoutMs;
  const uint8_t data[8] = {uint8_t(ConfigAreaLength), uint8_t(ConfigAreaLength >> 8)};
  return SendFrame(cmdCrcRequest + ConfigAreaStart, data, 2);
}

void TTarvik::HandleCrcReply(const uint8_t* data, int length) {
  Deadline = 0;
  const TFrameData frame(data, length);
  // The CRC that follows clearing the event counter only ends programming mode.
  if (!LogClearWritten) ReportCrc(*this, frame.Word(2) == ExpectedCrc);
  LogClearWritten = false;
  MasterAccess = false;
  const bool restart = WritePrepared;
  if (WritePrepared) {
    WritePrepared = false;
    SystemUid = -1;  // the panel restarts and must be synchronised again
  }
  EndSession(restart);
}
