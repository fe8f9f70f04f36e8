/*
 * Applies one fixed set of options to a table view that the caller owns and has already given its
 * model.
 */
#include "ui/widgets/reportlist.h"

#include <QHeaderView>
#include <QTableView>

void SetUpReportList(QTableView& view, std::initializer_list<int> columnWidths) {
  view.setEditTriggers(QAbstractItemView::NoEditTriggers);
  view.setSelectionBehavior(QAbstractItemView::SelectRows);
  view.setWordWrap(false);
  view.verticalHeader()->hide();
  view.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  view.verticalHeader()->setDefaultSectionSize(view.fontMetrics().height() + 4);
  int column = 0;
  // Widths go to columns from 0 upwards; setColumnWidth has no effect on a column the header does
  // not have yet.
  for (int width : columnWidths) view.setColumnWidth(column++, width);
  view.horizontalHeader()->setStretchLastSection(true);
}
