#pragma once
// The element list: one read-only row per element of the shown kind, with its number,
// label and one-line description, produced on demand. Selecting a row (mouse or
// keyboard) reports the element's index; setting the selection from outside does not.
#include <QTableView>

#include "ui/views/itemcells.h"

class TItemsListModel;

class TItemsList : public QTableView {
  Q_OBJECT
public:
  explicit TItemsList(QWidget* parent = nullptr);

  void SetTexts(TItemText label, TItemText description);
  // Sets the number of rows and repaints them; the selected row is kept while it exists.
  void SetCount(int count);
  int Count() const;
  // The selected row, or -1.
  int SelectedIndex() const;
  // Selects and shows that row, or clears the selection for an index out of range.
  void SetSelectedIndex(int index);

signals:
  void ItemSelected(int index);

private:
  void SelectSilently(int index);
  void SelectionChanged(const QItemSelection& selected);

  TItemsListModel* Rows;
  bool Silent = false;
};
