/*
 * Connects a table view to its own row model and turns selection changes into ItemSelected
 * signals. The texts and the count go straight to the model, while the selection stays in the
 * view's selection model. Selection changes made by code run with Silent set, which
 * SelectionChanged checks, so they are not echoed back to the caller.
 */
#include "ui/views/itemslist.h"

#include <QHeaderView>

#include "ui/views/itemslistmodel.h"

TItemsList::TItemsList(QWidget* parent) : QTableView(parent), Rows(new TItemsListModel(this)) {
  setModel(Rows);
  setEditTriggers(NoEditTriggers);
  setSelectionMode(SingleSelection);
  setSelectionBehavior(SelectRows);
  setShowGrid(true);
  setWordWrap(false);
  verticalHeader()->hide();
  horizontalHeader()->setSectionResizeMode(TItemsListModel::lcInfo, QHeaderView::Stretch);
  setColumnWidth(TItemsListModel::lcType, 100);
  // setModel creates the selection model, so this connection has to come after it.
  connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
          [this](const QItemSelection& selected, const QItemSelection&) { SelectionChanged(selected); });
}

void TItemsList::SetTexts(TItemText label, TItemText description) {
  Rows->SetTexts(std::move(label), std::move(description));
}

void TItemsList::SetCount(int count) {
  // Read before the count changes, because a model reset drops the selection. Going from 10 rows
  // to 8, row 5 is selected again, while row 9 is gone and leaves -1.
  const int selected = SelectedIndex();
  Rows->SetCount(count);
  if (selected >= 0 && selected < count && SelectedIndex() != selected) SelectSilently(selected);
}

int TItemsList::Count() const { return Rows->Count(); }

int TItemsList::SelectedIndex() const {
  const QModelIndexList rows = selectionModel()->selectedRows();
  return rows.isEmpty() ? -1 : rows.first().row();
}

void TItemsList::SetSelectedIndex(int index) {
  SelectSilently(index);
  if (index >= 0 && index < Count()) scrollTo(Rows->index(index, 0));
}

void TItemsList::SelectSilently(int index) {
  Silent = true;
  if (index >= 0 && index < Count())
    selectionModel()->setCurrentIndex(Rows->index(index, 0),
                                      QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  else
    selectionModel()->clearSelection();
  Silent = false;
}

void TItemsList::SelectionChanged(const QItemSelection& selected) {
  // Clearing a selection brings an empty set, which has no first index to report.
  if (Silent || selected.isEmpty()) return;
  emit ItemSelected(selected.indexes().first().row());
}
