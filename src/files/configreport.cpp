/*
 * Renders a panel's configuration as one HTML page: a table of object details and module
 * addresses, then a section for each element kind. ReportHtml joins the parts, and KindTable fills
 * a section from the generic element tables, listing only rows in use. Texts are escaped where
 * they enter a cell or heading, so the other functions pass plain text. Key codes appear masked.
 */
#include "files/configreport.h"

#include "files/elementtables.h"
#include "model/tarvik.h"

namespace {

constexpr size_t ShownKeyDigits = 4;

std::string Escaped(const std::string& text) {
  std::string html;
  // A single pass over the source text, so the "&" of an inserted entity is not escaped again.
  // Bytes of multi-byte UTF-8 characters match none of the cases and are copied unchanged.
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
  // Keeps what stands before the first space, which drops a time part. Without a space, find gives
  // npos and the whole text stays.
  return text.substr(0, text.find(' '));
}

std::string ModuleLines(const TTarvik& panel) {
  std::string html;
  for (size_t type = 0; type < panel.ModuleMasks.size(); ++type) {
    const uint32_t mask = panel.ModuleMasks[type];
    if (mask == 0) continue;
    std::string addresses;
    // Bit 0 is address 1, so a mask of 0x6 is listed as "2, 3".
    for (int bit = 0; bit < 32; ++bit)
      if (mask >> bit & 1) addresses += (addresses.empty() ? "" : ", ") + std::to_string(bit + 1);
    std::string name = panel.ModuleTypeName(int(type));
    html += DetailRow("Модули " + (name.empty() ? "типа " + std::to_string(type) : name), addresses);
  }
  return html.empty() ? DetailRow("Модули", "нет") : html;
}

// The guard keys of the levels above ХОЗ have neither a zone nor Alesya numbers.
bool CellShown(const TElementTable& table, const TTableRow& row, const TTableColumn& column) {
  // With two identifying columns row[1] is the key level. Level "0" shows all its columns, higher
  // levels only the code; tables with another number of identifying columns show everything.
  return table.IdColumns != 2 || row[1] == "0" || column.Form == vfKeyCode;
}

std::string CellText(const TElementTable& table, const TTableRow& row, size_t c) {
  const TTableColumn& column = table.Columns[c];
  if (!CellShown(table, row, column)) return "—";
  // As the key holds it: the padding of a short code would show zeros in place of its end.
  if (column.Form == vfKeyCode) return MaskedKey(row[c]);
  return ValueText(column, row[c]);
}

std::string KindTable(const TElementTable& table) {
  // The rows are built before the heading because the heading states how many are in use, which is
  // known only after the loop.
  std::string body;
  int used = 0;
  for (const TTableRow& row : table.Rows) {
    if (!RowInUse(table, row)) continue;
    ++used;
    // The column is headed "№", so the kind's title and the one-byte separator after it are cut
    // off: "Шлейф 4" leaves "4". This needs RowTitle to begin with table.Title; both sizes count
    // bytes, so Cyrillic titles are cut correctly.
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
  // A code of four digits or fewer is hidden completely, since showing its last four would reveal
  // it all: "1234" becomes "****", while "12345678" becomes "****5678". The length stays visible
  // in both cases.
  if (digits.size() <= ShownKeyDigits) return std::string(digits.size(), '*');
  return std::string(digits.size() - ShownKeyDigits, '*') + digits.substr(digits.size() - ShownKeyDigits);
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
