/*
 * Turns list items into table rows by sequence number rather than by position. FirstShown and Rows
 * hold what the view has been told, and after construction Sync alone moves them, so a row keeps
 * its frame while the list grows or drops frames underneath.
 */
#include "ui/canlog/canlogmodel.h"

#include <QBrush>
#include <QColor>

TCanLogModel::TCanLogModel(const TCanLogItemList& items, QObject* parent)
    : QAbstractTableModel(parent), Items(items), FirstShown(items.FirstSequence()) {}

void TCanLogModel::Sync() {
  const uint64_t first = Items.FirstSequence();
  // With FirstShown 100, Rows 50 and a list now starting at 130, rows 0 to 29 go and 20 stay. The
  // cap at Rows covers a list that has moved past every known row.
  const int dropped = int(std::min<uint64_t>(first - FirstShown, uint64_t(Rows)));
  if (dropped > 0) {
    beginRemoveRows({}, 0, dropped - 1);
    Rows -= dropped;
    endRemoveRows();
  }
  FirstShown = first;
  const int count = int(Items.Count());
  if (count > Rows) {
    // Rows changes between the begin and end calls, as Qt requires for the view to follow the
    // model.
    beginInsertRows({}, Rows, count - 1);
    Rows = count;
    endInsertRows();
  }
}

int TCanLogModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : Rows; }

int TCanLogModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : CanLogColumnCount; }

QVariant TCanLogModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  // A row the list has dropped since the last Sync shows nothing until it is removed.
  const TCanLogItem* item = Items.BySequence(FirstShown + uint64_t(index.row()));
  if (!item) return {};
  if (role == Qt::DisplayRole) return QString::fromStdString(CanLogText(*item, index.column()));
  if (role == Qt::BackgroundRole) {
    if (const auto colour = CommandColour(item->Id)) return QBrush(QColor(colour->R, colour->G, colour->B));
  }
  return {};
}

QVariant TCanLogModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  return QString::fromUtf8(CanLogCaption(section));
}

Qt::ItemFlags TCanLogModel::flags(const QModelIndex& index) const {
  return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}
