/*
 * Renders a panel's configuration as one HTML page. ReportHtml writes the object's details, then
 * takes the tables from ElementTables and passes them one by one to KindTable, which drops the
 * rows RowInUse rejects and counts the rest for the heading. The setting cells get their text from
 * CellText, which blanks columns that do not apply to the row, masks key codes and turns the other
 * stored values into words. Escaping happens once, in Cell or directly through Escaped, so the
 * functions before that step must hand over plain text and not markup.
 */
#include "files/configreport.h"

#include "files/elementtables.h"
#include "model/tarvik.h"
#include "model/tarvikutils.h"

namespace {

constexpr size_t ShownKeyDigits = 4;
// A PIN is typed at a keypad and short; a touch-memory code carries a 48-bit serial
// number, so its significant part is longer than this even when it is all decimal.
constexpr size_t PinDigitsMax = 8;

// Expects the digits without their zero padding. "1234" is a PIN; "12AB" is not, for its letters,
// and "123456789" is not, for its nine digits.
bool IsPin(const std::string& significant) {
  return significant.size() <= PinDigitsMax && significant.find_first_not_of("0123456789") == std::string::npos;
}

// The unit a caption ends with ("Задержка, сек": "сек"), empty when it names none.
std::string CaptionUnit(const std::string& caption) {
  const size_t comma = caption.rfind(", ");
  return comma == std::string::npos ? std::string() : caption.substr(comma + 2);
}

// "0 сек." under "Задержка, сек" reads "0": the header already gives the unit.
std::string WithoutCaptionUnit(const std::string& value, const std::string& caption) {
  const std::string unit = CaptionUnit(caption);
  if (unit.empty()) return value;
  // The form with the full stop is tried first, then the one without. The strict size comparison
  // means a value is never cut down to nothing.
  for (const std::string& suffix : {" " + unit + ".", " " + unit})
    if (value.size() > suffix.size() && value.compare(value.size() - suffix.size(), suffix.size(), suffix) == 0)
      return value.substr(0, value.size() - suffix.size());
  return value;
}

std::string Escaped(const std::string& text) {
  std::string html;
  // Working byte by byte does not harm UTF-8 text, since the bytes of a multi-byte character are
  // all above the ASCII range and match none of the cases.
  for (char c : text) {
    switch (c) {
      case '&': html += "&amp;"; break;
      case '<': html += "&lt;"; break;
      case '>': html += "&gt;"; break;
      case '"': html += "&quot;"; break;
      default: html += c;
    }
  }
  return html;
}

// Header cells are shaded; attributes rather than a style sheet keep the layout quick.
std::string Cell(const std::string& tag, const std::string& text) {
  const char* attributes = tag == "th" ? " bgcolor=\"#e0e0e0\" align=\"left\"" : "";
  return "<" + tag + attributes + ">" + Escaped(text) + "</" + tag + ">";
}

std::string DetailRow(const std::string& caption, const std::string& value) {
  return "<tr>" + Cell("th", caption) + Cell("td", value) + "</tr>\n";
}

std::string DateText(TDateTime value) {
  const std::string text = DateTimeToText(DateOf(value));
  return text.substr(0, text.find(' '));
}

std::string ModuleLines(const TTarvik& panel) {
  std::string html;
  for (size_t type = 0; type < panel.ModuleMasks.size(); ++type) {
    const uint32_t mask = panel.ModuleMasks[type];
    if (mask == 0) continue;
    std::string addresses;
    // Bit 0 stands for address 1, so a mask of 5 (bits 0 and 2) lists "1, 3".
    for (int bit = 0; bit < 32; ++bit)
      if (mask >> bit & 1) addresses += (addresses.empty() ? "" : ", ") + std::to_string(bit + 1);
    std::string name = panel.ModuleTypeName(int(type));
    html += DetailRow("Модули " + (name.empty() ? "типа " + std::to_string(type) : name), addresses);
  }
  return html.empty() ? DetailRow("Модули", "нет") : html;
}

// The guard keys of the levels above ХОЗ have neither a zone nor Alesya numbers.
bool CellShown(const TElementTable& table, const TTableRow& row, const TTableColumn& column) {
  // Two id columns mark the guard key table, where row[1] is the level; on levels other than "0"
  // only the code column is shown.
  return table.IdColumns != 2 || row[1] == "0" || column.Form == vfKeyCode;
}

std::string CellText(const TElementTable& table, const TTableRow& row, size_t c) {
  const TTableColumn& column = table.Columns[c];
  if (!CellShown(table, row, column)) return "—";
  // The code must be caught before ValueText, which returns it in full.
  if (column.Form == vfKeyCode) return MaskedKey(row[c]);
  return WithoutCaptionUnit(ValueText(column, row[c]), column.Caption);
}

std::string KindTable(const TElementTable& table) {
  std::string body;
  int used = 0;
  for (const TTableRow& row : table.Rows) {
    if (!RowInUse(table, row)) continue;
    ++used;
    // RowTitle begins with the table's title and a space; cutting both off leaves "5" for a wire
    // and "ХОЗ 5" for a guard key. This one cell stands for all the id columns, so the setting
    // cells start at IdColumns, here and in the header.
    body += "<tr>" + Cell("td", RowTitle(table, row).substr(table.Title.size() + 1));
    for (size_t c = size_t(table.IdColumns); c < table.Columns.size(); ++c) body += Cell("td", CellText(table, row, c));
    body += "</tr>\n";
  }
  std::string html = "<h2>" + Escaped(table.Plural) + ": " + std::to_string(used) + "</h2>\n";
  if (used == 0) return html + "<p>Не используются.</p>\n";
  html += "<table class=\"kind\" border=\"1\" cellspacing=\"0\" cellpadding=\"2\" width=\"100%\"><thead><tr>" +
          Cell("th", "№");
  for (size_t c = size_t(table.IdColumns); c < table.Columns.size(); ++c) html += Cell("th", table.Columns[c].Caption);
  return html + "</tr></thead>\n" + body + "</table>\n";
}

}  // namespace

std::string MaskedKey(const std::string& digits) {
  if (digits.empty()) return digits;
  const std::string significant = digits.substr(0, digits.find_last_not_of('0') + 1);
  // A code whose significant part is short and all decimal cannot be told from a PIN, so it is
  // masked whole as well. The size test then covers short codes with letters, such as "A1B2", and
  // keeps the subtraction below from wrapping.
  if (IsPin(significant) || significant.size() <= ShownKeyDigits) return std::string(KeyCodeDigitsMax, '*');
  return std::string(KeyCodeDigitsMax - ShownKeyDigits, '*') + significant.substr(significant.size() - ShownKeyDigits);
}

std::string ReportHtml(const TTarvik& panel, const std::string& reportDate) {
  std::string html =
      "<html><head><meta charset=\"utf-8\"></head><body>\n<h1>Отчет о конфигурации прибора</h1>\n"
      "<table class=\"object\" cellspacing=\"0\" cellpadding=\"2\">\n";
  html += DetailRow("Название объекта", panel.ObjectName);
  html += DetailRow("Адрес объекта", panel.ObjectAddress);
  html += DetailRow("Дата создания конфигурации", DateText(panel.CreationDate));
  html += DetailRow("Тип прибора", VariantName(panel.ConfigVariant()));
  html += ModuleLines(panel);
  html += DetailRow("Дата отчета", reportDate);
  html += "</table>\n";
  for (const TElementTable& table : ElementTables(panel)) html += KindTable(table);
  return html + "</body></html>\n";
}
