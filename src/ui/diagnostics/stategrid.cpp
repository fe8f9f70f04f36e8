/*
 * Shows element states as a table of short codes, where one code table per grid kind supplies the
 * fill, the hint text and the widths to fit. A state arrives through SetState, which stores the
 * code and announces just that cell; the view then asks data for text, colour and font. Prepare
 * must set the element count first, since states outside it are dropped. The view adds font
 * fitting and immediate hints on top of the model.
 */
#include "ui/diagnostics/stategrid.h"

#include <QColor>
#include <QFontInfo>
#include <QFontMetrics>
#include <QHeaderView>
#include <QMouseEvent>
#include <QStyle>
#include <QToolTip>
#include <algorithm>
#include <cmath>

namespace {

constexpr int PerRow = 16;

const QColor SkyBlue(166, 202, 240), Lime(0, 255, 0), Green(0, 128, 0), Yellow(255, 255, 0), Red(255, 0, 0),
    Gold(255, 216, 0), Orange(255, 128, 0), Grey(128, 128, 128);

// A default QColor is invalid, which is how rows written with {} ask for the window colour.
struct TCodeRow {
  const char* Code;
  QColor Fill;  // invalid: the window colour
  const char* Meaning;
};

// The empty code matches the cells as Prepare leaves them, so an element not yet reported has a
// meaning in its hint. The table is static, which keeps the row pointers returned by FindCode
// valid.
const std::vector<TCodeRow>& WireCodes() {
  static const std::vector<TCodeRow> rows = {
      {"", {}, "Не определен"},
      {"-", SkyBlue, "Не используется"},
      {"НОРМ", Lime, "Норма, не на охране"},
      {"ДЕЖ", Lime, "Норма, в дежурном режиме"},
      {"ОХР", Green, "Норма, на охране"},
      {"ОТКЛ", SkyBlue, "Отключен"},
      {"КЗ", Yellow, "Короткое замыкание"},
      {"ОБР", Yellow, "Обрыв"},
      {"АВАР", Yellow, "Авария, неисправность шлейфа"},
      {"ТРЕВ", Red, "Тревога"},
      {"ВНИМ", Red, "Внимание"},
      {"ДАТЧ", Gold, "Сработка датчика"},
      {"П.ТР.", Orange, "Норма, память тревог"},
      {"П./С.", Grey, "Идет процесс постановки / снятия"},
      {"ЗАН", {}, "Занят операцией постановки / снятия"},
  };
  return rows;
}

const std::vector<TCodeRow>& OutputCodes() {
  static const std::vector<TCodeRow> rows = {
      {"", {}, "Не определено"}, {"-", SkyBlue, "Отключено"}, {"ВКЛ", Red, "Включено"}};
  return rows;
}

const std::vector<TCodeRow>& ZoneCodes() {
  static const std::vector<TCodeRow> rows = {
      {"", {}, "Не определена"},
      {"-", SkyBlue, "Не используется"},
      {"Р.РАБ", Red, "Работает в ручном режиме"},
      {"А.РАБ", Red, "Работает в автоматическом режиме"},
      {"Р.НОРМ", Lime, "Норма в ручном режиме"},
      {"А.НОРМ", Lime, "Норма в автоматическом режиме"},
  };
  return rows;
}

// Relays and sounders share the output table through the default case; only their titles differ.
const std::vector<TCodeRow>& CodesOf(TStateGridKind kind) {
  switch (kind) {
    case sgkWires: return WireCodes();
    case sgkZones: return ZoneCodes();
    default: return OutputCodes();
  }
}

// Null for a code not in the table: the cell still shows its text, but without a fill, and its
// hint is the title alone.
const TCodeRow* FindCode(TStateGridKind kind, const QString& code) {
  for (const TCodeRow& row : CodesOf(kind))
    if (code == QString::fromUtf8(row.Code)) return &row;
  return nullptr;
}

const char* Title(TStateGridKind kind) {
  switch (kind) {
    case sgkWires: return "Шлейф №";
    case sgkOutputs: return "Реле №";
    case sgkSounders: return "Выносное СЗО №";
    default: return "Зона оповещения №";
  }
}

// The width a code needs in a cell: its text (rounded up, and a pixel to spare), the
// item view's text margins on both sides and the grid line.
int CodeWidth(const QWidget& view, const QFont& font, TStateGridKind kind) {
  // Fractional metrics are used so that rounding happens once, upwards. With a widest code of 40.3
  // pixels and a style margin of 2, the result is 41 + 1 + 2 * 3 + 1 = 49.
  const QFontMetricsF metrics(font);
  qreal widest = 0;
  for (const TCodeRow& row : CodesOf(kind))
    widest = std::max(widest, metrics.horizontalAdvance(QString::fromUtf8(row.Code)));
  const int margin = view.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &view) + 1;
  return int(std::ceil(widest)) + 1 + 2 * margin + 1;
}

}  // namespace

QColor StateFill(TStateGridKind kind, const QString& code) {
  const TCodeRow* row = FindCode(kind, code);
  return row ? row->Fill : QColor();
}

TStateGridModel::TStateGridModel(TStateGridKind kind, bool marksRows, QObject* parent)
    : QAbstractTableModel(parent), Kind(kind), MarksRows(marksRows) {}

// A count of 5 gives one row of five columns; 40 gives three rows of 16, the last with eight
// elements. A negative count gives an empty grid.
void TStateGridModel::Prepare(int count) {
  beginResetModel();
  Count = std::max(count, 0);
  Columns = std::min(Count, PerRow);
  Cells.assign(size_t(Count), QString());
  MarkedRow = -1;
  endResetModel();
}

int TStateGridModel::rowCount(const QModelIndex& parent) const {
  // Division rounded up: 40 elements give (40 + 15) / 16 = 3 rows.
  return parent.isValid() || Columns == 0 ? 0 : (Count + PerRow - 1) / PerRow;
}

int TStateGridModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : Columns; }

// The last row may have cells with no element behind them. With 40 elements, row 2 column 7 is
// index 39, while column 8 would be 40 and gives -1.
int TStateGridModel::IndexAt(const QModelIndex& cell) const {
  if (!cell.isValid()) return -1;
  const int index = cell.row() * PerRow + cell.column();
  return index < Count ? index : -1;
}

void TStateGridModel::SetState(int index, const QString& code) {
  if (index < 0 || index >= Count) return;
  const int row = index / PerRow;
  // Done before the comparison of codes, so a report that repeats the same code still moves the
  // mark. MarkedRow is set before the signals, because views read the header text again in
  // response.
  if (MarksRows && row != MarkedRow) {
    const int previous = MarkedRow;
    MarkedRow = row;
    if (previous >= 0) emit headerDataChanged(Qt::Vertical, previous, previous);
    emit headerDataChanged(Qt::Vertical, row, row);
  }
  QString& cell = Cells[size_t(index)];
  if (cell == code) return;
  cell = code;
  // The parameter hides the model's index method, hence the explicit this.
  const QModelIndex changed = this->index(row, index % PerRow);
  emit dataChanged(changed, changed, {Qt::DisplayRole, Qt::BackgroundRole, Qt::ToolTipRole});
}

QString TStateGridModel::State(int index) const {
  return index >= 0 && index < Count ? Cells[size_t(index)] : QString();
}

QString TStateGridModel::Hint(int index) const {
  if (index < 0 || index >= Count) return {};
  const QString title = QString::fromUtf8(Title(Kind)) + QString::number(index + 1);
  const TCodeRow* row = FindCode(Kind, Cells[size_t(index)]);
  return row ? title + "\n\n" + QString::fromUtf8(row->Meaning) : title;
}

QVariant TStateGridModel::data(const QModelIndex& cell, int role) const {
  const int index = IndexAt(cell);
  if (index < 0) return {};
  switch (role) {
    case Qt::DisplayRole: return Cells[size_t(index)];
    case Qt::TextAlignmentRole: return int(Qt::AlignCenter);
    case Qt::ToolTipRole: return Hint(index);
    case Qt::BackgroundRole: {
      const QColor fill = StateFill(Kind, Cells[size_t(index)]);
      // An empty value rather than an invalid colour leaves the background to the view.
      return fill.isValid() ? QVariant(fill) : QVariant();
    }
    case Qt::AccessibleTextRole: return Hint(index);
    case Qt::FontRole: return CellFont;
    default: return {};
  }
}

void TStateGridModel::SetCellFont(const QFont& font) {
  CellFont = font;
  // An empty grid has no first or last cell to name in the signal.
  if (Count > 0) emit dataChanged(index(0, 0), index(rowCount() - 1, Columns - 1), {Qt::FontRole});
}

QVariant TStateGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole) return {};
  // Row and column heads add up to the element's number: row 1 is headed 16, so its "+1" column is
  // element 17, the number the hint shows.
  if (orientation == Qt::Horizontal) return "+" + QString::number(section + 1);
  const QString head = QString::number(section * PerRow);
  return section == MarkedRow ? head + " >" : head;
}

TStateGrid::TStateGrid(const char* name, TStateGridKind kind, bool marksRows, QWidget* parent)
    : QTableView(parent), Cells(new TStateGridModel(kind, marksRows, this)), Kind(kind) {
  setObjectName(name);
  setModel(Cells);
  setEditTriggers(NoEditTriggers);
  // Without tracking, move events would arrive only while a button is held, and the hints would
  // not follow the pointer.
  setMouseTracking(true);
  for (QHeaderView* header : {horizontalHeader(), verticalHeader()}) {
    header->setSectionResizeMode(QHeaderView::Fixed);
    header->setHighlightSections(false);
  }
  verticalHeader()->setDefaultSectionSize(CellHeight);
  verticalHeader()->setMinimumWidth(CellWidth);
  verticalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  FitCodes();
}

// Starts from the resolved pixel size, as the font may be set in points. The size goes down a
// pixel at a time until the widest code fits CellWidth or MinCodePixels is reached; whatever is
// still too wide then widens the columns.
void TStateGrid::FitCodes() {
  QFont codes = font();
  int pixels = QFontInfo(codes).pixelSize();
  codes.setPixelSize(pixels);
  while (pixels > MinCodePixels && CodeWidth(*this, codes, Kind) > CellWidth) codes.setPixelSize(--pixels);
  // The font goes to the model, not to the widget, so this does not cause another FontChange and a
  // loop through changeEvent.
  Cells->SetCellFont(codes);
  horizontalHeader()->setDefaultSectionSize(std::max(int(CellWidth), CodeWidth(*this, codes, Kind)));
}

// The window's font reaches the grid when the grid joins it.
void TStateGrid::changeEvent(QEvent* event) {
  QTableView::changeEvent(event);
  if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) FitCodes();
}

void TStateGrid::mouseMoveEvent(QMouseEvent* event) {
  QTableView::mouseMoveEvent(event);
  const QPoint at = event->position().toPoint();
  const int index = Cells->IndexAt(indexAt(at));
  // Moves within one cell end here, so the hint is not shown again at every pixel. Outside the
  // elements the index is -1, which hides it.
  if (index == HintedIndex) return;
  HintedIndex = index;
  if (index < 0)
    QToolTip::hideText();
  else
    QToolTip::showText(event->globalPosition().toPoint(), Cells->Hint(index), viewport(),
                       visualRect(indexAt(at)));
}

// The hint leaves with the pointer (it also hides when the pointer leaves its cell).
bool TStateGrid::viewportEvent(QEvent* event) {
  // Forgetting the cell lets the hint appear again when the pointer returns to the same one.
  if (event->type() == QEvent::Leave) HintedIndex = -1;
  return QTableView::viewportEvent(event);
}
