#pragma once
// The element grid: the elements of one kind as cells, sixteen to a row, each with
// its state label. The row and column numbers are the table's header views, so they
// stay in place while the cells scroll; element i sits in row i div 16, column
// i mod 16 of the cells, and its number is the row header plus the column header.
//
// The grid is the editor's selection instrument: the cell under the cursor is the
// element shown in the editor frame, and the selected rectangle is the set of elements
// onto which an applied edit is copied. A press on a row or column header selects that
// whole row or column (the cursor stays where it was); a press, drag or keyboard move
// among the cells reports ItemClicked. The hint over a cell is its element's
// description, and follows the pointer from cell to cell.
//
// Choosing a cell through the accessibility interface acts as a click on it. For that
// the grid has a selection model of its own, so QTableWidget's item signals
// (currentItemChanged, itemSelectionChanged) are not raised: use ItemClicked.
#include <QRect>
#include <QTableWidget>
#include <string>
#include <vector>

#include "ui/views/itemcells.h"

class TItemsGrid : public QTableWidget {
  Q_OBJECT
public:
  explicit TItemsGrid(QWidget* parent = nullptr);

  // Sizes the grid for count elements, empties every cell and writes the headers:
  // rows 0, 16, 32 ..., columns +1 to +16. With a restart index (not -1) the rows
  // beyond it are numbered from 0 again. The selection is kept as far as it still fits.
  void PrepareGrid(int count, int restart = -1);
  // Label i goes into the cell of element i.
  void SetLabels(const std::vector<std::string>& labels);
  // Where the hint finds the description of the element of an index.
  void SetDescriptionSource(TItemText description);

  // The element under the cursor (0 when there is no cursor).
  int CurrentItemIndex() const;
  // The elements of the selected rectangle, row by row from the top, left to right.
  std::vector<int> SelectedItems() const;
  // The selected rectangle in cells (x column, y row); the cursor cell when nothing is
  // selected, a null rectangle when there is no cursor either.
  QRect Selection() const;
  bool SelectionSpans() const;
  // Makes the cell of element index the cursor and the whole selection, unless it
  // already is, and then reports it as a click would. The grid follows the list so.
  void SelectElement(int index);

  // The hint for a point of the cell area: the description of the element there, or
  // empty outside the cells.
  QString HintAt(const QPoint& viewportPos) const;
  // The hint of the cell last under the pointer.
  QString Hint() const { return CurrentHint; }

signals:
  // The cursor moved by mouse or keyboard, or a cell was pressed.
  void ItemClicked(bool spansSeveral);
  void ItemDoubleClicked(bool spansSeveral);
  // A row or a column was selected through its header.
  void HeaderPressed();

protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool viewportEvent(QEvent* event) override;
  void changeEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void SetUpHeaders();
  // Cells and headers as large as the widest texts in the grid's font need.
  void FitToFont();
  void WriteHeaders(int restart);
  void RestoreSelection(const QRect& selection, const QPoint& cursor);
  void SelectCells(int top, int left, int bottom, int right);
  // A press on the header's viewport at a point: the row or column there is selected.
  void HeaderPress(Qt::Orientation orientation, const QPoint& pos);
  void UpdateHint(const QString& hint, const QPoint& globalPos);

  TItemText Description;
  QString CurrentHint;
};
