#include "files/tablefiles.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <string_view>

#include "files/csvtext.h"
#include "model/tarvik.h"
#include "support/filesys.h"

namespace {

// Far more than 1024 keys of a table need; a larger file is refused unread.
constexpr size_t MaxTableFileSize = 4u << 20;

std::string FileNameOf(const TElementTable& table) { return table.Name + ".csv"; }

std::string Joined(const std::vector<std::string>& fields) {
  std::string line;
  for (size_t i = 0; i < fields.size(); ++i) line += (i ? ";" : "") + CsvField(fields[i]);
  return line + "\r\n";
}

// A code is written in full (a key padded to 14 digits) as the formula that gives its
// text, so that a spreadsheet keeps it as text; the import takes that form and what a
// spreadsheet saves of it.
std::string CellText(const TTableColumn& column, const std::string& value) {
  return CodeDigits(column) == 0 || value.empty() ? value : TextFormula(NormalValue(column, value));
}

std::vector<std::string> CellTexts(const TElementTable& table, const TTableRow& row) {
  std::vector<std::string> cells;
  for (size_t c = 0; c < table.Columns.size() && c < row.size(); ++c)
    cells.push_back(CellText(table.Columns[c], row[c]));
  return cells;
}

// What a spreadsheet writes of a number: digits, a decimal separator, an exponent.
bool IsNumberChar(char c) {
  return (c >= '0' && c <= '9') || std::string_view(".,+-Ee").find(c) != std::string_view::npos;
}

// A bare code cell that a spreadsheet made a number of, so that it is not the code that
// was exported: digits short of the full length with no leading zero, or a number in
// decimal or exponent notation (no code holds '.', ',', '+' or '-').
bool LostLeadingZeros(const TTableColumn& column, const std::string& cell) {
  if (cell.empty() || !std::all_of(cell.begin(), cell.end(), IsNumberChar)) return false;
  if (cell.find_first_of(".,+-") != std::string::npos) return true;
  const bool digits = cell.find_first_of("Ee") == std::string::npos;
  return digits && cell[0] != '0' && cell.size() < CodeDigits(column);
}

constexpr const char LostZerosMessage[] = "leading zeros lost: open the column as text";

// The value a cell of the file gives, and why it cannot be taken (empty when it can).
std::string CellValue(const TTableColumn& column, const std::string& cell, std::string& message) {
  std::string value = cell;
  const bool code = CodeDigits(column) > 0;
  message = code && !FromTextFormula(cell, value) && LostLeadingZeros(column, cell) ? LostZerosMessage
                                                                                    : CheckValue(column, value);
  return value;
}

// The slash after each value keeps the keys distinct: the ids 1, 12 and 11, 2 give "1/12/" and
// "11/2/", where bare joining would give "112" for both.
std::string IdKey(const TTableRow& row, int idColumns) {
  std::string key;
  for (int c = 0; c < idColumns; ++c) key += row[size_t(c)] + "/";
  return key;
}

// Which table column each file column fills; a fault of the header otherwise.
bool MapHeader(const TElementTable& table, const std::vector<std::string>& header, std::vector<int>& columnOf,
               std::string& message) {
  columnOf.assign(header.size(), -1);
  std::vector<bool> seen(table.Columns.size(), false);
  for (size_t f = 0; f < header.size(); ++f) {
    for (size_t c = 0; c < table.Columns.size(); ++c)
      if (table.Columns[c].Key == header[f]) columnOf[f] = int(c);
    // The test for -1 must come first, as it keeps a negative index away from seen.
    if (columnOf[f] < 0 || seen[size_t(columnOf[f])]) {
      message = columnOf[f] < 0 ? "неизвестное поле " + header[f] : "поле " + header[f] + " повторяется";
      return false;
    }
    seen[size_t(columnOf[f])] = true;
  }
  for (size_t c = 0; c < table.Columns.size(); ++c)
    if (!seen[c]) {
      message = "нет поля " + table.Columns[c].Key;
      return false;
    }
  return true;
}

// The file column (from 1) of the element's number.
int IdField(const std::vector<int>& columnOf) {
  // Table column 0 is the first id column. The result 0 would mean the whole line, as in
  // TCellError.
  for (size_t f = 0; f < columnOf.size(); ++f)
    if (columnOf[f] == 0) return int(f) + 1;
  return 0;
}

}  // namespace

std::string TCellError::Text() const {
  std::string text = File;
  if (Line > 0) text += ", строка " + std::to_string(Line);
  if (Column > 0) text += ", столбец " + std::to_string(Column);
  return text + ": " + Message;
}

std::string TableCsvText(const TElementTable& table) {
  std::vector<std::string> header;
  for (const TTableColumn& column : table.Columns) header.push_back(column.Key);
  std::string text = std::string(CsvByteOrderMark) + Joined(header);
  for (const TTableRow& row : table.Rows)
    if (RowInUse(table, row)) text += Joined(CellTexts(table, row));
  return text;
}

bool ExportTables(const TTarvik& panel, const std::string& folder, std::vector<std::string>& written,
                  std::string& error) {
  // With an error code the call reports failure without throwing, and a folder that already exists
  // is no error.
  std::error_code made;
  std::filesystem::create_directories(folder, made);
  if (made) {
    error = folder + ": cannot create the folder: " + made.message();
    return false;
  }
  for (const TElementTable& table : ElementTables(panel)) {
    const std::string path = (std::filesystem::path(folder) / FileNameOf(table)).string();
    // A failure ends the export, but the files saved before it stay and are listed in written.
    if (!SaveFileAtomically(path, TableCsvText(table), error)) return false;
    written.push_back(path);
  }
  return true;
}

std::vector<TCellError> ParseTableCsv(TPanelVariant variant, const std::string& fileName, const std::string& text,
                                      TElementTable& table) {
  std::vector<TCellError> errors;
  const std::vector<TCsvLine> lines = ParseCsv(text, CsvSeparator(text));
  if (lines.empty()) return {{fileName, 1, 0, "нет строки заголовка"}};
  std::vector<int> columnOf;
  if (std::string message; !MapHeader(table, lines[0].Fields, columnOf, message))
    return {{fileName, lines[0].Number, 0, message}};
  std::map<std::string, TTableRow> given;
  for (size_t l = 1; l < lines.size(); ++l) {
    const TCsvLine& line = lines[l];
    if (line.Fields.size() != columnOf.size()) {
      errors.push_back({fileName, line.Number, 0,
                        "ожидается полей: " + std::to_string(columnOf.size()) + ", в строке " +
                            std::to_string(line.Fields.size())});
      continue;
    }
    TTableRow row(table.Columns.size());
    for (size_t f = 0; f < columnOf.size(); ++f) {
      const TTableColumn& column = table.Columns[size_t(columnOf[f])];
      const bool id = columnOf[f] < table.IdColumns;
      std::string message;
      row[size_t(columnOf[f])] = id ? line.Fields[f] : CellValue(column, line.Fields[f], message);
      if (!message.empty()) errors.push_back({fileName, line.Number, int(f) + 1, column.Key + ": " + message});
    }
    std::string message;
    if (BlankRow(variant, table, row, message).empty()) {
      errors.push_back({fileName, line.Number, IdField(columnOf), message});
      continue;
    }
    if (!given.emplace(IdKey(row, table.IdColumns), row).second)
      errors.push_back({fileName, line.Number, 0, RowTitle(table, row) + " уже есть в таблице"});
  }
  if (!errors.empty()) return errors;
  for (TTableRow& row : table.Rows) {
    const auto it = given.find(IdKey(row, table.IdColumns));
    std::string message;
    row = it != given.end() ? it->second : BlankRow(variant, table, row, message);
  }
  return errors;
}

TTableImport ReadTables(const TTarvik& panel, const std::string& folder) {
  TTableImport import;
  for (TElementTable& table : ElementTables(panel)) {
    const std::string name = FileNameOf(table);
    const std::string path = (std::filesystem::path(folder) / name).string();
    std::string text, error;
    const TReadStatus status = ReadFileBounded(path, MaxTableFileSize, text, error);
    // A missing file leaves its kind out of the import, so ApplyTables does not touch those
    // elements.
    if (status == TReadStatus::Missing) continue;
    if (status != TReadStatus::Ok) {
      import.Errors.push_back({name, 0, 0, error});
      // The remaining files are still read, so that one import shows the faults of all of them.
      continue;
    }
    const std::vector<TCellError> errors = ParseTableCsv(panel.ConfigVariant(), name, text, table);
    import.Errors.insert(import.Errors.end(), errors.begin(), errors.end());
    import.Tables.push_back(std::move(table));
  }
  if (import.Tables.empty() && import.Errors.empty())
    import.Errors.push_back({folder, 0, 0, "нет файлов таблиц (wires.csv, keys.csv ...)"});
  return import;
}

void ApplyTables(TTarvik& panel, const TTableImport& import) {
  // Guards against a partial import: one error in any file, or no table at all, means nothing is
  // stored.
  if (!import.Ok()) return;
  for (const TElementTable& table : import.Tables)
    for (const TTableRow& row : table.Rows) ApplyRow(panel, table, row);
}
