#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "model/tarvikfire.h"
#include "model/tarvikguard.h"
#include "model/tarvikitems.h"
#include "ui/views/itemsgrid.h"
#include "ui/views/itemslist.h"

namespace {

// The tests dereference the result of Find without a check, so they rely on the elements being
// there once NewConfiguration has run.
template <class T>
std::unique_ptr<T> NewPanel() {
  auto panel = std::make_unique<T>();
  panel->NewConfiguration();
  return panel;
}

// What the main window does when a kind is chosen: size, label and describe the cells.
void ShowKind(TItemsGrid& grid, TTarvik& panel, int code) {
  grid.PrepareGrid(ElementCount(panel.Variant, code), RowRestart(panel.Variant, code));
  // Must come before CellLabels, because a zone's label includes its number of wires: the hint
  // test expects "3 БП" for a zone with three.
  if (code == ekZones) CountZoneWires(panel);
  grid.SetLabels(CellLabels(panel, code));
  // The panel is captured by reference and read when a hint is asked for, so it must outlive the
  // grid's use of it; the tests declare the panel before the grid. Labels are worked out once,
  // here, so a later change to the panel needs another ShowKind.
  grid.SetDescriptionSource([&panel, code](int index) { return ItemDescription(panel, code, index); });
}

// Waits until the window is exposed, so that cell rectangles and header positions are laid out
// before a test aims a mouse event at them.
void Show(QWidget& widget, int width, int height) {
  widget.resize(width, height);
  widget.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget));
}

QStringList HeaderTexts(const QTableWidget& grid, Qt::Orientation orientation) {
  QStringList texts;
  const int count = orientation == Qt::Horizontal ? grid.columnCount() : grid.rowCount();
  for (int i = 0; i < count; ++i) texts << grid.model()->headerData(i, orientation).toString();
  return texts;
}

// The point is in viewport coordinates, so events aimed with it go to grid.viewport(), not to the
// grid.
QPoint CellCentre(const TItemsGrid& grid, int row, int column) {
  return grid.visualRect(grid.model()->index(row, column)).center();
}

// Delivers the move synchronously, so its effect can be checked on return. The buttons argument
// states what is held: the left button makes it a drag, none makes it a hover.
void SendMove(QWidget* target, const QPoint& pos, Qt::MouseButtons buttons) {
  QMouseEvent move(QEvent::MouseMove, pos, target->mapToGlobal(pos), Qt::NoButton, buttons, Qt::NoModifier);
  QApplication::sendEvent(target, &move);
}

// Sends the tooltip request directly instead of resting the pointer and waiting out the hover
// delay.
void SendToolTip(QWidget* target, const QPoint& pos) {
  QHelpEvent help(QEvent::ToolTip, pos, target->mapToGlobal(pos));
  QApplication::sendEvent(target, &help);
}

// A hidden tip fades out rather than vanishing at once.
bool ToolTipHides() {
  return QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 2000);
}

TEST(ItemsGrid, GeometryHeadersAndLabelsByKind) {
  auto guard = NewPanel<TTarvikGuard>();
  auto fire = NewPanel<TTarvikFire>();
  guard->Sirens.Find(1, false)->SirenType = 1;
  guard->Keys.FindByLevel(2, 13, false)->Digits = "77";
  // Element 81 lies at row 5, column 1, since 5 * 16 + 1 = 81; the end of the test looks for its
  // label there.
  fire->QdRelays.Find(81, false)->RelayType = 1;
  const struct {
    TTarvik* Panel;
    int Code, Columns, Rows;
    QStringList RowHeaders;
    std::vector<std::string> Labels;  // the first cells, row by row
  } cases[] = {
      {guard.get(), ekIntSirens, 2, 1, {"0"}, {"-", "Трев"}},
      {fire.get(), ekIntSirens, 2, 1, {"0"}, {"-", "-"}},
      {guard.get(), ekMonterKeys, 14, 1, {"0"},
       {"-", "-", "-", "-", "-", "-", "-", "-", "-", "-", "-", "-", "-", "Есть"}},
      {guard.get(), ekMasterKeys, 2, 1, {"0"}, {"Есть", "-"}},
      {fire.get(), ekQdRelays, 16, 6, {"0", "16", "32", "48", "0", "16"}, {}},
      {fire.get(), ekKeys, 16, 1, {"0"}, {}},
      {guard.get(), ekWires, 16, 16,
       {"0", "16", "32", "48", "64", "80", "96", "112", "128", "144", "160", "176", "192", "208", "224", "240"}, {"-"}},
  };
  // One grid serves all the cases, so each ShowKind must also replace the size, headers and labels
  // left by the case before.
  TItemsGrid grid;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Code);
    ShowKind(grid, *c.Panel, c.Code);
    ASSERT_EQ(grid.columnCount(), c.Columns);
    ASSERT_EQ(grid.rowCount(), c.Rows);
    EXPECT_EQ(HeaderTexts(grid, Qt::Vertical), c.RowHeaders);
    QStringList columns;
    // A row header and a column header add up to the number shown to the user: row "16" and column
    // "+3" meet at number 19, which is index 18.
    for (int i = 1; i <= c.Columns; ++i) columns << "+" + QString::number(i);
    EXPECT_EQ(HeaderTexts(grid, Qt::Horizontal), columns);
    // Only the leading cells are listed, and an empty list checks none. Dividing by 16 also holds
    // for the narrower grids, as they have a single row.
    for (size_t i = 0; i < c.Labels.size(); ++i)
      EXPECT_EQ(grid.item(int(i) / 16, int(i) % 16)->text().toStdString(), c.Labels[i]) << i;
  }
  EXPECT_GE(grid.columnWidth(0), 55);
  EXPECT_GE(grid.rowHeight(0), 20);

  ShowKind(grid, *fire, ekQdRelays);
  EXPECT_EQ(grid.item(5, 1)->text(), "Пож");
  EXPECT_EQ(grid.item(4, 0)->text(), "-");
}

TEST(ItemsGrid, QdRelayHintOfTheFifthRowBeginsWithTheThirdRelays) {
  auto fire = NewPanel<TTarvikFire>();
  TItemsGrid grid;
  ShowKind(grid, *fire, ekQdRelays);
  Show(grid, 1000, 200);
  // Each relay takes 32 cells, two rows. Row 4, column 0 is element 64, the first QD of relay 3;
  // row 3, column 15 is element 63, the last QD of relay 2. This is why the row headers start
  // again from 0 at the fifth row.
  EXPECT_EQ(grid.HintAt(CellCentre(grid, 4, 0)), "Реле №3 QD №1\n\nОтключено");
  EXPECT_EQ(grid.HintAt(CellCentre(grid, 3, 15)), "Реле №2 QD №32\n\nОтключено");
}

TEST(ItemsGrid, ColumnHeaderPressSelectsTheColumnAndLeavesTheCursor) {
  auto guard = NewPanel<TTarvikGuard>();
  TItemsGrid grid;
  ShowKind(grid, *guard, ekWires);
  Show(grid, 1000, 400);
  grid.setCurrentCell(2, 7);
  QSignalSpy headers(&grid, &TItemsGrid::HeaderPressed), clicks(&grid, &TItemsGrid::ItemClicked);

  QHeaderView* header = grid.horizontalHeader();
  // Aims 20 pixels into section 4, well inside it, as the columns are at least 55 wide.
  QTest::mousePress(header->viewport(), Qt::LeftButton, {}, QPoint(header->sectionViewportPosition(4) + 20, 10));
  // The rectangle is counted in cells: first column, first row, number of columns, number of rows.
  EXPECT_EQ(grid.Selection(), QRect(4, 0, 1, 16));
  EXPECT_TRUE(grid.SelectionSpans());
  EXPECT_EQ(headers.count(), 1);
  EXPECT_EQ(clicks.count(), 0);
  EXPECT_EQ(grid.CurrentItemIndex(), 2 * 16 + 7);
  std::vector<int> column;
  for (int row = 0; row < 16; ++row) column.push_back(row * 16 + 4);
  EXPECT_EQ(grid.SelectedItems(), column);

  // A press past the last section does nothing.
  grid.PrepareGrid(2);
  headers.clear();
  // The point is 25 pixels beyond the right edge of the second and last column.
  QTest::mousePress(header->viewport(), Qt::LeftButton, {}, QPoint(header->sectionViewportPosition(1) + grid.columnWidth(1) + 25, 10));
  EXPECT_EQ(headers.count(), 0);
}

TEST(ItemsGrid, RowHeaderPressAfterScrollingSelectsTheRowShownThere) {
  auto guard = NewPanel<TTarvikGuard>();
  TItemsGrid grid;
  ShowKind(grid, *guard, ekWires);
  // Sixteen rows of at least 20 pixels do not fit into a height of 120, so the grid can scroll.
  Show(grid, 1000, 120);
  grid.verticalScrollBar()->setValue(10);
  QSignalSpy headers(&grid, &TItemsGrid::HeaderPressed);

  // A height of 5 falls in the first visible row, which is row 10 after scrolling; its elements
  // run from 10 * 16 = 160 to 175.
  QTest::mousePress(grid.verticalHeader()->viewport(), Qt::LeftButton, {}, QPoint(20, 5));
  EXPECT_EQ(grid.Selection(), QRect(0, 10, 16, 1));
  EXPECT_EQ(grid.SelectedItems().front(), 160);
  EXPECT_EQ(grid.SelectedItems().back(), 175);
  EXPECT_EQ(headers.count(), 1);
  // The cells under the header row are those of the scrolled rows.
  EXPECT_TRUE(grid.HintAt(QPoint(5, 5)).startsWith("Шлейф №161\n")) << grid.HintAt(QPoint(5, 5)).toStdString();
}

TEST(ItemsGrid, ShiftClickAndDragSelectRectanglesListedRowByRow) {
  auto guard = NewPanel<TTarvikGuard>();
  TItemsGrid grid;
  ShowKind(grid, *guard, ekWires);
  Show(grid, 1000, 400);
  QSignalSpy clicks(&grid, &TItemsGrid::ItemClicked);
  QWidget* cells = grid.viewport();
  // Rows 1 to 3 and columns 2 to 4: the corners are 1 * 16 + 2 = 18 and 3 * 16 + 4 = 52.
  const std::vector<int> rectangle{18, 19, 20, 34, 35, 36, 50, 51, 52};

  QTest::mouseClick(cells, Qt::LeftButton, {}, CellCentre(grid, 1, 2));
  ASSERT_EQ(clicks.count(), 1);
  // The argument tells whether the selection spans more than one cell. Taking the signal out also
  // empties the spy for the next count.
  EXPECT_FALSE(clicks.takeFirst().at(0).toBool());
  EXPECT_EQ(grid.CurrentItemIndex(), 18);
  QTest::mouseClick(cells, Qt::LeftButton, Qt::ShiftModifier, CellCentre(grid, 3, 4));
  ASSERT_EQ(clicks.count(), 1);
  EXPECT_TRUE(clicks.takeFirst().at(0).toBool());
  EXPECT_EQ(grid.SelectedItems(), rectangle);

  // Dragging from the bottom right to the top left gives the same rectangle and order,
  // reporting each cell the cursor passes.
  QTest::mousePress(cells, Qt::LeftButton, {}, CellCentre(grid, 3, 4));
  SendMove(cells, CellCentre(grid, 2, 3), Qt::LeftButton);
  SendMove(cells, CellCentre(grid, 1, 2), Qt::LeftButton);
  QTest::mouseRelease(cells, Qt::LeftButton, {}, CellCentre(grid, 1, 2));
  EXPECT_EQ(grid.SelectedItems(), rectangle);
  // One report for the press and one for each of the two moves; the release adds none.
  EXPECT_EQ(clicks.count(), 3);
  EXPECT_EQ(grid.CurrentItemIndex(), 18);

  // A keyboard move reports a one-cell selection; a press outside the cells changes nothing.
  clicks.clear();
  QTest::keyClick(&grid, Qt::Key_Right);
  ASSERT_EQ(clicks.count(), 1);
  EXPECT_FALSE(clicks.takeFirst().at(0).toBool());
  EXPECT_EQ(grid.CurrentItemIndex(), 19);
  // The cursor was on element 19, row 1 and column 3. Three cells make one row, so it ends at row
  // 0, column 2. The spy is empty at this point, so the zero count below also shows that resizing
  // reports no click.
  grid.PrepareGrid(3);
  QTest::mouseClick(cells, Qt::LeftButton, {}, QPoint(grid.columnWidth(0) * 3 + 30, 10));
  EXPECT_EQ(clicks.count(), 0);
  EXPECT_EQ(grid.CurrentItemIndex(), 2);  // the cursor column clamped into the smaller grid
}

TEST(ItemsGrid, DoubleClickReportsWhetherTheSelectionSpans) {
  auto guard = NewPanel<TTarvikGuard>();
  TItemsGrid grid;
  ShowKind(grid, *guard, ekZones);
  Show(grid, 1000, 400);
  QSignalSpy doubles(&grid, &TItemsGrid::ItemDoubleClicked);
  QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, CellCentre(grid, 0, 3));
  QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::ShiftModifier, CellCentre(grid, 1, 3));
  // Shift is held here too, because a plain press would first reduce the selection to the one cell
  // under it.
  QTest::mouseDClick(grid.viewport(), Qt::LeftButton, Qt::ShiftModifier, CellCentre(grid, 1, 3));
  ASSERT_EQ(doubles.count(), 2);
  EXPECT_FALSE(doubles.at(0).at(0).toBool());
  EXPECT_TRUE(doubles.at(1).at(0).toBool());
}

TEST(ItemsGrid, HintFollowsThePointerAndIsEmptyOverHeaders) {
  auto guard = NewPanel<TTarvikGuard>();
  // Three wires given a type are enough for zone 0 to count them, with no zone assigned here; the
  // hint lists them as 1, 2 and 3.
  for (int index : {0, 1, 2}) guard->Wires.Find(index, false)->WireType = 1;
  guard->Zones.Find(0, false)->AckTime = 10;
  TItemsGrid grid;
  ShowKind(grid, *guard, ekZones);
  Show(grid, 1000, 400);
  const QString zone1 =
      "Зона ШС №1\n\nКоличество ШС: 3\n(1, 2, 3)\nИнтервал подтверждения 10 сек\nКнопка подтверждения №0";

  SendToolTip(grid.viewport(), CellCentre(grid, 0, 0));
  EXPECT_TRUE(QToolTip::isVisible());
  EXPECT_EQ(QToolTip::text(), zone1);
  EXPECT_EQ(grid.item(0, 0)->text(), "3 БП");

  // No new tooltip request is sent: with the tip already visible, the move alone must change its
  // text. Row 1, column 1 is element 17, shown as number 18.
  SendMove(grid.viewport(), CellCentre(grid, 1, 1), Qt::NoButton);
  EXPECT_EQ(grid.Hint(), "Зона ШС №18\n\nНе используется");
  EXPECT_EQ(QToolTip::text(), grid.Hint());

  // The header has a viewport of its own, so moving onto it is a separate event from leaving a
  // cell. The hint is cleared at once, but the tip needs time to fade.
  SendMove(grid.horizontalHeader()->viewport(), QPoint(20, 10), Qt::NoButton);
  EXPECT_EQ(grid.Hint(), "");
  EXPECT_TRUE(ToolTipHides());

  SendToolTip(grid.viewport(), CellCentre(grid, 0, 0));
  ASSERT_TRUE(QToolTip::isVisible());
  // The second way to lose the tip: a tooltip request over a header, with no move before it.
  SendToolTip(grid.verticalHeader()->viewport(), QPoint(20, 10));
  EXPECT_TRUE(ToolTipHides());
}

TEST(ItemsGrid, CellsAreFilledInTheirLabelColourOrTheHighlight) {
  auto guard = NewPanel<TTarvikGuard>();
  guard->Relays.Find(1, false)->RelayType = 1;
  guard->Relays.Find(2, false)->RelayType = 2;
  TItemsGrid grid;
  ShowKind(grid, *guard, ekRelays);
  Show(grid, 1000, 300);
  // Moves the cursor away from the first row, so that its highlight does not cover the label
  // colours being checked.
  grid.setCurrentCell(3, 3);
  const QImage image = grid.viewport()->grab().toImage();
  auto corner = [&](int row, int column) {
    // Reads a pixel slightly inside the corner, to get the cell's fill and not its border.
    return image.pixelColor(grid.visualRect(grid.model()->index(row, column)).topLeft() + QPoint(3, 3));
  };
  EXPECT_EQ(corner(0, 1), QColor(255, 0, 0));
  EXPECT_EQ(corner(0, 2), QColor(166, 202, 240));
  EXPECT_EQ(corner(0, 0), grid.palette().color(QPalette::Base));
  const QColor highlight = corner(3, 3);
  // Whether the window is active depends on the desktop running the test, so the highlight of
  // either state is accepted.
  EXPECT_TRUE(highlight == grid.palette().color(QPalette::Active, QPalette::Highlight) ||
              highlight == grid.palette().color(QPalette::Inactive, QPalette::Highlight))
      << highlight.name().toStdString();
}

TEST(ItemsList, RowsAreProducedOnDemand) {
  std::set<int> asked;
  TItemsList list;
  // The comma operator records the index first and then yields the label, so the set ends up
  // holding each row whose text was requested.
  list.SetTexts([&](int index) { return asked.insert(index), "L" + std::to_string(index); },
                [](int index) { return "Элемент\r\r" + std::to_string(index); });
  list.SetCount(256);
  Show(list, 600, 200);
  QApplication::processEvents();
  ASSERT_FALSE(asked.empty());
  // The largest index requested stays below 20 of 256: a window 200 pixels high must ask only for
  // about the rows it shows.
  EXPECT_LT(*asked.rbegin(), 20);

  const QAbstractItemModel& rows = *list.model();
  EXPECT_EQ(rows.rowCount(), 256);
  // The first column is the number shown to the user, one more than the index, while the text
  // sources receive the index itself.
  EXPECT_EQ(rows.data(rows.index(200, 0)).toString(), "201");
  EXPECT_EQ(rows.data(rows.index(200, 1)).toString(), "L200");
  // The two carriage returns in the description become two spaces, which keeps the row on one
  // line.
  EXPECT_EQ(rows.data(rows.index(200, 2)).toString(), "Элемент  200");
  EXPECT_EQ(rows.headerData(0, Qt::Horizontal).toString(), "№");
  EXPECT_EQ(rows.headerData(1, Qt::Horizontal).toString(), "Тип");
  EXPECT_EQ(rows.headerData(2, Qt::Horizontal).toString(), "Информация");
  EXPECT_EQ(list.columnWidth(1), 100);
  // The three columns together fill the viewport exactly.
  EXPECT_EQ(list.columnWidth(0) + list.columnWidth(1) + list.columnWidth(2), list.viewport()->width());
  EXPECT_FALSE(rows.flags(rows.index(0, 2)).testFlag(Qt::ItemIsEditable));
}

TEST(ItemsList, GuardRelayTypeCellIsRedAndItsDescriptionFlat) {
  auto guard = NewPanel<TTarvikGuard>();
  guard->Relays.Find(0, false)->RelayType = 1;
  TItemsList list;
  list.SetTexts([&](int i) { return CellLabel(*guard, ekRelays, i); },
                [&](int i) { return ItemDescription(*guard, ekRelays, i); });
  list.SetCount(ElementCount(TPanelVariant::Guard, ekRelays));
  const QAbstractItemModel& rows = *list.model();
  EXPECT_EQ(rows.data(rows.index(0, 1)).toString(), "Трев");
  EXPECT_EQ(rows.data(rows.index(0, 1), Qt::BackgroundRole).value<QColor>(), QColor(255, 0, 0));
  EXPECT_EQ(rows.data(rows.index(0, 2)).toString(), "Реле №1  По тревоге в шлейфе сигнализации");
  EXPECT_EQ(rows.data(rows.index(1, 1), Qt::BackgroundRole).value<QColor>(),
            QGuiApplication::palette().color(QPalette::Base));
  EXPECT_EQ(rows.data(rows.index(0, 2), Qt::BackgroundRole).value<QColor>(),
            QGuiApplication::palette().color(QPalette::Base));
}

TEST(ItemsList, SelectionKeepsThroughRefreshesAndIsReportedOnlyForTheUser) {
  TItemsList list;
  list.SetTexts([](int) { return "-"; }, [](int) { return ""; });
  list.SetCount(64);
  Show(list, 600, 300);
  QSignalSpy selected(&list, &TItemsList::ItemSelected);

  list.SetSelectedIndex(40);
  EXPECT_EQ(list.SelectedIndex(), 40);
  EXPECT_EQ(selected.count(), 0);
  list.SetCount(64);
  EXPECT_EQ(list.SelectedIndex(), 40);
  // Index 40 still exists among 50 rows, so the selection stays; among 16 it does not, and it
  // becomes -1 without a signal.
  list.SetCount(50);
  EXPECT_EQ(list.SelectedIndex(), 40);
  list.SetCount(16);
  EXPECT_EQ(list.SelectedIndex(), -1);
  EXPECT_EQ(selected.count(), 0);

  // A click in the last column counts for the whole row, and the signal carries the row's index.
  QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualRect(list.model()->index(3, 2)).center());
  ASSERT_EQ(selected.count(), 1);
  EXPECT_EQ(selected.takeFirst().at(0).toInt(), 3);
}

TEST(ItemsViews, ListSelectionMovesTheGridCursor) {
  auto fire = NewPanel<TTarvikFire>();
  TItemsGrid grid;
  TItemsList list;
  ShowKind(grid, *fire, ekExtSirens);
  list.SetTexts([&](int i) { return CellLabel(*fire, ekExtSirens, i); },
                [&](int i) { return ItemDescription(*fire, ekExtSirens, i); });
  list.SetCount(ElementCount(TPanelVariant::Fire, ekExtSirens));
  QObject::connect(&list, &TItemsList::ItemSelected, &grid, &TItemsGrid::SelectElement);
  Show(list, 600, 300);
  QSignalSpy clicks(&grid, &TItemsGrid::ItemClicked);
  grid.setCurrentCell(0, 0);

  QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualRect(list.model()->index(5, 1)).center());
  EXPECT_EQ(grid.CurrentItemIndex(), 5);
  EXPECT_EQ(grid.Selection(), QRect(5, 0, 1, 1));
  QTest::keyClick(list.viewport(), Qt::Key_Down);
  EXPECT_EQ(grid.CurrentItemIndex(), 6);
  ASSERT_EQ(clicks.count(), 2);
  EXPECT_FALSE(clicks.at(1).at(0).toBool());

  // The grid already showing exactly that cell is left alone; a spanning selection is not.
  grid.SelectElement(6);
  EXPECT_EQ(clicks.count(), 2);
  grid.setRangeSelected(QTableWidgetSelectionRange(0, 0, 3, 3), true);
  grid.SelectElement(6);
  EXPECT_EQ(clicks.count(), 3);
  EXPECT_EQ(grid.SelectedItems(), std::vector<int>{6});
}

}  // namespace
