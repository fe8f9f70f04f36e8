#pragma once
// The rows of the event journal: the events of a store that pass the journal's module,
// type and text filters, with their texts computed once, and the search over them.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "model/rgb.h"
#include "model/tarvikeventtext.h"

// Module types 0..13 have a filter entry; events of higher types always pass.
constexpr int FilteredModuleTypes = 14;

struct TEventItem {
  std::string DateText, TimeText, ModuleText, TypeText, EventText;
  // The five texts in upper case, separated by SearchSeparator, for the search.
  std::string SearchText;
};
constexpr char SearchSeparator = '\x1F';

// Rows in store order, oldest first; the journal shows them newest first.
using TEventItemList = std::vector<TEventItem>;

struct TEventFilter {
  std::array<bool, FilteredModuleTypes> Modules;
  std::array<bool, EventTypeCount> Types;
  std::string Text;  // as typed: blanks around it are ignored, letter case too

  TEventFilter() {
    Modules.fill(true);
    Types.fill(true);
  }
};

// The rows of the store's events that pass the filter.
TEventItemList BuildEventItems(const TTarvikEventsLog& log, const TEventFilter& filter);

// The row in view order (newest first: view row k is rows[size - 1 - k]) after start
// (forward) or before it (backward) whose texts contain the text in any letter case;
// -1 when none does. The text is taken as given (callers trim it).
int FindEventItem(const TEventItemList& rows, const std::string& text, int start, bool forward);
// The row list's row of a view row.
inline const TEventItem& ViewItem(const TEventItemList& rows, int viewRow) {
  return rows[rows.size() - 1 - size_t(viewRow)];
}

// The row background of an event type text; none for the default colours ("Пожар",
// "Восстановление", "Неизвестный" and any text not of a type).
std::optional<TRgb> EventTypeColour(const std::string& typeText);
