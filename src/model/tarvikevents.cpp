#include "model/tarvikevents.h"

#include <algorithm>

#include "model/tarvik.h"

TEventRecord TEventRecord::FromBytes(const uint8_t* bytes) {
  TEventRecord record;
  // The low byte comes first; widening before the shift keeps a high byte of 0x80 or more out of
  // the sign bit.
  record.DateTime = uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 |
                    uint32_t(bytes[3]) << 24;
  record.Code = bytes[4];
  record.ModuleType = bytes[5];
  record.ModuleNumber = bytes[6];
  record.Param = bytes[7];
  return record;
}

void TEventRecord::ToBytes(uint8_t* bytes) const {
  for (int i = 0; i < 4; ++i) bytes[i] = uint8_t(DateTime >> (8 * i));
  bytes[4] = Code;
  bytes[5] = ModuleType;
  bytes[6] = ModuleNumber;
  bytes[7] = Param;
}

void TTarvikEventsLog::Clear() {
  Count = 0;
  Start = 0;
  Wrapped = false;
  Events.clear();
}

void TTarvikEventsLog::AttachPanel(TTarvik* panel) {
  Panel = panel;
  if (panel) Variant = panel->Variant == TPanelVariant::Fire ? TPanelVariant::Fire : TPanelVariant::Guard;
}

// Added records are zeroed, so their DateTime marks them as empty.
void TTarvikEventsLog::SetCount(int32_t n) {
  Count = std::max(n, 0);
  Events.resize(size_t(Count));
}

void TTarvikEventsLog::SetStart(int32_t n) { Start = std::min(n, Capacity - 1); }

void TTarvikEventsLog::SetEvent(int32_t index, const TEventRecord& record) {
  if (index >= 0 && size_t(index) < Events.size()) Events[size_t(index)] = record;
}

bool TTarvikEventsLog::GetEvent(int32_t index, TEventRecord& record) const {
  if (index < 0 || size_t(index) >= Events.size()) return false;
  record = Events[size_t(index)];
  return true;
}

void TTarvikEventsLog::LoadFromPanel() {
  if (Panel) Panel->StartEventLogRead();
}
