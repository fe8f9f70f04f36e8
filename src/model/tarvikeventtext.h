#pragma once
// Decoding of event records into the texts the journal shows: date, time, module,
// event type and event text. The texts follow the tables of the store's panel variant
// (1 guard, 2 fire) and the module names of the store's panel.
#include <cstdint>
#include <string>

#include "model/tarvikevents.h"

// Severity class of an event; the values index the names of EventTypeName().
enum TEventType : uint8_t {
  etUnknown = 0,
  etFire = 1,
  etAlarm = 2,
  etWarning = 3,
  etTrouble = 4,
  etRestore = 5,
  etService = 6,
  etKeys = 7,
  etArm = 8,
  etDisarm = 9,
};
constexpr int EventTypeCount = 10;

// "Неизвестный" ... "Снятие"; empty outside 0..9.
std::string EventTypeName(int type);

// "yyyy-mm-dd" / "hh:nn:ss" of the packed fields as they are; empty for an empty slot.
std::string DateText(const TEventRecord& record);
std::string TimeText(const TEventRecord& record);

// Type 0 is the panel's model name, 1..13 the panel's module type name; empty
// without a panel and for any other type.
std::string ModuleText(const TTarvikEventsLog& log, int moduleType);

// etUnknown (empty texts) when the store's variant is neither guard nor fire.
TEventType EventTypeOf(const TTarvikEventsLog& log, uint8_t code, uint8_t param);
std::string EventTypeText(const TTarvikEventsLog& log, uint8_t code, uint8_t param);
std::string EventText(const TTarvikEventsLog& log, uint8_t code, uint8_t param);

// "date;time;module; [number];type;text", empty for an empty slot; the journal's text
// filter searches it and the command-line tool prints it.
std::string EventLine(const TTarvikEventsLog& log, const TEventRecord& record);
