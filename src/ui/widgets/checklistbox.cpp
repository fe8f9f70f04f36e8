/*
 * Gets its columns from the grid of a wrapping list view, whose cell width is the viewport's width
 * divided by the column count. UpdateGrid works this out on construction and again after each
 * resize.
 */
#include "ui/widgets/checklistbox.h"

#include <QResizeEvent>
#include <algorithm>

TCheckListBox::TCheckListBox(int columns, int itemHeight, QWidget* parent)
    : QListWidget(parent), Columns(std::max(columns, 1)), ItemHeight(itemHeight) {
  setFlow(QListView::TopToBottom);
  setWrapping(true);
  setResizeMode(QListView::Adjust);
  setUniformItemSizes(true);
  UpdateGrid();
}

void TCheckListBox::AddItem(const QString& text, bool checked) {
  auto* item = new QListWidgetItem(text, this);
  item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
  item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

bool TCheckListBox::Checked(int row) const {
  // item returns null for a row out of range, which reads as unchecked here and is ignored by
  // SetChecked.
  const QListWidgetItem* it = item(row);
  return it && it->checkState() == Qt::Checked;
}

void TCheckListBox::SetChecked(int row, bool on) {
  if (QListWidgetItem* it = item(row)) it->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}

void TCheckListBox::SetAllChecked(bool on) {
  for (int row = 0; row < count(); ++row) SetChecked(row, on);
}

void TCheckListBox::SetItemsEnabled(bool on) {
  for (int row = 0; row < count(); ++row) {
    QListWidgetItem* it = item(row);
    it->setFlags(on ? it->flags() | Qt::ItemIsEnabled : it->flags() & ~Qt::ItemIsEnabled);
  }
  if (!on) clearSelection();
}

void TCheckListBox::resizeEvent(QResizeEvent* event) {
  QListWidget::resizeEvent(event);
  UpdateGrid();
}

void TCheckListBox::UpdateGrid() {
  // Division rounds down, so 3 columns in 200 pixels are 66 wide each and all fit. Columns is at
  // least 1, and the width never drops to 0.
  const QSize grid(std::max(viewport()->width() / Columns, 1), ItemHeight);
  if (gridSize() != grid) setGridSize(grid);
}
