#pragma once
// Paints a cell of the element grid: the whole cell in the colour of its label, or in
// the highlight colours when selected, with the label centred on it.
#include <QStyledItemDelegate>

class TItemsGridDelegate : public QStyledItemDelegate {
public:
  using QStyledItemDelegate::QStyledItemDelegate;

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
