#pragma once
// CSV text as spreadsheet programs of a Russian locale write and read it: UTF-8 with a
// byte order mark, fields separated by semicolons and quoted as RFC 4180 says.
#include <string>
#include <vector>

inline constexpr char CsvByteOrderMark[] = "\xEF\xBB\xBF";

// A field with a separator, a quote or a line break is quoted, its quotes doubled.
std::string CsvField(const std::string& text);

// A text as the formula that gives it, ="0593": spreadsheets keep such a cell as text,
// leading zeros and all, where they take bare digits for a number. Quotes are doubled.
std::string TextFormula(const std::string& text);
// The text a cell of that form gives (="0593": 0593), as spreadsheets save it back
// when they keep the formula unevaluated; false for any other cell.
bool FromTextFormula(const std::string& cell, std::string& text);

// One record of a CSV text and the line (from 1) it starts on.
struct TCsvLine {
  int Number = 0;
  std::vector<std::string> Fields;
};
// The records of a text, a leading byte order mark skipped; lines end in LF or CR LF,
// and a quoted field may hold separators, doubled quotes and line breaks. Empty lines
// give no record.
std::vector<TCsvLine> ParseCsv(const std::string& text, char separator = ';');
// The separator of a text whose first line is a header of plain names: ';', or the
// tab or ',' that a spreadsheet saves with when it was opened with several separators.
char CsvSeparator(const std::string& text);
