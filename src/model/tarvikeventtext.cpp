// Turns event records into texts by the store's variant tables and panel.
#include "model/tarvikeventtext.h"

#include <cstdio>

#include "model/tarvik.h"
#include "model/tarvikeventtables.h"

// Null for any variant other than guard and fire. Callers turn that null into an empty text or
// etUnknown.
static const TEventTable* TableOf(const TTarvikEventsLog& log) {
  if (log.Variant == TPanelVariant::Guard) return &GuardEventTable();
  if (log.Variant == TPanelVariant::Fire) return &FireEventTable();
  return nullptr;
}

// The table entry of a code that the table names, else null.
static const TEventDef* ListedDef(const TEventTable& table, uint8_t code) {
  // The length is tested first because the code is used as an index and a table may end before
  // code 255.
  if (code >= table.size() || !table[code].Listed) return nullptr;
  return &table[code];
}

static std::string Hex2(uint8_t value) {
  // Two digits and the terminator: a uint8_t never needs more than two hex digits.
  char text[3];
  std::snprintf(text, sizeof text, "%02X", unsigned(value));
  return text;
}

static std::string WithNumber(std::string text, int number) {
  const std::string digits = std::to_string(number);
  // The search goes on behind the digits just put in, so each "%d" is replaced once and inserted
  // text is not scanned again.
  for (size_t at = text.find("%d"); at != std::string::npos; at = text.find("%d", at + digits.size()))
    text.replace(at, 2, digits);
  return text;
}

static std::string UnlistedText(uint8_t code, uint8_t param) {
  return "Неизвестное: код/параметр = " + std::to_string(code) + "/" + std::to_string(param);
}

std::string DateText(const TEventRecord& record) {
  if (record.DateTime == 0) return {};
  char text[40];
  // A DateTime of 1623851008 is 24 << 26 | 3 << 22 | 5 << 17 and gives "2024-03-05". The six year
  // bits end at 2063.
  std::snprintf(text, sizeof text, "%.4d-%.2d-%.2d", record.Year(), record.Month(), record.Day());
  return text;
}

std::string TimeText(const TEventRecord& record) {
  if (record.DateTime == 0) return {};
  char text[40];
  std::snprintf(text, sizeof text, "%.2d:%.2d:%.2d", record.Hour(), record.Minute(), record.Second());
  return text;
}

std::string ModuleText(const TTarvikEventsLog& log, int moduleType) {
  if (!log.Panel || moduleType < 0 || moduleType > 13) return {};
  if (moduleType == 0) return log.Panel->ModelName();
  return log.Panel->ModuleTypeName(moduleType);
}

TEventType EventTypeOf(const TTarvikEventsLog& log, uint8_t code, uint8_t param) {
  const TEventTable* table = TableOf(log);
  const TEventDef* def = table ? ListedDef(*table, code) : nullptr;
  if (!def) return etUnknown;
  // With two entries in Types, Param 1 takes the second and Param 2 falls back to Type. An empty
  // Types gives Type for every Param.
  return param < def->Types.size() ? def->Types[param] : def->Type;
}

std::string EventTypeText(const TTarvikEventsLog& log, uint8_t code, uint8_t param) {
  // EventTypeOf() answers etUnknown both without a table and for an unlisted code. This test keeps
  // them apart: only the first gives an empty text.
  if (!TableOf(log)) return {};
  return EventTypeName(EventTypeOf(log, code, param));
}

std::string EventText(const TTarvikEventsLog& log, uint8_t code, uint8_t param) {
  const TEventTable* table = TableOf(log);
  if (!table) return {};
  const TEventDef* def = ListedDef(*table, code);
  if (!def) return UnlistedText(code, param);
  // The sum is an int, so Param 255 shows as 256 and does not wrap to 0.
  if (def->Names.empty()) return WithNumber(def->Text, param + 1);
  if (param < def->Names.size()) return def->Names[param];
  // Param 26 without a name of its own appends "1A".
  return def->Fallback + Hex2(param);
}

std::string EventLine(const TTarvikEventsLog& log, const TEventRecord& record) {
  if (record.DateTime == 0) return {};
  return DateText(record) + ";" + TimeText(record) + ";" + ModuleText(log, record.ModuleType) + "; [" +
         std::to_string(record.ModuleNumber + 1) + "];" + EventTypeText(log, record.Code, record.Param) + ";" +
         EventText(log, record.Code, record.Param);
}
