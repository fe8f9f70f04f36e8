/*
 * Serves the journal's rows to a Qt view without copying them. The row count the view sees is a
 * snapshot that SyncRowCount takes from the window's list, so the owner has to call it after
 * changing the list, while data reads the list itself when a cell is asked for. The referenced
 * list must outlive the model.
 */
#include "ui/journal/journalmodel.h"

#include <QBrush>
#include <QColor>

namespace {

// Returns a reference into item, so it is valid only as long as the item; a column other than the
// first four gives the event text.
const std::string& CellText(const TEventItem& item, int column) {
  switch (column) {
    case TJournalModel::jcDate: return item.DateText;
    case TJournalModel::jcTime: return item.TimeText;
    case TJournalModel::jcModule: return item.ModuleText;
    case TJournalModel::jcType: return item.TypeText;
    default: return item.EventText;
  }
}

}  // namespace

TJournalModel::TJournalModel(const TEventItemList& rows, QObject* parent) : QAbstractTableModel(parent), Items(rows) {}

void TJournalModel::SyncRowCount() {
  const int count = int(Items.size());
  // A reset makes the view drop its selection, so it is kept for a changed count: 5 rows becoming
  // 7 reset, 5 replaced by 5 others only repaint, and 0 staying 0 signals nothing.
  if (count != Rows) {
    beginResetModel();
    Rows = count;
    endResetModel();
  } else if (Rows > 0) {
    emit dataChanged(index(0, 0), index(Rows - 1, jcCount - 1));
  }
}

int TJournalModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : Rows; }

int TJournalModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : jcCount; }

QVariant TJournalModel::data(const QModelIndex& index, int role) const {
  // A row past the list (rebuilt since the last count) shows nothing.
  if (!index.isValid() || index.row() >= int(Items.size())) return {};
  const TEventItem& item = ViewItem(Items, index.row());
  if (role == Qt::DisplayRole) return QString::fromStdString(CellText(item, index.column()));
  if (role == Qt::BackgroundRole) {
    // A type without a colour falls through to the empty variant, which leaves the view's default
    // background.
    if (const auto colour = EventTypeColour(item.TypeText)) return QBrush(QColor(colour->R, colour->G, colour->B));
  }
  return {};
}

QVariant TJournalModel::headerData(int section, Qt::Orientation orientation, int role) const {
  static const char* const captions[jcCount] = {"Дата", "Время", "Модуль", "Тип", "Событие"};
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= jcCount) return {};
  return QString::fromUtf8(captions[section]);
}

Qt::ItemFlags TJournalModel::flags(const QModelIndex& index) const {
  return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}
