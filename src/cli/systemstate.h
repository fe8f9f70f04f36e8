#pragma once
// The state of a panel as text for the terminal: the system report lines with their
// markers, then a line per module with its parameter lines indented, then the
// troubles as the troubles list shows them.
#include <iosfwd>

class TTarvik;

void PrintSystemState(const TTarvik& panel, std::ostream& out);
