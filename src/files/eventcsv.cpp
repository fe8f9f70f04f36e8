/*
 * Builds the whole CSV text in memory, quoting just the fields that need it, and hands it in one
 * piece to the atomic save.
 */
#include "files/eventcsv.h"

#include "support/filesys.h"

namespace {

constexpr char ByteOrderMark[] = "\xEF\xBB\xBF";
constexpr char Header[] = "Дата;Время;Модуль;Тип;Событие";

// A field with a separator, a quote or a line break is quoted, its quotes doubled.
std::string CsvField(const std::string& text) {
  // The text a;b is written as "a;b", and 5"x as "5""x".
  if (text.find_first_of(";\"\r\n") == std::string::npos) return text;
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

}  // namespace

std::string EventCsvText(const TEventItemList& rows) {
  std::string text = std::string(ByteOrderMark) + Header + "\r\n";
  // The list is walked from its end, so its last item becomes the first line under the header.
  for (auto row = rows.rbegin(); row != rows.rend(); ++row)
    text += CsvField(row->DateText) + ";" + CsvField(row->TimeText) + ";" + CsvField(row->ModuleText) + ";" +
            CsvField(row->TypeText) + ";" + CsvField(row->EventText) + "\r\n";
  return text;
}

bool SaveEventCsv(const std::string& path, const TEventItemList& rows, std::string& error) {
  return SaveFileAtomically(path, EventCsvText(rows), error);
}
