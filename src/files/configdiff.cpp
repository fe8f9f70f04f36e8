#include "files/configdiff.h"

#include <cstdio>

#include "files/elementtables.h"
#include "model/tarvikfire.h"
#include "model/tarvikguard.h"

namespace {

constexpr const char* ObjectTitle = "Объект";
// Indexed by the TypePCN value, so the order of the names is fixed. Value 3 gives the last name,
// while 4 is past the end and is shown as the number "4".
const char* const TypePCNNames[] = {"Автономно", "Вестар-Мон (QN-Ethernet)", "Вестар-Мон (QN-GSM2)", "АСОС \"Алеся\""};

// Text formats the setting for one panel. The functions cast by reference to a variant's class,
// which throws std::bad_cast for the other variant, so a field may be used only with panels of its
// own list.
struct TObjectField {
  std::string Field;
  std::string (*Text)(const TTarvik&);
};

std::string TypePCNText(const TTarvik& panel) {
  const uint8_t value = dynamic_cast<const TTarvikGuard&>(panel).TypePCN;
  return value < std::size(TypePCNNames) ? TypePCNNames[value] : std::to_string(value);
}

std::string TimeCorrectionText(const TTarvik& panel) {
  char text[16];
  // The comparison uses this text, so two corrections that round to the same tenth of a second
  // count as equal.
  std::snprintf(text, sizeof text, "%.1f", DecodeTimeCorrection(dynamic_cast<const TTarvikGuard&>(panel).TimeCorrection));
  return text;
}

std::string AliceLineText(const TTarvik& panel) {
  return std::to_string(dynamic_cast<const TTarvikGuard&>(panel).AliceLine);
}
std::string AliceCardText(const TTarvik& panel) {
  return std::to_string(dynamic_cast<const TTarvikGuard&>(panel).AliceCard);
}
std::string VerificationText(const TTarvik& panel) {
  return std::to_string(dynamic_cast<const TTarvikFire&>(panel).VerificationTime);
}
std::string BpsLinkText(const TTarvik& panel) { return dynamic_cast<const TTarvikFire&>(panel).BpsLinkCheck ? "да" : "нет"; }
std::string BpsSerialText(const TTarvik& panel) { return std::to_string(dynamic_cast<const TTarvikFire&>(panel).BpsSerial); }

// The settings of the object that the panel keeps, as its frame labels them; the
// name, address and date of the object live only in the files.
const std::vector<TObjectField>& ObjectFields(TPanelVariant variant) {
  static const std::vector<TObjectField> guard = {
      {"Централизованная охрана", TypePCNText},
      {"Коррекция хода часов, сек", TimeCorrectionText},
      {"Номер линии для АСОС \"Алеся\"", AliceLineText},
      {"Стартовый номер карточки для АСОС \"Алеся\"", AliceCardText},
  };
  static const std::vector<TObjectField> fire = {
      {"Время верификации, сек", VerificationText},
      {"Контроль связи с УОО", BpsLinkText},
      {"Серийный номер прибора для УОО", BpsSerialText},
  };
  return variant == TPanelVariant::Guard ? guard : fire;
}

// Bit 0 stands for address 1: the mask 0x5 gives "1, 3", and an empty mask gives "нет".
std::string AddressText(uint32_t mask) {
  std::string list;
  for (int bit = 0; bit < 32; ++bit)
    if (mask >> bit & 1) list += (list.empty() ? "" : ", ") + std::to_string(bit + 1);
  return list.empty() ? "нет" : list;
}

TKindDiff CompareObject(const TTarvik& left, const TTarvik& right) {
  TKindDiff diff{ObjectTitle, 0, {}};
  for (const TObjectField& field : ObjectFields(left.ConfigVariant())) {
    const std::string a = field.Text(left), b = field.Text(right);
    if (a != b) diff.Lines.push_back({ObjectTitle, field.Field, a, b});
  }
  for (size_t type = 0; type < left.ModuleMasks.size(); ++type) {
    if (left.ModuleMasks[type] == right.ModuleMasks[type]) continue;
    std::string name = left.ModuleTypeName(int(type));
    // A type without a name is still reported, by its index, for example "тип 5".
    if (name.empty()) name = "тип " + std::to_string(type);
    diff.Lines.push_back(
        {ObjectTitle, "Модули " + name, AddressText(left.ModuleMasks[type]), AddressText(right.ModuleMasks[type])});
  }
  // The object is one element however many of its settings differ: three lines still give a count
  // of 1.
  diff.Elements = diff.Lines.empty() ? 0 : 1;
  return diff;
}

// A key without a code is unassigned: what else its record says does not count.
TTableRow Comparable(const TElementTable& table, const TTableRow& row) {
  if (RowInUse(table, row) || table.Name != "keys") return row;
  TTableRow blank = row;
  // The identifying columns stay, so the row can still be titled. The others get fixed values, ""
  // for codes and cards and "0" for the rest, so two unassigned keys with different leftovers
  // compare as equal, while an assigned key against an unassigned one still shows its differences.
  for (size_t c = size_t(table.IdColumns); c < blank.size(); ++c) {
    const TValueForm form = table.Columns[c].Form;
    blank[c] = form == vfKeyCode || form == vfCards ? "" : "0";
  }
  return blank;
}

// The rows of the guard key levels that a key file holds.
bool InKeyFile(const TElementTable& table, const TTableRow& row) {
  // Two identifying columns mark the keys table that has a level in row[1]; the count is tested
  // first because other tables keep something else there. Level "0" is left out.
  return table.IdColumns == 2 && (row[1] == "1" || row[1] == "2");
}

TKindDiff CompareTable(const TElementTable& left, const TElementTable& right, TDiffScope scope) {
  TKindDiff diff{left.Plural, 0, {}};
  for (size_t r = 0; r < left.Rows.size() && r < right.Rows.size(); ++r) {
    if (scope == TDiffScope::KeyFile && !InKeyFile(left, left.Rows[r])) continue;
    const TTableRow a = Comparable(left, left.Rows[r]), b = Comparable(left, right.Rows[r]);
    bool differs = false;
    for (size_t c = size_t(left.IdColumns); c < left.Columns.size(); ++c) {
      const TTableColumn& column = left.Columns[c];
      // Normal forms decide whether values differ, while the line shows the display texts. A mere
      // difference in how a value is written is therefore not reported.
      if (NormalValue(column, a[c]) == NormalValue(column, b[c])) continue;
      diff.Lines.push_back({RowTitle(left, a), column.Caption, ValueText(column, a[c]), ValueText(column, b[c])});
      differs = true;
    }
    // Counts rows, not lines: a row that differs in two columns adds two lines but only 1 here.
    diff.Elements += differs ? 1 : 0;
  }
  return diff;
}

}  // namespace

std::string TDiffLine::Text() const { return Element + ": " + Field + ": " + Left + " → " + Right; }

std::vector<TKindDiff> CompareConfigurations(const TTarvik& left, const TTarvik& right, TDiffScope scope) {
  // What a configuration is made for counts, not the panel on the bus.
  const TPanelVariant variant = left.ConfigVariant(), other = right.ConfigVariant();
  if (variant != other || variant == TPanelVariant::None)
    return {{"Прибор", 1, {{ObjectTitle, "Тип прибора", VariantName(variant), VariantName(other)}}}};
  std::vector<TKindDiff> diffs;
  if (scope == TDiffScope::Whole) diffs.push_back(CompareObject(left, right));
  const std::vector<TElementTable> a = ElementTables(left), b = ElementTables(right);
  for (size_t t = 0; t < a.size(); ++t)
    if (scope == TDiffScope::Whole || a[t].Name == "keys") diffs.push_back(CompareTable(a[t], b[t], scope));
  std::erase_if(diffs, [](const TKindDiff& diff) { return diff.Lines.empty(); });
  return diffs;
}

std::string DiffText(const std::vector<TKindDiff>& diffs) {
  std::string text;
  for (const TKindDiff& diff : diffs) {
    text += diff.Kind + ": " + std::to_string(diff.Elements) + "\n";
    for (const TDiffLine& line : diff.Lines) text += "  " + line.Text() + "\n";
  }
  return text;
}
