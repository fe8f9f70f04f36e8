#pragma once
// What differs between two configurations of one variant, element by element, in the
// texts of the editor frames: "Шлейф 4: Тип шлейфа: Охранный → Тревожный". The left
// side is the configuration being edited (or the first file), the right side the
// panel's (or the second file). Neither side is changed.
#include <string>
#include <vector>

class TTarvik;

struct TDiffLine {
  std::string Element;  // "Шлейф 4", "Объект"
  std::string Field;    // "Тип шлейфа"
  std::string Left, Right;
  std::string Text() const;
};

// The differences of one kind ("Шлейфы"), in element order; Elements counts the
// elements that differ.
struct TKindDiff {
  std::string Kind;
  int Elements = 0;
  std::vector<TDiffLine> Lines;
};

enum class TDiffScope {
  Whole,     // the object's settings, the module addresses and every element kind
  KeyFile,   // the ГЗ and МОНТЕР keys alone, which a guard key file holds
};

// The kinds that differ, the object's settings first; empty when the two are the same.
// Two panels of different variants give one line naming both.
std::vector<TKindDiff> CompareConfigurations(const TTarvik& left, const TTarvik& right,
                                             TDiffScope scope = TDiffScope::Whole);
// The differences as text: for each kind a line "Шлейфы: 2" and its lines indented
// by two spaces; empty for none.
std::string DiffText(const std::vector<TKindDiff>& diffs);
