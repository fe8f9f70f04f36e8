/*
 * Converts between cell texts and CSV in both directions. The two ways of quoting nest: a
 * TextFormula result holds quotes, so CsvField quotes it again, and 0593 becomes ="0593" and then
 * "=""0593""". Reading goes in the opposite order, with ParseCsv removing the outer quotes and
 * FromTextFormula the inner form.
 */
#include "files/csvtext.h"

std::string CsvField(const std::string& text) {
  if (text.find_first_of(";\"\r\n") == std::string::npos) return text;
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

std::string TextFormula(const std::string& text) {
  std::string formula = "=\"";
  for (char c : text) {
    if (c == '"') formula += '"';
    formula += c;
  }
  return formula + "\"";
}

bool FromTextFormula(const std::string& cell, std::string& text) {
  if (cell.size() < 3 || cell.compare(0, 2, "=\"") != 0 || cell.back() != '"') return false;
  std::string inner;
  for (size_t at = 2; at + 1 < cell.size(); ++at) {
    // A quote inside must be doubled, and its partner may not be the closing quote: ="a"" is
    // refused, while ="a""b" gives a"b.
    if (cell[at] == '"' && (at + 2 >= cell.size() || cell[++at] != '"')) return false;
    inner += cell[at];
  }
  text = std::move(inner);
  return true;
}

std::vector<TCsvLine> ParseCsv(const std::string& text, char separator) {
  std::vector<TCsvLine> lines;
  const size_t bom = sizeof(CsvByteOrderMark) - 1;
  size_t at = text.compare(0, bom, CsvByteOrderMark) == 0 ? bom : 0;
  int number = 1;
  while (at < text.size()) {
    // The number is taken before the fields are read, because line breaks inside quotes advance it
    // further on.
    TCsvLine line{number, {}};
    std::string field;
    bool quoted = false, any = false;
    for (; at < text.size(); ++at) {
      const char c = text[at];
      if (quoted) {
        if (c == '"' && at + 1 < text.size() && text[at + 1] == '"') {
          field += '"';
          ++at;
        } else if (c == '"') {
          quoted = false;
        } else {
          if (c == '\n') ++number;
          field += c;
        }
      } else if (c == '"') {
        quoted = any = true;
      } else if (c == separator) {
        line.Fields.push_back(std::move(field));
        field.clear();
        any = true;
      } else if (c == '\n') {
        break;
      } else if (c != '\r') {
        field += c;
        any = true;
      }
    }
    ++at;
    ++number;
    // The flag tells an empty line, which is skipped, from a line holding only "", which gives one
    // empty field.
    if (!any && field.empty()) continue;
    line.Fields.push_back(std::move(field));
    lines.push_back(std::move(line));
  }
  return lines;
}

char CsvSeparator(const std::string& text) {
  const std::string header = text.substr(0, text.find('\n'));
  // The order decides when several occur: a header with both ';' and ',' counts as separated by
  // ';'.
  for (const char separator : {';', '\t', ','})
    if (header.find(separator) != std::string::npos) return separator;
  return ';';
}
