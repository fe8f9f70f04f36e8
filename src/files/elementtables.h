#pragma once
// The elements of a configuration as tables, one per element kind: the columns carry
// the archive's field names, the captions and value texts of the editor frames and the
// ranges those frames allow; the values are held as the archive stores them. Only the
// fields the panel's memory keeps are columns, so that a configuration read from the
// panel and one loaded from a file compare field for field. The comparison, the
// element table files and the handover report all read these tables.
#include <string>
#include <vector>

#include "model/panelvariant.h"

class TTarvik;

enum TValueForm {
  vfNumber,    // a plain number
  vfOneBased,  // an index, shown counted from 1
  vfListed,    // one of the named values (Names[value] not empty)
  vfBits,      // bits of a mask, Names[bit] the text of each; Max holds the bits allowed
  vfFlag,      // 0 or 1, Names the texts of both
  vfTime,      // the minutes-or-seconds time byte
  vfDelay30,   // steps of 30 seconds
  vfWires,     // a wire set, 64 hex digits
  vfKeyCode,   // up to 14 hex digits, empty for no key
  vfCards,     // the Alesya translator numbers: empty or 8 hex digits
};

struct TTableColumn {
  std::string Key;      // the archive's field name, also the header of the table file
  std::string Caption;  // as the editor frames label the field
  TValueForm Form = vfNumber;
  int Min = 0, Max = 255;
  std::vector<std::string> Names;
};

// Values in column order; the first IdColumns of them name the element.
using TTableRow = std::vector<std::string>;

struct TElementTable {
  std::string Name;    // file stem: "wires", "keys" ...
  std::string Title;   // one element: "Шлейф"
  std::string Plural;  // the kind as the configuration tree names it: "Шлейфы"
  std::vector<TTableColumn> Columns;
  int IdColumns = 1;
  // Every element of the kind, the missing ones as a new configuration has them,
  // in index order (guard keys: by level, then index).
  std::vector<TTableRow> Rows;
};

// The tables of the panel object's variant (empty for a panel of neither variant).
std::vector<TElementTable> ElementTables(const TTarvik& panel);

// "Шлейф 4", "Ключ ХОЗ 3": the element a row stands for, counted from 1.
std::string RowTitle(const TElementTable& table, const TTableRow& row);
// Whether the element is in use: any of its values other than a new element's (a key:
// a code). The table files and the report list only these.
bool RowInUse(const TElementTable& table, const TTableRow& row);
// The value in the form the panel keeps it: key codes padded to 14 upper-case digits,
// an empty Alesya list as eight zeros. Values equal in this form are the same.
std::string NormalValue(const TTableColumn& column, const std::string& stored);
// The digits of a column of codes (key codes, Alesya numbers, wire sets) in the form
// the panel keeps them: 14, 8 or 64; 0 for a column of numbers. Codes are hex texts
// whose leading zeros count, which spreadsheets drop when they take them for numbers.
size_t CodeDigits(const TTableColumn& column);
// A stored value in the texts the editor frames use; "—" for one that is no number.
std::string ValueText(const TTableColumn& column, const std::string& stored);
// Empty when the text is a value the column takes, else what is wrong with it.
std::string CheckValue(const TTableColumn& column, const std::string& text);
// The row of the element named by the id values; empty when the variant has no such
// element (message then says why).
TTableRow BlankRow(TPanelVariant variant, const TElementTable& table, const TTableRow& id, std::string& message);
// Stores a row in the element it names, creating that element when needed. The row
// must have been checked: its id by BlankRow, its values by CheckValue.
void ApplyRow(TTarvik& panel, const TElementTable& table, const TTableRow& row);
