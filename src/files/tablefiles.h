#pragma once
// The element tables as CSV files for spreadsheet programs, one per element kind
// ("wires.csv", "keys.csv" ...): UTF-8 with a byte order mark, fields separated by
// semicolons, a header of the archive's field names, one line per element in use,
// values as the archive stores them. Codes (keys, Alesya numbers, wire sets) are
// written in full as the text formula ="0593", which spreadsheets keep as text; the
// import takes that form, the bare code a spreadsheet saves of it, and refuses a bare
// code that a spreadsheet made a number of. An import replaces each kind whose file
// is there: the elements it lists take its values, the others become unused.
#include <string>
#include <vector>

#include "files/elementtables.h"

class TTarvik;

// The file text of one table: its header and its rows in use.
std::string TableCsvText(const TElementTable& table);
// Writes the file of every table of the panel object into folder, each atomically;
// written gets the paths. False with one message on the first failure.
bool ExportTables(const TTarvik& panel, const std::string& folder, std::vector<std::string>& written,
                  std::string& error);

// A table file's cell that cannot be taken: file name, line and column from 1 (the
// header is line 1; column 0 for a fault of the whole line or file).
struct TCellError {
  std::string File;
  int Line = 0, Column = 0;
  std::string Message;
  std::string Text() const;
};

// The tables read from a folder: each holds every element of its kind, the ones its
// file does not list as new ones.
struct TTableImport {
  std::vector<TElementTable> Tables;
  std::vector<TCellError> Errors;  // any error refuses the whole import
  bool Ok() const { return Errors.empty() && !Tables.empty(); }
};

// Reads and checks the table files of the panel object's variant in folder (the
// panel object is not changed). No file of the variant there is an error too.
TTableImport ReadTables(const TTarvik& panel, const std::string& folder);
// Parses and checks one table file's text; the rows it gives replace table.Rows. A text
// with errors leaves the table as it was.
std::vector<TCellError> ParseTableCsv(TPanelVariant variant, const std::string& fileName, const std::string& text,
                                      TElementTable& table);
// Stores every row of the tables of an import that is Ok.
void ApplyTables(TTarvik& panel, const TTableImport& import);
