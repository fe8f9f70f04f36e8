#pragma once
// A read-only report list on a table view: whole rows selected, one line a row of a
// fixed height (so that long virtual lists never measure their rows), no row header,
// the given column widths and the last column filling the rest.
#include <initializer_list>

class QTableView;

void SetUpReportList(QTableView& view, std::initializer_list<int> columnWidths);
