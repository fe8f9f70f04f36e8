/*
 * Paints one cell by filling its rectangle and centring the display text on it; unless the cell is
 * selected, LabelColour derives the background from that text.
 */
#include "ui/views/itemsgriddelegate.h"

#include <QPainter>

#include "ui/views/itemcells.h"

void TItemsGridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  const QString text = index.data(Qt::DisplayRole).toString();
  const bool selected = option.state.testFlag(QStyle::State_Selected);
  const QPalette& palette = option.palette;
  const QColor background =
      selected ? palette.color(QPalette::Highlight) : LabelColour(text.toStdString(), palette.color(QPalette::Base));
  // The pen and font set below are undone by restore, as the view uses the same painter for the
  // next cell.
  painter->save();
  painter->fillRect(option.rect, background);
  painter->setPen(palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
  painter->setFont(option.font);
  painter->drawText(option.rect, Qt::AlignCenter, text);
  painter->restore();
}
