#pragma once
// The system state report: the panel's last status and clock as short report lines
// "name: value", and the convention by which a value's first character picks the
// lamp shown beside the line ("!" fault, "*" notice, "+" normal, else neutral).
#include <string>
#include <vector>

class TTarvik;
struct TTarvikTrouble;
class TModuleCollection;

// Lamp pictures of the report lines and of the diagnostics window's indicators.
enum TIndicator { inOff = 0, inGreen = 1, inBlue = 2, inYellow = 3, inRed = 4 };

// Clears lines and appends the report of the panel's status; nothing without either.
void BuildSystemReport(const TTarvik* panel, std::vector<std::string>* lines);

// A report line as it is shown: the caption without the marker, and the lamp.
struct TReportLine {
  std::string Name;
  std::string Value;  // without its marker
  int Indicator = inOff;
  // "name: value" when both are there, else whichever is; empty for a line without ": ".
  std::string Caption;
};
TReportLine SplitReportLine(const std::string& line);

// The columns of a trouble as the troubles list shows it: the module ("ПКП", or the
// type name, " №" and the address), the code (2 hex digits), the number (4 hex digits)
// and the text.
struct TTroubleRow {
  std::string Module, Code, Number, Text;
};
TTroubleRow TroubleRow(const TModuleCollection& modules, const TTarvikTrouble& trouble);
