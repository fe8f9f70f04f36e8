#include "sim/panelsimevents.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace {

constexpr int RecordSize = 8;

uint16_t Word(const TImage& memory, int address) {
  return uint16_t(memory[size_t(address)] | memory[size_t(address) + 1] << 8);
}

void SetWord(TImage& memory, int address, uint16_t value) {
  memory[size_t(address)] = uint8_t(value);
  memory[size_t(address) + 1] = uint8_t(value >> 8);
}

uint8_t* Slot(TImage& memory, int slot) { return memory.data() + EventAreaStart + RecordSize * slot; }

bool SlotEmpty(const TImage& memory, int slot) {
  return memory[size_t(EventAreaStart + RecordSize * slot + 4)] == 0xFF;
}

void AppendLinear(TImage& memory, const uint8_t* bytes) {
  int next = Word(memory, SimCounterAddress);
  if (next >= SimEventSlots) next = 0;
  std::memcpy(Slot(memory, next), bytes, RecordSize);
  if (++next == SimEventSlots) {
    next = 0;
    SetWord(memory, SimWrapAddress, SimWrapMarker);
  }
  SetWord(memory, SimCounterAddress, uint16_t(next));
}

// The newest record goes into the first empty slot, and the slot after it is erased
// (in a wrapped log that drops the oldest record).
void AppendCircular(TImage& memory, const uint8_t* bytes) {
  int head = 0;
  while (head < SimEventSlots && !SlotEmpty(memory, head)) ++head;
  if (head == SimEventSlots) head = 0;
  std::memcpy(Slot(memory, head), bytes, RecordSize);
  std::memset(Slot(memory, (head + 1) % SimEventSlots), 0xFF, RecordSize);
}

// One step of an episode: parameter = Param + the episode's random value mod Span.
struct TEpisodeStep {
  uint8_t Episode, Code, ModuleType, Param, Span;
};

constexpr int EpisodeCount = 8;

constexpr TEpisodeStep GuardEpisodes[] = {
    {0, 38, 0, 0, 3}, {0, 37, 0, 0, 3},                    // disarmed and armed by a ХОЗ key
    {1, 1, 0, 0, 8},  {1, 9, 0, 0, 8},                     // wire alarm, wire back to normal
    {2, 17, 0, 0, 1}, {2, 17, 0, 1, 1},                    // mains lost and back
    {3, 24, 1, 0, 1}, {3, 24, 1, 1, 1},                    // keypad tamper opened and closed
    {4, 14, 0, 0, 1}, {4, 36, 0, 0, 1}, {4, 36, 0, 1, 1},  // МАСТЕР key, programming session
    {5, 8, 0, 0, 8},  {5, 9, 0, 0, 8},                     // wire open circuit, restored
    {6, 16, 9, 1, 1}, {6, 16, 9, 0, 1},                    // QF-1 battery low, normal again
    {7, 11, 0, 0, 3},                                      // ХОЗ key presented
};

constexpr TEpisodeStep FireEpisodes[] = {
    {0, 1, 0, 0, 8},  {0, 0, 0, 0, 8},  {0, 33, 0, 0, 2}, {0, 4, 0, 0, 8},  // attention, fire, zone start, normal
    {1, 5, 0, 0, 3},                                                        // key at reader 1
    {2, 11, 0, 0, 1}, {2, 11, 0, 1, 1},                                     // mains lost and back
    {3, 12, 0, 0, 1}, {3, 12, 0, 1, 1},                                     // tamper opened and closed
    {4, 21, 0, 0, 1}, {4, 21, 0, 1, 1},                                     // programming session
    {5, 3, 0, 0, 8},  {5, 4, 0, 0, 8},                                      // wire open circuit, restored
    {6, 10, 9, 1, 1}, {6, 10, 9, 0, 1},                                     // QF-1 battery low, normal again
    {7, 32, 0, 0, 8},                                                       // wire switched off
};

constexpr uint8_t GuardPowerOn = 15;
constexpr uint8_t FirePowerOn = 9;

class TSplitMix {
public:
  explicit TSplitMix(uint64_t seed) : State(seed) {}
  uint32_t Next(uint32_t below) {
    uint64_t z = (State += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return uint32_t((z ^ (z >> 31)) % below);
  }

private:
  uint64_t State;
};

struct TTimedEvent {
  int64_t Second;  // from the first event
  TEventRecord Record;
};

void AddEpisode(std::vector<TTimedEvent>& events, int count, TPanelVariant variant, TSplitMix& random) {
  const bool fire = variant == TPanelVariant::Fire;
  const TEpisodeStep* begin = fire ? std::begin(FireEpisodes) : std::begin(GuardEpisodes);
  const TEpisodeStep* end = fire ? std::end(FireEpisodes) : std::end(GuardEpisodes);
  const uint32_t episode = random.Next(EpisodeCount);
  const uint32_t value = random.Next(256);
  int64_t second = events.back().Second + 60 * (20 + random.Next(700));
  for (const TEpisodeStep* step = begin; step != end && int(events.size()) < count; ++step) {
    if (step->Episode != episode) continue;
    TEventRecord record;
    record.Code = step->Code;
    record.ModuleType = step->ModuleType;
    record.Param = uint8_t(step->Param + value % step->Span);
    events.push_back({second, record});
    second += 60 + random.Next(240);
  }
}

}  // namespace

TSimLogFormat EventLogFormatOf(const TImage& memory) {
  switch (Word(memory, 0)) {
    case 0x3503: return slfCircular1;
    case 0x3603: return slfCircular3;
    default: return slfLinear;
  }
}

void ResetEventArea(TImage& memory, TSimLogFormat format) {
  const uint16_t word = format == slfCircular1 ? 0x3503 : format == slfCircular3 ? 0x3603 : 0;
  SetWord(memory, 0, word);
  SetWord(memory, SimCounterAddress, 0);
  SetWord(memory, SimWrapAddress, 0);
  std::fill(memory.begin() + EventAreaStart, memory.end(), uint8_t(0xFF));
}

bool AppendEventRecord(TImage& memory, const TEventRecord& record) {
  if (record.DateTime == 0 || record.Code == 0xFF) return false;
  uint8_t bytes[RecordSize];
  record.ToBytes(bytes);
  if (EventLogFormatOf(memory) == slfLinear)
    AppendLinear(memory, bytes);
  else
    AppendCircular(memory, bytes);
  return true;
}

uint32_t PackEventTime(TDateTime when) {
  // Half a millisecond keeps a whole second from being decoded as the one before.
  const TDateTimeParts parts = DecodeDateTime(when + 0.5 / 86'400'000.0);
  const uint32_t year = uint32_t(std::clamp(parts.Year - 2000, 0, 63));
  return uint32_t(parts.Second) | uint32_t(parts.Minute) << 6 | uint32_t(parts.Hour) << 12 |
         uint32_t(parts.Day) << 17 | uint32_t(parts.Month) << 22 | year << 26;
}

std::vector<TEventRecord> GenerateEvents(TPanelVariant variant, int count, TDateTime newest, uint64_t seed) {
  if (count <= 0) return {};
  TSplitMix random(seed);
  std::vector<TTimedEvent> events;
  TEventRecord powerOn;
  powerOn.Code = variant == TPanelVariant::Fire ? FirePowerOn : GuardPowerOn;
  events.push_back({0, powerOn});
  while (int(events.size()) < count) AddEpisode(events, count, variant, random);
  const int64_t last = events.back().Second;
  std::vector<TEventRecord> records;
  records.reserve(events.size());
  for (TTimedEvent& event : events) {
    event.Record.DateTime = PackEventTime(newest - double(last - event.Second) / 86400.0);
    records.push_back(event.Record);
  }
  return records;
}
