#pragma once
// The panel's event records and the store that holds those read from one panel.
#include <cstdint>
#include <vector>

#include "model/panelvariant.h"

class TTarvik;

// 8 bytes, the same in the panel's event area and in the store.
struct TEventRecord {
  uint32_t DateTime = 0;  // packed, see EventYear() and friends; 0 = empty slot
  uint8_t Code = 0;
  uint8_t ModuleType = 0;
  uint8_t ModuleNumber = 0;
  uint8_t Param = 0;

  int Second() const { return int(DateTime & 0x3F); }
  int Minute() const { return int((DateTime >> 6) & 0x3F); }
  int Hour() const { return int((DateTime >> 12) & 0x1F); }
  int Day() const { return int((DateTime >> 17) & 0x1F); }
  int Month() const { return int((DateTime >> 22) & 0x0F); }
  int Year() const { return 2000 + int(DateTime >> 26); }

  static TEventRecord FromBytes(const uint8_t* bytes);
  void ToBytes(uint8_t* bytes) const;
  bool operator==(const TEventRecord&) const = default;
};

class TTarvikEventsLog {
public:
  TPanelVariant Variant = TPanelVariant::None;
  TTarvik* Panel = nullptr;
  int32_t Count = 0;
  int32_t Start = 0;
  bool Wrapped = false;
  std::vector<TEventRecord> Events;
  int32_t Capacity = 1536;

  void Clear();
  void AttachPanel(TTarvik* panel);
  void SetCount(int32_t n);
  void SetStart(int32_t n);
  void SetWrapped(bool wrapped) { Wrapped = wrapped; }
  void SetEvent(int32_t index, const TEventRecord& record);
  // False (record untouched) for an index outside the store.
  bool GetEvent(int32_t index, TEventRecord& record) const;
  // Asks the attached panel to read its event log; nothing without a panel.
  void LoadFromPanel();
};
