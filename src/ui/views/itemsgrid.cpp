/*
 * Shows elements as table cells and reports by signals when the user picks one. PrepareGrid has to
 * create the cells before SetLabels can fill them. The press, move and key handlers let
 * QTableWidget update cursor and selection first and emit afterwards; header presses arrive
 * through an event filter, and accessibility choices through a selection model of the grid's own.
 * Selection() reduces whatever is selected to one rectangle, on which SelectedItems,
 * SelectionSpans and the restoring after a resize rely. The tooltip and mouse handlers share
 * CurrentHint.
 */
#include "ui/views/itemsgrid.h"

#include <QHeaderView>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QToolTip>
#include <algorithm>
#include <functional>

#include "ui/views/itemsgriddelegate.h"

namespace {

constexpr int CellsPerRow = 16;
// The narrowest cells; a larger font widens them to its widest texts.
constexpr int MinColumnWidth = 55;
constexpr int MinRowHeight = 20;
constexpr int TextPadding = 8;
// The widest label (a guard wire of zone 256) and the widest header numbers.
const char* const WidestLabel = "Охр24 [256]";
const char* const WidestColumnHeader = "+16";
// With 256 elements there are 16 rows, and the last one is numbered 15 * 16 = 240.
const char* const WidestRowHeader = "240";

int WidthOf(const QFont& font, const char* text) {
  return QFontMetrics(font).horizontalAdvance(QString::fromUtf8(text)) + TextPadding;
}

// The grid's selection. The accessibility interface chooses a cell by adding it alone
// to the selection (select with the plain Select flag); the grid's own selecting and
// the mouse and keys go through whole selections or other flags. Such a choice is
// handed to the grid, which treats it as a click on the cell.
class TGridSelection : public QItemSelectionModel {
public:
  TGridSelection(QAbstractItemModel* model, std::function<void(const QModelIndex&)> chosen)
      : QItemSelectionModel(model), Chosen(std::move(chosen)) {}
  using QItemSelectionModel::select;
  void select(const QModelIndex& index, SelectionFlags command) override {
    // The test is for exactly Select. ClearAndSelect carries another flag and passes through,
    // which keeps the selecting done inside Chosen from coming back here without end.
    if (command == QItemSelectionModel::Select && index.isValid()) {
      Chosen(index);
      return;
    }
    QItemSelectionModel::select(index, command);
  }

private:
  std::function<void(const QModelIndex&)> Chosen;
};

// A position past the end moves to the last one: 9 of 4 rows becomes 3. A count of 0 gives 0,
// because std::clamp needs an upper bound not below the lower.
int Clamp(int value, int count) { return std::clamp(value, 0, std::max(count - 1, 0)); }

}  // namespace

TItemsGrid::TItemsGrid(QWidget* parent) : QTableWidget(parent) {
  setItemDelegate(new TItemsGridDelegate(this));
  setEditTriggers(NoEditTriggers);
  setSelectionMode(ContiguousSelection);
  setSelectionBehavior(SelectItems);
  setShowGrid(true);
  setWordWrap(false);
  setCornerButtonEnabled(false);
  // Without tracking, moves arrive only while a button is held, and the hint could not follow the
  // pointer.
  setMouseTracking(true);
  // setSelectionModel does not delete the model it replaces, so the old one is remembered here and
  // deleted once the new one is in place.
  QItemSelectionModel* own = selectionModel();
  setSelectionModel(new TGridSelection(model(), [this](const QModelIndex& cell) {
    setCurrentCell(cell.row(), cell.column(), QItemSelectionModel::ClearAndSelect);
    emit ItemClicked(false);
  }));
  delete own;
  SetUpHeaders();
}

void TItemsGrid::SetUpHeaders() {
  for (QHeaderView* header : {horizontalHeader(), verticalHeader()}) {
    // Lifts the style's own minimum, which could otherwise override the sizes chosen in FitToFont.
    header->setMinimumSectionSize(1);
    header->setSectionResizeMode(QHeaderView::Fixed);
    header->setDefaultAlignment(Qt::AlignCenter);
    header->setHighlightSections(false);
    // Presses are handled here rather than by the table's own row and column selection.
    header->setSectionsClickable(false);
    // A header is a scroll area and receives its mouse events on its viewport, so the filter goes
    // there.
    header->viewport()->installEventFilter(this);
    header->viewport()->setMouseTracking(true);
  }
  FitToFont();
}

void TItemsGrid::FitToFont() {
  const QFont headers = horizontalHeader()->font();
  const int column = std::max({MinColumnWidth, WidthOf(font(), WidestLabel), WidthOf(headers, WidestColumnHeader)});
  const int row = std::max({MinRowHeight, QFontMetrics(font()).height() + 4, QFontMetrics(headers).height() + 4});
  horizontalHeader()->setDefaultSectionSize(column);
  horizontalHeader()->setFixedHeight(row);
  verticalHeader()->setDefaultSectionSize(row);
  verticalHeader()->setFixedWidth(std::max(MinColumnWidth, WidthOf(verticalHeader()->font(), WidestRowHeader)));
}

void TItemsGrid::changeEvent(QEvent* event) {
  QTableWidget::changeEvent(event);
  if (event->type() == QEvent::FontChange) FitToFont();
}

void TItemsGrid::PrepareGrid(int count, int restart) {
  // Taken before the resize, which can drop selected cells and the cursor. In both values x is the
  // column and y the row.
  const QRect selection = Selection();
  const QPoint cursor(currentColumn(), currentRow());
  count = std::max(count, 0);
  // Up to 16 elements share one row with just as many columns: 10 gives 1 by 10, and 256 gives 16
  // by 16. A count of 0 leaves one row without columns.
  setRowCount(count <= CellsPerRow ? 1 : count / CellsPerRow);
  setColumnCount(count <= CellsPerRow ? count : CellsPerRow);
  for (int row = 0; row < rowCount(); ++row)
    for (int column = 0; column < columnCount(); ++column) {
      auto* cell = new QTableWidgetItem;
      cell->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
      // The table owns its items and deletes the one previously in this place.
      setItem(row, column, cell);
    }
  WriteHeaders(restart);
  RestoreSelection(selection, cursor);
}

void TItemsGrid::WriteHeaders(int restart) {
  QStringList rows, columns;
  for (int row = 1; row <= rowCount(); ++row) {
    const int first = (row - 1) * CellsPerRow;
    // row counts from 1, so row * CellsPerRow is the first element after this row. With restart 32
    // the rows read 0, 16, 0, 16 and so on; -1 never restarts.
    rows << QString::number(restart >= 0 && restart < row * CellsPerRow ? first - restart : first);
  }
  for (int column = 1; column <= columnCount(); ++column) columns << "+" + QString::number(column);
  setVerticalHeaderLabels(rows);
  setHorizontalHeaderLabels(columns);
}

void TItemsGrid::RestoreSelection(const QRect& selection, const QPoint& cursor) {
  if (rowCount() == 0 || columnCount() == 0) return;
  const bool had = !selection.isNull() && cursor.x() >= 0 && cursor.y() >= 0;
  const int rows = rowCount(), columns = columnCount();
  // The cursor goes first because setting it also changes the selection; done after SelectCells,
  // it would wipe out the restored rectangle.
  setCurrentCell(had ? Clamp(cursor.y(), rows) : 0, had ? Clamp(cursor.x(), columns) : 0);
  if (had)
    SelectCells(Clamp(selection.top(), rows), Clamp(selection.left(), columns), Clamp(selection.bottom(), rows),
                Clamp(selection.right(), columns));
}

void TItemsGrid::SetLabels(const std::vector<std::string>& labels) {
  // Label 17 goes to row 1, column 1. Labels without a cell are skipped, and cells without a label
  // keep their text.
  for (int i = 0; i < int(labels.size()); ++i)
    if (QTableWidgetItem* cell = item(i / CellsPerRow, i % CellsPerRow))
      cell->setText(QString::fromStdString(labels[size_t(i)]));
}

void TItemsGrid::SetDescriptionSource(TItemText description) { Description = std::move(description); }

int TItemsGrid::CurrentItemIndex() const {
  const QModelIndex cursor = currentIndex();
  // columnCount() is below 16 only when there is a single row, so this reverses the division in
  // SetLabels for any grid size.
  return cursor.isValid() ? cursor.row() * columnCount() + cursor.column() : 0;
}

std::vector<int> TItemsGrid::SelectedItems() const {
  std::vector<int> items;
  const QRect selection = Selection();
  if (selection.isNull()) return items;
  // Both bounds are inclusive: rows 1 to 2 and columns 2 to 3 give 18, 19, 34, 35 in a full-width
  // grid.
  for (int row = selection.top(); row <= selection.bottom(); ++row)
    for (int column = selection.left(); column <= selection.right(); ++column)
      items.push_back(row * columnCount() + column);
  return items;
}

QRect TItemsGrid::Selection() const {
  QRect rect;
  // The union is the bounding rectangle of all ranges. A QRect made from two corners includes
  // both, so bottom() and right() are the last row and column.
  for (const QItemSelectionRange& range : selectionModel()->selection())
    rect |= QRect(QPoint(range.left(), range.top()), QPoint(range.right(), range.bottom()));
  if (rect.isNull() && currentIndex().isValid()) rect = QRect(currentColumn(), currentRow(), 1, 1);
  return rect;
}

bool TItemsGrid::SelectionSpans() const {
  const QRect selection = Selection();
  return selection.width() > 1 || selection.height() > 1;
}

void TItemsGrid::SelectElement(int index) {
  const int row = index / CellsPerRow, column = index % CellsPerRow;
  if (index < 0 || row >= rowCount() || column >= columnCount()) return;
  const QRect cell(column, row, 1, 1);
  // Choosing the same cell again emits nothing, so views that follow each other do not keep
  // answering. A wider selection around this cell does not match and is reduced to it.
  if (Selection() == cell && currentRow() == row && currentColumn() == column) return;
  setCurrentCell(row, column, QItemSelectionModel::ClearAndSelect);
  emit ItemClicked(false);
}

void TItemsGrid::SelectCells(int top, int left, int bottom, int right) {
  // Changes the selection only; the cursor stays where it is.
  const QItemSelection cells(model()->index(top, left), model()->index(bottom, right));
  selectionModel()->select(cells, QItemSelectionModel::ClearAndSelect);
}

void TItemsGrid::HeaderPress(Qt::Orientation orientation, const QPoint& pos) {
  if (orientation == Qt::Horizontal) {
    const int column = horizontalHeader()->logicalIndexAt(pos);
    // logicalIndexAt gives -1 past the last section, and such a press selects nothing.
    if (column < 0 || rowCount() == 0) return;
    SelectCells(0, column, rowCount() - 1, column);
  } else {
    const int row = verticalHeader()->logicalIndexAt(pos);
    if (row < 0 || columnCount() == 0) return;
    SelectCells(row, 0, row, columnCount() - 1);
  }
  emit HeaderPressed();
}

QString TItemsGrid::HintAt(const QPoint& viewportPos) const {
  const QModelIndex cell = indexAt(viewportPos);
  if (!cell.isValid() || !Description) return {};
  return HintText(Description(cell.row() * columnCount() + cell.column()));
}

void TItemsGrid::UpdateHint(const QString& hint, const QPoint& globalPos) {
  if (hint == CurrentHint) return;
  CurrentHint = hint;
  // CurrentHint is already updated, but a tip is only changed here, never opened; the ToolTip
  // event in viewportEvent opens it.
  if (!QToolTip::isVisible()) return;
  if (hint.isEmpty())
    QToolTip::hideText();
  else
    QToolTip::showText(globalPos, hint, viewport());
}

void TItemsGrid::mousePressEvent(QMouseEvent* event) {
  // Outside the cells, and with other buttons, a press changes nothing.
  if (event->button() != Qt::LeftButton || !indexAt(event->position().toPoint()).isValid()) return;
  QTableWidget::mousePressEvent(event);
  emit ItemClicked(SelectionSpans());
}

void TItemsGrid::mouseMoveEvent(QMouseEvent* event) {
  const QModelIndex before = currentIndex();
  QTableWidget::mouseMoveEvent(event);
  // A drag reports once for each new cell, not for each pixel moved.
  if (event->buttons().testFlag(Qt::LeftButton) && currentIndex() != before) emit ItemClicked(SelectionSpans());
  UpdateHint(HintAt(event->position().toPoint()), event->globalPosition().toPoint());
}

void TItemsGrid::mouseDoubleClickEvent(QMouseEvent* event) {
  // The base handler is not called, so QTableWidget's own double-click signals are not raised.
  if (event->button() == Qt::LeftButton && indexAt(event->position().toPoint()).isValid())
    emit ItemDoubleClicked(SelectionSpans());
}

void TItemsGrid::keyPressEvent(QKeyEvent* event) {
  const QModelIndex before = currentIndex();
  QTableWidget::keyPressEvent(event);
  // Keys that leave the cursor in place report nothing.
  if (currentIndex() != before) emit ItemClicked(SelectionSpans());
}

bool TItemsGrid::viewportEvent(QEvent* event) {
  if (event->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(event);
    CurrentHint = HintAt(help->pos());
    if (CurrentHint.isEmpty())
      QToolTip::hideText();
    else
      QToolTip::showText(help->globalPos(), CurrentHint, viewport());
    // Handled here in full, so the base class does not look for a tooltip of the item.
    return true;
  }
  // An empty hint hides the tip, so the position passed with it is not used.
  if (event->type() == QEvent::Leave) UpdateHint({}, {});
  return QTableWidget::viewportEvent(event);
}

bool TItemsGrid::eventFilter(QObject* watched, QEvent* event) {
  const bool columns = watched == horizontalHeader()->viewport();
  // Other watched objects belong to the base class, which relies on event filters of its own.
  if (!columns && watched != verticalHeader()->viewport()) return QTableWidget::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::MouseButtonPress:
    // Qt sends a double click in place of the second press, so without this case a quick second
    // press on a header would be lost.
    case QEvent::MouseButtonDblClick: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      if (mouse->button() == Qt::LeftButton)
        HeaderPress(columns ? Qt::Horizontal : Qt::Vertical, mouse->position().toPoint());
      return true;
    }
    case QEvent::MouseMove:
      UpdateHint({}, {});
      // The header still gets the move; only the cell's hint is cleared.
      return false;
    case QEvent::ToolTip:
      QToolTip::hideText();
      return true;
    default: return false;
  }
}
