#include "files/eventcsv.h"

#include "files/csvtext.h"
#include "support/filesys.h"

namespace {

constexpr char Header[] = "Дата;Время;Модуль;Тип;Событие";

}  // namespace

std::string EventCsvText(const TEventItemList& rows) {
  std::string text = std::string(CsvByteOrderMark) + Header + "\r\n";
  for (auto row = rows.rbegin(); row != rows.rend(); ++row)
    text += CsvField(row->DateText) + ";" + CsvField(row->TimeText) + ";" + CsvField(row->ModuleText) + ";" +
            CsvField(row->TypeText) + ";" + CsvField(row->EventText) + "\r\n";
  return text;
}

bool SaveEventCsv(const std::string& path, const TEventItemList& rows, std::string& error) {
  return SaveFileAtomically(path, EventCsvText(rows), error);
}
