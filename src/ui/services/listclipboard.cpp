/*
 * Turns a table model into tab-separated text and puts it on the clipboard.
 */
#include "ui/services/listclipboard.h"

#include <QAbstractItemModel>
#include <QClipboard>
#include <QGuiApplication>
#include <QStringList>

QString ListViewText(const QAbstractItemModel& model) {
  const int columns = model.columnCount();
  QStringList cells;
  for (int column = 0; column < columns; ++column) cells << model.headerData(column, Qt::Horizontal).toString();
  QString text = cells.join('\t') + "\r\n";
  for (int row = 0; row < model.rowCount(); ++row) {
    cells.clear();
    // data() without a role reads the display text. A model without rows still yields the caption
    // line.
    for (int column = 0; column < columns; ++column) cells << model.index(row, column).data().toString();
    text += cells.join('\t') + "\r\n";
  }
  return text;
}

void CopyListViewToClipboard(const QAbstractItemModel& model) {
  QGuiApplication::clipboard()->setText(ListViewText(model));
}
