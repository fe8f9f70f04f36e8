#pragma once
// Read-only lookups shared by the cell labels and the element descriptions.
#include <cstddef>
#include <string>

#include "model/tarvikelements.h"
#include "model/tarvikfire.h"
#include "model/tarvikguard.h"

// The first element of that Index, in list order, or none.
template <class T>
const T* FindElement(const TElementList<T>& list, int index) {
  for (const auto& item : list)
    if (item->Index == index) return item.get();
  return nullptr;
}

// The first key of that level and index, or none.
const TTarvikKey* FindLevelKey(const TTarvikKeyList& keys, int level, int index);

// The variant parts of a panel object; none when the object is of the other class.
const TTarvikGuard* GuardPart(const TTarvik& panel);
const TTarvikFire* FirePart(const TTarvik& panel);

// A value and the text that stands for it.
struct TValueText {
  int Value;
  const char* Text;
};

// The text of value in the table, or other when the table does not list it.
template <size_t N>
std::string TextOf(const TValueText (&table)[N], int value, const char* other) {
  for (const TValueText& entry : table)
    if (entry.Value == value) return entry.Text;
  return other;
}
