/*
 * Turns stored events into journal rows and searches those rows. BuildEventItems walks the log
 * once, drops events by module, type and text, and has ItemOf render the rest, so that later
 * searches need only the ready upper-case SearchText. FindEventItem steps through the rows in view
 * order, the reverse of the order in which they are built.
 */
#include "model/eventitems.h"

#include <algorithm>

#include "support/textcase.h"

namespace {

struct TTypeColour {
  TEventType Type;
  TRgb Colour;
};

constexpr TTypeColour TypeColours[] = {
    {etAlarm, {255, 40, 0}},     {etWarning, {255, 128, 128}}, {etTrouble, {255, 255, 128}},
    {etService, {192, 220, 192}}, {etKeys, {166, 202, 240}},    {etArm, {0, 255, 0}},
    {etDisarm, {0, 255, 255}},
};

// Module types index the filter directly, so they must not be negative; 13 is looked up, 14 passes
// without a lookup.
bool ModulePasses(const TEventFilter& filter, int moduleType) {
  return moduleType >= FilteredModuleTypes || filter.Modules[size_t(moduleType)];
}

TEventItem ItemOf(const TTarvikEventsLog& log, const TEventRecord& record) {
  TEventItem item;
  item.DateText = DateText(record);
  item.TimeText = TimeText(record);
  item.ModuleText = ModuleText(log, record.ModuleType);
  // Numbers count from 0 in the record and from 1 in the text: module number 0 gives " [1]". Type
  // 0 gets no number.
  if (record.ModuleType != 0) item.ModuleText += " [" + std::to_string(record.ModuleNumber + 1) + "]";
  item.TypeText = EventTypeText(log, record.Code, record.Param);
  item.EventText = EventText(log, record.Code, record.Param);
  const char separator[] = {SearchSeparator, 0};
  item.SearchText = UpperText(item.DateText + separator + item.TimeText + separator + item.ModuleText + separator +
                              item.TypeText + separator + item.EventText);
  return item;
}

}  // namespace

TEventItemList BuildEventItems(const TTarvikEventsLog& log, const TEventFilter& filter) {
  const std::string text = UpperText(TrimBlanks(filter.Text));
  TEventItemList rows;
  rows.reserve(size_t(log.Count));
  TEventRecord record;
  for (int32_t index = 0; index < log.Count; ++index) {
    if (!log.GetEvent(index, record)) continue;
    if (!ModulePasses(filter, record.ModuleType)) continue;
    if (!filter.Types[EventTypeOf(log, record.Code, record.Param)]) continue;
    // This test has to build the event's line first, so it comes after the two table lookups; an
    // empty filter text skips it.
    if (!text.empty() && UpperText(EventLine(log, record)).find(text) == std::string::npos) continue;
    rows.push_back(ItemOf(log, record));
  }
  return rows;
}

int FindEventItem(const TEventItemList& rows, const std::string& text, int start, bool forward) {
  const std::string needle = UpperText(text);
  // An empty text matches nothing, and one that spans two texts of a row none of them.
  if (needle.empty() || needle.find(SearchSeparator) != std::string::npos) return -1;
  const int count = int(rows.size());
  const int step = forward ? 1 : -1;
  // A start past the rows (left from a longer list) searches backward from the last.
  const int first = forward ? start + 1 : std::min(start, count) - 1;
  // The search does not wrap: with 5 rows, a backward start of 9 begins at 4, while a backward
  // start of 0 or a forward start of 4 ends at once with -1.
  for (int row = first; row >= 0 && row < count; row += step)
    if (ViewItem(rows, row).SearchText.find(needle) != std::string::npos) return row;
  return -1;
}

std::optional<TRgb> EventTypeColour(const std::string& typeText) {
  for (const TTypeColour& entry : TypeColours)
    if (typeText == EventTypeName(entry.Type)) return entry.Colour;
  return std::nullopt;
}
