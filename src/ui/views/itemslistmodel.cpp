/*
 * Answers the view's questions from a stored count and two callbacks, which are called anew each
 * time a cell is asked for. No text is cached, so a changed element shows only when the view asks
 * again; SetTexts and SetCount prompt it with dataChanged or a reset.
 */
#include "ui/views/itemslistmodel.h"

#include <QGuiApplication>
#include <QPalette>
#include <algorithm>

void TItemsListModel::SetTexts(TItemText label, TItemText description) {
  Label = std::move(label);
  Description = std::move(description);
  if (Rows > 0) emit dataChanged(index(0, 0), index(Rows - 1, lcInfo));
}

void TItemsListModel::SetCount(int count) {
  count = std::max(count, 0);
  // With an equal count the existing indexes stay valid, so the view keeps its selection, which a
  // reset would drop.
  if (count == Rows) {
    if (Rows > 0) emit dataChanged(index(0, 0), index(Rows - 1, lcInfo));
    return;
  }
  beginResetModel();
  Rows = count;
  endResetModel();
}

// A valid parent is a cell, and cells of a flat table have no children.
int TItemsListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : Rows; }

int TItemsListModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 3; }

std::string TItemsListModel::Text(const TItemText& source, int row) const { return source ? source(row) : ""; }

QVariant TItemsListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= Rows) return {};
  const int row = index.row();
  if (role == Qt::DisplayRole) {
    switch (index.column()) {
      case lcNumber: return QString::number(row + 1);
      case lcType: return QString::fromStdString(Text(Label, row));
      case lcInfo: return FlatText(Text(Description, row));
    }
  }
  // The number column returns no background and keeps what the view paints; the other two start
  // from the palette's base colour.
  if (role == Qt::BackgroundRole && index.column() != lcNumber) {
    const QColor window = QGuiApplication::palette().color(QPalette::Base);
    return index.column() == lcType ? LabelColour(Text(Label, row), window) : window;
  }
  return {};
}

QVariant TItemsListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  static const char* const captions[] = {"№", "Тип", "Информация"};
  return section >= 0 && section < 3 ? QString::fromUtf8(captions[section]) : QVariant();
}

// Leaving out ItemIsEditable keeps the cells read-only whatever the view's edit triggers are.
Qt::ItemFlags TItemsListModel::flags(const QModelIndex& index) const {
  return index.isValid() ? Qt::ItemIsSelectable | Qt::ItemIsEnabled : Qt::NoItemFlags;
}
