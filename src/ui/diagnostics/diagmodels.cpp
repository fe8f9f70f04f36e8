/*
 * Supplies the rows of the report list and the trouble list on demand, building text and lamp
 * pictures from the live data each time a view asks. The views trust a cached row count that
 * changes only in Sync and Forget, while the data underneath can change at any time, so both data
 * methods must tolerate rows that no longer exist. Sync has to be called regularly for changes to
 * show.
 */
#include "ui/diagnostics/diagmodels.h"

#include <QPainter>

#include "diagnostics/tarvikdiag.h"
#include "model/tarvik.h"

namespace {

constexpr int LampSize = 16;
const char* const TroubleColumns[] = {"Модуль", "Код", "Номер", "Текст"};

}  // namespace

QPixmap LampPixmap(int picture) {
  static const QColor colours[] = {QColor(160, 160, 160), QColor(0, 200, 0), QColor(40, 100, 230),
                                   QColor(250, 210, 0), QColor(230, 0, 0)};
  QPixmap pixmap(LampSize, LampSize);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QColor(60, 60, 60));
  // A picture outside 0..4 is drawn grey, so it never indexes past the table.
  painter.setBrush(colours[picture >= 0 && picture <= 4 ? picture : 0]);
  painter.drawEllipse(QRectF(2, 2, LampSize - 4, LampSize - 4));
  return pixmap;
}

// An equal count still announces every cell as changed, because the model is not told which ones
// did. The reset on a differing count makes views drop their selection. An empty list has no last
// cell to name, so nothing is emitted.
void TTimedListModel::Sync() {
  const int wanted = DataRows();
  if (wanted != Rows) {
    beginResetModel();
    Rows = wanted;
    endResetModel();
  } else if (Rows > 0) {
    emit dataChanged(index(0, 0), index(Rows - 1, Columns - 1));
  }
}

void TTimedListModel::Forget() {
  beginResetModel();
  Rows = 0;
  endResetModel();
}

// The lines are kept by reference, so the caller's vector must outlive the model.
TReportModel::TReportModel(const std::vector<std::string>& lines, QObject* parent)
    : TTimedListModel(1, parent), Lines(lines) {}

QVariant TReportModel::data(const QModelIndex& cell, int role) const {
  if (!cell.isValid() || cell.row() >= int(Lines.size())) return {};
  const TReportLine line = SplitReportLine(Lines[size_t(cell.row())]);
  if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) return QString::fromStdString(line.Caption);
  if (role == Qt::DecorationRole) return LampPixmap(line.Indicator);
  return {};
}

QVariant TReportModel::headerData(int, Qt::Orientation orientation, int role) const {
  return orientation == Qt::Horizontal && role == Qt::DisplayRole ? QVariant("Параметр") : QVariant();
}

TTroublesModel::TTroublesModel(QObject* parent) : TTimedListModel(4, parent) {}

void TTroublesModel::SetPanel(TTarvik* panel) {
  Panel = panel;
  Forget();
}

int TTroublesModel::DataRows() const { return Panel ? Panel->Troubles.Count() : 0; }

QVariant TTroublesModel::data(const QModelIndex& cell, int role) const {
  if (!Panel || !cell.isValid() || (role != Qt::DisplayRole && role != Qt::AccessibleTextRole)) return {};
  // Null covers a list that has shrunk since the last Sync.
  const TTarvikTrouble* trouble = Panel->Troubles.Items(cell.row());
  if (!trouble) return {};
  const TTroubleRow row = TroubleRow(Panel->Modules, *trouble);
  const std::string* columns[] = {&row.Module, &row.Code, &row.Number, &row.Text};
  return QString::fromStdString(*columns[cell.column()]);
}

QVariant TTroublesModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section > 3) return {};
  return TroubleColumns[section];
}
