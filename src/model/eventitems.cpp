#include "model/eventitems.h"

#include <algorithm>

#include "support/textcase.h"

namespace {

bool ModulePasses(const TEventFilter& filter, int moduleType) {
  return moduleType >= FilteredModuleTypes || filter.Modules[size_t(moduleType)];
}

TEventItem ItemOf(const TTarvikEventsLog& log, const TEventRecord& record) {
  TEventItem item;
  item.DateText = DateText(record);
  item.TimeText = TimeText(record);
  item.ModuleText = ModuleText(log, record.ModuleType);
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
  for (int row = first; row >= 0 && row < count; row += step)
    if (ViewItem(rows, row).SearchText.find(needle) != std::string::npos) return row;
  return -1;
}
