// The panel's event log: reading its counter, queueing the reads of the records,
// working out which records are valid and in which order, and clearing the log.
#include <algorithm>

#include "model/tarvik.h"
#include "model/tarvikcommands.h"
#include "support/ticks.h"

namespace {

constexpr int EventSlots = 1536;
constexpr int RecordSize = 8;
constexpr int RecordCodeOffset = 4;
constexpr uint8_t EmptyRecordCode = 0xFF;
constexpr int ReadBlock = 64;
constexpr int FormatAddress = 0x0000;
constexpr int WrapMarkerAddress = EventCounterAddress + 2;
constexpr uint16_t WrappedMarker = 1536;  // wrap marker of a log that has come round
constexpr uint16_t ErasedMarker = 0xFFFF;

uint16_t ImageWord(const TImage& image, int address) {
  return uint16_t(image[size_t(address)] | image[size_t(address) + 1] << 8);
}

const uint8_t* Slot(const TImage& image, int slot) { return image.data() + EventAreaStart + RecordSize * slot; }

bool SlotEmpty(const TImage& image, int slot) { return Slot(image, slot)[RecordCodeOffset] == EmptyRecordCode; }

bool SlotValid(const TImage& image, int slot) {
  return TEventRecord::FromBytes(Slot(image, slot)).DateTime != 0 && !SlotEmpty(image, slot);
}

uint8_t LogFormat(uint16_t word) {
  if (word == 0x3503) return 1;
  if (word == 0x3603) return 3;
  return 0;
}

struct TLogExtent {
  int Count = 0;
  int Wrap = 0;
};

// A circular log keeps an empty slot after its newest record; when the slot after that
// one is in use the log has come round and the oldest record follows the empty slot.
TLogExtent CircularExtent(const TImage& image) {
  TLogExtent extent;
  for (int j = 0; j < EventSlots; ++j) {
    if (!SlotEmpty(image, j)) continue;
    extent.Count = j;
    if (j < EventSlots - 1 && !SlotEmpty(image, j + 1)) extent = {j + 1, WrappedMarker};
    break;
  }
  return extent;
}

// Oldest first and without gaps: from the start slot to the end of the area, then
// from its beginning up to the start slot.
void HandOverWrapped(const TImage& image, TTarvikEventsLog& log) {
  const int start = std::clamp(log.Start, 0, EventSlots - 1);
  int i = 0;
  for (int k = 0; k < EventSlots; ++k) {
    const int j = (start + k) % EventSlots;
    if (SlotValid(image, j) && i < log.Count) log.SetEvent(i++, TEventRecord::FromBytes(Slot(image, j)));
  }
  if (i < log.Count) log.SetCount(i);
}

void HandOverLinear(const TImage& image, TTarvikEventsLog& log) {
  const int count = std::min(log.Count, EventSlots);
  for (int j = 0; j < count; ++j)
    if (SlotValid(image, j)) log.SetEvent(j, TEventRecord::FromBytes(Slot(image, j)));
}

}  // namespace

void TTarvik::StartEventLogRead() {
  Reading = true;
  ReadQueue.clear();
  LastRequest.clear();
  StageSize = 0;
  EventsLog.Clear();
  AddReadStage(1, "Загрузка количества событий...");
  AddReadItem(FormatAddress, 2);
  AddReadItem(EventCounterAddress, 4);
}

void TTarvik::HandleEventCounter(const uint8_t* data, int length) {
  const TFrameData frame(data, length);
  int count = frame.Word(0);
  int wrap = frame.Word(2);
  std::fill(Image.begin() + EventAreaStart, Image.end(), 0);
  // A circular log is always read whole.
  if (Image[FormatAddress] != 0) count = wrap = WrappedMarker;
  // 0xFFFF is the marker of a log that has not come round yet, as 0 is.
  if (wrap == 0 || wrap == ErasedMarker) {
    // A counter beyond the event area cannot be read; only the area is.
    count = std::min(count, EventSlots);
    if (EventsLog.Count == count) return;
    EventsLog.SetCount(count);
    EventsLog.SetStart(0);
    EventsLog.SetWrapped(false);
    if (EventsLog.Count > 0) QueueEventLogRead(count);
  } else if (wrap == WrappedMarker && (count != EventsLog.Start || !EventsLog.Wrapped)) {
    // A log that has come round is read whole, also when its writing position is 0.
    EventsLog.SetCount(EventSlots);
    EventsLog.SetStart(count);
    EventsLog.SetWrapped(true);
    QueueEventLogRead(EventSlots);
  }
}

void TTarvik::QueueEventLogRead(int records) {
  const int bytes = RecordSize * std::clamp(records, 0, EventSlots);
  const int blocks = bytes / ReadBlock;
  const int tail = bytes % ReadBlock;
  AddReadStage(blocks + (tail != 0 ? 1 : 0), "Загрузка журнала событий...");
  for (int k = 0; k < blocks; ++k) AddReadItem(EventAreaStart + ReadBlock * k, ReadBlock);
  if (tail != 0) AddReadItem(EventAreaStart + ReadBlock * blocks, tail);
}

void TTarvik::ParseEventLog() {
  EventLogFormat = LogFormat(ImageWord(Image, FormatAddress));
  TLogExtent extent;
  if (EventLogFormat != 0) extent = CircularExtent(Image);
  if (extent.Count == 0) extent = {ImageWord(Image, EventCounterAddress), ImageWord(Image, WrapMarkerAddress)};

  if (extent.Wrap == 0 || extent.Wrap == ErasedMarker) {
    const int count = std::min(extent.Count, EventSlots);
    if (EventsLog.Count != count) {
      EventsLog.SetCount(count);
      EventsLog.SetStart(0);
      EventsLog.SetWrapped(false);
    }
  } else if (extent.Wrap == WrappedMarker) {
    if (EventsLog.Start != extent.Count || !EventsLog.Wrapped) {
      // The empty slot of a circular log holds no record.
      EventsLog.SetCount(EventLogFormat != 0 ? EventSlots - 1 : EventSlots);
      EventsLog.SetStart(extent.Count);
      EventsLog.SetWrapped(true);
    }
  } else {
    return;  // an unknown wrap marker leaves the store as it was
  }

  if (EventsLog.Wrapped)
    HandOverWrapped(Image, EventsLog);
  else
    HandOverLinear(Image, EventsLog);
}

void TTarvik::ClearEventLog() {
  if (EventLogFormat == 1 || EventLogFormat == 3) {
    LogClearPending = true;
    std::fill(Image.begin() + EventAreaStart, Image.end(), EmptyRecordCode);
    constexpr int length = ImageSize - EventAreaStart;
    const uint8_t data[8] = {uint8_t(length), uint8_t(length >> 8), EmptyRecordCode};
    Deadline = Tick64() + ExchangeTimeoutMs;  // the write result answers the fill
    SendFrame(cmdMemoryFill + uint32_t(EventAreaStart), data, 3);
    return;
  }
  WriteQueue.clear();
  AddWriteStage(1, "Очистка журнала событий...");
  WriteQueue.push_back(ItemLine(EventCounterAddress, 4));
}
