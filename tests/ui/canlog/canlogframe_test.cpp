// The CAN traffic log view: rows by refresh, pause, trimming, colours, selection and
// scroll position while frames flow, the clipboard copy.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyle>
#include <QTableView>
#include <QToolButton>

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "ui/canlog/canlogframe.h"
#include "ui/scripteddialogs.h"

namespace {

class CanLogView : public ::testing::Test {
protected:
  // The view is shown at a small fixed size so that a few hundred rows overflow it and the scroll
  // bar has a real range to test.
  void SetUp() override {
    View.resize(600, 300);
    View.show();
  }
  // Builds the buffer AddFrame reads, a length byte followed by the data: {0x03, 0x05} is passed
  // as 02 03 05, and an empty list as a single 00.
  void Add(uint32_t id, std::initializer_list<uint8_t> bytes) {
    std::vector<uint8_t> data{uint8_t(bytes.size())};
    data.insert(data.end(), bytes);
    View.AddFrame(id, data.data());
  }
  // Each frame's id is its running number, so the id column later tells which frame a row holds.
  // Nothing is refreshed here; the test decides when rows appear.
  void AddNumbered(uint32_t first, uint32_t count) {
    for (uint32_t id = first; id < first + count; ++id) View.AddFrame(TCanFrame{id, 0, {}});
  }
  QAbstractItemModel& Rows() { return *View.lvCanLog->model(); }
  QString Cell(int row, int column) { return Rows().index(row, column).data().toString(); }

  TFrameCANLog View;
};

TEST_F(CanLogView, RowsAppearOnRefreshWithTheirTextsAndColour) {
  Add(0x08510305, {0x03, 0x05});
  EXPECT_EQ(Rows().rowCount(), 0) << "rows come with the refresh, not with the frame";
  View.RefreshView();
  ASSERT_EQ(Rows().rowCount(), 1);
  EXPECT_EQ(Cell(0, 0), "1-0");
  EXPECT_EQ(Cell(0, 1), "08510305");
  EXPECT_EQ(Cell(0, 2), "[03 05]");
  EXPECT_EQ(Cell(0, 3), "(М) Ответ модулей");
  EXPECT_EQ(Rows().index(0, 2).data(Qt::BackgroundRole).value<QBrush>().color(), QColor(200, 220, 200));
  // The length byte claims 12 data bytes, more than the eight a classic CAN frame carries, and the
  // row is expected to stop after the eighth.
  const uint8_t twelve[] = {12, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  View.AddFrame(0x00000000, twelve);
  View.RefreshView();
  EXPECT_EQ(Cell(1, 2), "[01 02 03 04 05 06 07 08]");
  EXPECT_FALSE(Rows().index(1, 0).data(Qt::BackgroundRole).isValid());
  // Eight bytes fit their column whole: the cell less its grid line and text margins.
  QTableView& list = *View.lvCanLog;
  // Qt's item delegates leave this margin on both sides of a text, so it is taken off twice below,
  // together with one pixel for the grid line.
  const int margin = list.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &list) + 1;
  const int room = list.columnWidth(2) - 1 - 2 * margin;
  // elidedText returns its input unchanged when it fits the given width, so equality means that no
  // ellipsis was put in. The two extra samples try other digit shapes, since glyph widths may
  // differ.
  for (const QString& data : {Cell(1, 2), QString("[DD DD DD DD DD DD DD DD]"), QString("[FF EE 8D 4B CC AA 0D 70]")})
    EXPECT_EQ(list.fontMetrics().elidedText(data, Qt::ElideRight, room), data) << data.toStdString();
  EXPECT_GE(list.columnWidth(2), 170);
}

TEST_F(CanLogView, RefreshesInsertAndRemoveRowsInBatchesWithoutAReset) {
  QSignalSpy resets(&Rows(), &QAbstractItemModel::modelReset);
  QSignalSpy inserts(&Rows(), &QAbstractItemModel::rowsInserted);
  QSignalSpy removes(&Rows(), &QAbstractItemModel::rowsRemoved);
  // 11000 rows are still left alone, and one more brings the cut back to 10000. Trimming in such
  // steps spares the view a removal on every refresh once the log is full.
  AddNumbered(0, 11000);
  View.RefreshView();
  EXPECT_EQ(Rows().rowCount(), 11000);
  AddNumbered(11000, 1);
  View.RefreshView();
  ASSERT_EQ(Rows().rowCount(), 10000);
  // Of the frames 0 to 11000 the first 1001 are gone, so the top row holds frame 1001, which is
  // 3E9 in hex, and the bottom row frame 11000, which is 2AF8.
  EXPECT_EQ(Cell(0, 1), "000003E9");
  EXPECT_EQ(Cell(9999, 1), "00002AF8");
  EXPECT_EQ(resets.count(), 0);
  EXPECT_EQ(inserts.count(), 2);
  ASSERT_EQ(removes.count(), 1);
  // The signal's arguments are parent, first and last, with last inclusive: 0 to 1000 are 1001
  // rows, removed in one batch.
  EXPECT_EQ(removes[0][1].toInt(), 0);
  EXPECT_EQ(removes[0][2].toInt(), 1000);
}

TEST_F(CanLogView, SelectionAndScrollPositionSurviveRefreshesWithAutoScrollOff) {
  AddNumbered(0, 500);
  View.RefreshView();
  View.lvCanLog->selectRow(200);
  View.lvCanLog->scrollTo(Rows().index(200, 0), QAbstractItemView::PositionAtTop);
  const int position = View.lvCanLog->verticalScrollBar()->value();
  ASSERT_GT(position, 0);
  // Five batches of 100 bring the list to 1000 rows, too few for trimming, so neither the position
  // nor the selected row number may move. Events are processed each time so that deferred layout
  // work gets its chance to disturb them.
  for (int batch = 0; batch < 5; ++batch) {
    AddNumbered(500 + 100 * batch, 100);
    View.RefreshView();
    QApplication::processEvents();
  }
  EXPECT_EQ(View.lvCanLog->verticalScrollBar()->value(), position);
  const QModelIndexList selected = View.lvCanLog->selectionModel()->selectedRows();
  ASSERT_EQ(selected.size(), 1);
  EXPECT_EQ(selected[0].row(), 200);
  // Trimming drops rows above the selection, which keeps its frame.
  AddNumbered(1000, 10001);
  // The 1000 rows already shown and these 10001 make 11001, so frames 0 to 1000 are dropped, frame
  // 200 among them.
  View.RefreshView();
  ASSERT_EQ(Rows().rowCount(), 10000);
  EXPECT_TRUE(View.lvCanLog->selectionModel()->selectedRows().isEmpty())
      << "the selected frame 200 was trimmed away with the oldest";
}

TEST_F(CanLogView, AutoScrollFollowsTheNewestFrame) {
  View.actAutoScroll->trigger();
  EXPECT_TRUE(View.AutoScroll());
  EXPECT_TRUE(View.actAutoScroll->isChecked());
  AddNumbered(0, 1000);
  View.RefreshView();
  EXPECT_EQ(View.lvCanLog->currentIndex().row(), 999);
  // Queued layout work has to run before the bar is read, or its maximum might not yet count the
  // new rows.
  QApplication::processEvents();
  QScrollBar* bar = View.lvCanLog->verticalScrollBar();
  EXPECT_EQ(bar->value(), bar->maximum());
}

TEST_F(CanLogView, PauseHoldsFramesAndResumeAppendsThemInArrivalOrder) {
  AddNumbered(0, 3);
  View.RefreshView();
  View.actPause->trigger();
  EXPECT_TRUE(View.Paused());
  EXPECT_EQ(View.actPause->text(), "Далее");
  EXPECT_TRUE(View.actPause->isChecked());
  EXPECT_EQ(View.btnCanLogPause->text(), "Далее");
  AddNumbered(100, 4);
  View.RefreshView();
  EXPECT_EQ(Rows().rowCount(), 3);
  // Held frames are counted apart from the rows: a refresh during the pause leaves the three old
  // rows as they are.
  EXPECT_EQ(View.HeldItems().Count(), 4u);
  View.actPause->trigger();
  EXPECT_EQ(View.actPause->text(), "Пауза");
  EXPECT_FALSE(View.actPause->isChecked());
  // Resuming empties the held list at once, without waiting for the refresh that follows.
  EXPECT_EQ(View.HeldItems().Count(), 0u);
  View.RefreshView();
  ASSERT_EQ(Rows().rowCount(), 7);
  const QStringList expected = {"00000000", "00000001", "00000002", "00000064",
                                "00000065", "00000066", "00000067"};
  for (int row = 0; row < 7; ++row) EXPECT_EQ(Cell(row, 1), expected[row]);
}

TEST_F(CanLogView, FramesHeldPastTheLimitKeepTheNewestTenThousand) {
  AddNumbered(0, 5000);
  View.actPause->trigger();
  AddNumbered(5000, 11001);
  // The 5000 frames from before the pause and the 11001 held ones make 16001, numbered 0 to 16000.
  // The newest ten thousand are therefore 6001 to 16000, or 1771 to 3E80 in hex.
  View.actPause->trigger();
  View.RefreshView();
  ASSERT_EQ(Rows().rowCount(), 10000);
  EXPECT_EQ(Cell(0, 1), "00001771");  // 6001, the oldest of the newest ten thousand
  EXPECT_EQ(Cell(9999, 1), "00003E80");
}

TEST_F(CanLogView, ClearEmptiesBothListsAndCopyGivesTheRowsOldestFirst) {
  Add(0x08510305, {0x03, 0x05});
  Add(0x00010000, {});
  View.RefreshView();
  View.actExport->trigger();
  EXPECT_EQ(QApplication::clipboard()->text(),
            "P-S\tCMD\tDATA\tОписание\r\n"
            "1-0\t08510305\t[03 05]\t(М) Ответ модулей\r\n"
            "0-0\t00010000\t[]\t(М) Запрос текущего времени панели\r\n");
  View.actPause->trigger();
  // This frame arrives during the pause, so clearing has something to remove from the held list as
  // well as from the rows.
  Add(0x00010000, {});
  View.actClear->trigger();
  EXPECT_EQ(Rows().rowCount(), 0);
  EXPECT_EQ(View.HeldItems().Count(), 0u);
  EXPECT_EQ(View.pmCanLog->actions().size(), 4);
  EXPECT_EQ(View.pmCanLog->actions()[0]->text(), "Автопрокрутка");
}

// The file holds received and sent frames as candump lines, held frames last; a
// cancelled dialog writes nothing, a failed save says why and leaves no file.
TEST_F(CanLogView, SaveWritesACandumpLogOrSaysWhyNot) {
  TScriptedDialogs script;
  QTemporaryDir folder;
  const QString path = folder.path() + "/can.log", lost = folder.path() + "/none/can.log";
  Add(0x08510305, {0x03, 0x05});
  View.AddFrame(MakeFrame(0x186C0000, {0x02}), TCanDirection::Sent);
  View.actPause->trigger();
  Add(0x1870001A, {0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF, 0x00, 0x11});
  // The answers are used up in order, one for each save: the empty one stands for a cancelled
  // dialog, the second names a folder that does not exist, and the third can be written.
  script.FileAnswers = {"", lost, path};
  View.actSave->trigger();
  EXPECT_TRUE(script.Messages.empty());
  View.actSave->trigger();
  ASSERT_EQ(script.Messages.size(), 1u);
  EXPECT_EQ(script.Messages[0].Kind, TMessageKind::Error);
  EXPECT_TRUE(script.Messages[0].Text.startsWith("Журнал CAN не сохранен.\r")) << script.Messages[0].Text.toStdString();
  EXPECT_FALSE(QFile::exists(lost));
  View.btnCanLogSave->click();
  // Messages add up over the test, so the second entry belongs to this save and the first is still
  // the error.
  ASSERT_EQ(script.Messages.size(), 2u);
  EXPECT_EQ(script.Messages[1].Kind, TMessageKind::Information);
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QStringList lines = QString::fromUtf8(file.readAll()).split('\n');
  // The last line ends with a line feed, so split leaves an empty string after it. The loop below
  // stops one short to skip it.
  const QStringList expected = {"can0 08510305#0305 R", "can0 186C0000#02 T", "can0 1870001A#AABBCCDDEEFF0011 R", ""};
  ASSERT_EQ(lines.size(), expected.size()) << lines.join('|').toStdString();
  const QRegularExpression time(R"(^\(\d{10}\.\d{6}\) )");
  for (int i = 0; i + 1 < lines.size(); ++i) {
    EXPECT_TRUE(time.match(lines[i]).hasMatch()) << lines[i].toStdString();
    // The time takes 20 characters: two brackets, ten digits, a dot, six digits and a space. The
    // rest of the line starts right after it.
    EXPECT_EQ(lines[i].mid(20), expected[i]);
  }
  EXPECT_EQ(View.btnCanLogSave->accessibleName(), "Сохранить в файл…");
}

}  // namespace
