// The journal window on a store of its own: filters, search, colours, copy, save and
// the commands' checks.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "files/eventcsv.h"
#include "model/tarvikguard.h"
#include "ui/journal/journal.h"
#include "ui/scripteddialogs.h"

// Readable texts in failure messages.
static void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace {

// Tests the journal window against a small event store owned by a guard panel. SetUp fills the
// store, connects the window's hooks to plain fields of the fixture and attaches the log; the
// tests then click the filters, search and commands, and read the result from the table model, the
// status text or the recorded messages. The store runs oldest first and the table newest first, so
// record i appears in row 5 - i while nothing is filtered. Connected and Busy are read through the
// hooks, and Watches and Clears count the calls that come back.
uint32_t Packed(int day, int hour, int minute) {
  // From the top: the year counted from 2000, the month, day, hour and minute, and six low bits
  // left at zero for the seconds. Packed(5, 14, 7) thus shows as 2024-03-05 14:07:00.
  return uint32_t(24) << 26 | uint32_t(3) << 22 | uint32_t(day) << 17 | uint32_t(hour) << 12 | uint32_t(minute) << 6;
}

// Binary mode keeps line ends as they are in the file, so the text can be compared exactly. A file
// that cannot be opened gives an empty string.
std::string ReadFile(const QString& path) {
  std::ifstream in(path.toStdString(), std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class Journal : public ::testing::Test {
protected:
  // Oldest first.
  void SetUp() override {
    const TEventRecord records[] = {
        {Packed(5, 14, 7), 3, 1, 1, 2},   // Тревога, QT-1 [2]
        {Packed(5, 15, 0), 9, 13, 0, 0},  // Восстановление, QL-3 (type 13)
        {Packed(6, 8, 30), 8, 14, 4, 1},  // Неисправность, type 14
        {Packed(6, 9, 0), 15, 0, 0, 0},   // Сервис, the panel
        {Packed(7, 10, 0), 13, 2, 0, 4},  // Ключи, QT-2 [1]
        {Packed(7, 11, 0), 37, 2, 0, 0},  // Постановка
    };
    Log.SetCount(int32_t(std::size(records)));
    for (size_t i = 0; i < std::size(records); ++i) Log.SetEvent(int32_t(i), records[i]);
    // The hooks capture the fixture and read its fields when called, so a test can change
    // Connected or Busy after the window is set up.
    Form.AdapterConnected = [this] { return Connected; };
    Form.DeviceBusy = [this] { return Busy; };
    Form.OnExchangeStarting = [this] { ++Watches; };
    Form.OnClearPanelLog = [this] { ++Clears; };
    Form.AttachLog(&Log);
    Form.show();
  }
  QAbstractItemModel& Rows() { return *Form.lvJournal->model(); }
  QStringList Events() {
    QStringList texts;
    for (int row = 0; row < Rows().rowCount(); ++row) texts << Rows().index(row, 4).data().toString();
    return texts;
  }
  QString LastMessage() const { return Script.Messages.empty() ? QString() : Script.Messages.back().Text; }
  // Gives -1 when nothing is selected, the same value FoundIndex has when a search finds nothing.
  int SelectedRow() {
    const QModelIndexList rows = Form.lvJournal->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
  }
  QColor FindColour() { return Form.eFindString->palette().color(QPalette::Base); }

  TScriptedDialogs Script;
  TTarvikGuard Panel;
  // Refers to the log inside Panel, so it must be declared after it. Form comes later still and is
  // therefore destroyed first, before the log it is attached to.
  TTarvikEventsLog& Log = Panel.EventsLog;
  TLogForm Form;
  bool Connected = true;
  QString Busy;
  int Watches = 0, Clears = 0;
};

TEST_F(Journal, ShowsTheStoreNewestFirstWithTheModuleNumberAndBoxCaptions) {
  ASSERT_EQ(Rows().rowCount(), 6);
  EXPECT_EQ(Form.StatusText(), "Показано событий: 6 из 6");
  EXPECT_EQ(Rows().index(0, 4).data().toString(), "Постановка на охрану, ключ ХОЗ 1");
  // Row 5 is the oldest event, records[0]. Columns 0 to 4 are date, time, module, type and event
  // text.
  EXPECT_EQ(Rows().index(5, 0).data().toString(), "2024-03-05");
  EXPECT_EQ(Rows().index(5, 1).data().toString(), "14:07:00");
  EXPECT_EQ(Rows().index(5, 2).data().toString(), "QT-1 [2]");
  EXPECT_EQ(Rows().index(5, 3).data().toString(), "Тревога");
  EXPECT_EQ(Rows().index(2, 2).data().toString(), "Тарвик");
  EXPECT_EQ(Form.chkModule[0]->text(), "Тарвик");
  EXPECT_EQ(Form.chkModule[1]->text(), "QT-1");
  EXPECT_TRUE(Form.chkModule[6]->isHidden()) << "the guard panel has no module type 6";
  EXPECT_FALSE(Form.chkModule[5]->isHidden());
  EXPECT_EQ(Form.chkEventType[9]->text(), "Снятие");
}

TEST_F(Journal, RowColoursFollowTheTypeText) {
  // Listed by row, newest event first. The invalid QColor() in row 4 stands for an event type with
  // no background of its own.
  const std::vector<QColor> expected = {QColor(0, 255, 0),     QColor(166, 202, 240), QColor(192, 220, 192),
                                        QColor(255, 255, 128), QColor(),              QColor(255, 40, 0)};
  for (int row = 0; row < 6; ++row) {
    const QVariant background = Rows().index(row, 1).data(Qt::BackgroundRole);
    if (!expected[size_t(row)].isValid())
      EXPECT_FALSE(background.isValid()) << "Восстановление keeps the default background";
    else
      EXPECT_EQ(background.value<QBrush>().color(), expected[size_t(row)]) << row;
  }
}

// Two events here have a module type without a visible box. Type 14 is listed whatever the boxes
// say, while type 13 is listed only when "Все модули" is fully checked.
TEST_F(Journal, ModuleBoxesWithTheirAllBox) {
  // Clearing "Все модули" clears every box: only the type 14 event is left.
  Form.chkAllModules->click();
  EXPECT_EQ(Form.chkAllModules->checkState(), Qt::Unchecked);
  for (QCheckBox* box : Form.chkModule) EXPECT_FALSE(box->isChecked());
  EXPECT_EQ(Events(), QStringList{"Шлейф 2: Обрыв"});
  EXPECT_EQ(Form.StatusText(), "Показано событий: 1 из 6");
  // Every visible box checked leaves the hidden ones off: the "all" box is grayed,
  // and type 13, which has no box, stays out.
  for (QCheckBox* box : Form.chkModule)
    if (!box->isHidden()) box->click();
  EXPECT_EQ(Form.chkAllModules->checkState(), Qt::PartiallyChecked);
  // Six events less the one of type 13.
  EXPECT_EQ(Events().size(), 5);
  EXPECT_FALSE(Events().contains("Шлейф 1: Норма"));
  // A click on the grayed box clears it, another checks it and lists type 13 again.
  Form.chkAllModules->click();
  EXPECT_EQ(Form.chkAllModules->checkState(), Qt::Unchecked);
  Form.chkAllModules->click();
  EXPECT_EQ(Form.chkAllModules->checkState(), Qt::Checked);
  EXPECT_TRUE(Events().contains("Шлейф 1: Норма"));
  for (QCheckBox* box : Form.chkModule) EXPECT_TRUE(box->isChecked());
  // One box cleared grays "all"; checking it again makes every box checked.
  Form.chkModule[1]->click();
  EXPECT_EQ(Form.chkAllModules->checkState(), Qt::PartiallyChecked);
  EXPECT_FALSE(Events().contains("Шлейф 3: Тревога (обрыв)"));
  EXPECT_FALSE(Events().contains("Шлейф 1: Норма"));
  Form.chkModule[1]->click();
  // The box returns to fully checked here because the click on "Все модули" had also checked the
  // hidden boxes; in the earlier pass they were off, which kept it grayed.
  EXPECT_EQ(Form.chkAllModules->checkState(), Qt::Checked);
  EXPECT_EQ(Events().size(), 6);
}

TEST_F(Journal, WithAllTypesGrayedOnlyTheCheckedTypesCount) {
  Form.chkAllTypes->click();
  // No event escapes the type filter, unlike the module filter, where the type 14 event stays.
  EXPECT_EQ(Rows().rowCount(), 0);
  Form.chkEventType[etAlarm]->click();
  Form.chkEventType[etKeys]->click();
  EXPECT_EQ(Form.chkAllTypes->checkState(), Qt::PartiallyChecked);
  // Newest first, whatever the order of the clicks: the key event is of the 7th, the alarm of the
  // 5th. The extra parentheses keep the macro from splitting its arguments at the comma inside the
  // braces.
  EXPECT_EQ(Events(), (QStringList{"Ключ МОНТЕР 5", "Шлейф 3: Тревога (обрыв)"}));
}

TEST_F(Journal, FilterTextAndItsClearButton) {
  // Small letters match "Тревога", so the filter ignores case.
  Form.edFilterStr->setText("тревога");
  EXPECT_EQ(Events(), QStringList{"Шлейф 3: Тревога (обрыв)"});
  Form.edFilterStr->setText("qt-1 [2]");
  EXPECT_EQ(Rows().rowCount(), 0) << "the event line puts a separator before the number";
  Form.btnClearFilterStr->click();
  EXPECT_EQ(Form.edFilterStr->text(), "");
  EXPECT_EQ(Rows().rowCount(), 6);
  // Blanks alone count as no filter.
  Form.edFilterStr->setText("   ");
  EXPECT_EQ(Rows().rowCount(), 6);
}

TEST_F(Journal, SearchSelectsForwardAndBackwardAndTurnsTheFieldRedWhenNothingMatches) {
  // The normal colour is taken before any search, as it depends on the palette in use.
  const QColor window = FindColour();
  // The blanks around the word are trimmed and case is ignored. Rows 3, 4 and 5 contain it, and
  // typing alone already selects the first of them.
  Form.eFindString->setText(" шлейф ");
  EXPECT_EQ(Form.FoundIndex, 3);
  EXPECT_EQ(SelectedRow(), 3);
  Form.btnFindNext->click();
  EXPECT_EQ(SelectedRow(), 4);
  Form.btnFindNext->click();
  EXPECT_EQ(SelectedRow(), 5);
  // The search does not wrap around: past the last match it stays on row 5, and going back it
  // stops at row 3 in the same way.
  Form.btnFindNext->click();
  EXPECT_EQ(SelectedRow(), 5) << "the last match stays selected";
  EXPECT_EQ(Form.FoundIndex, 5);
  Form.btnFindPerv->click();
  Form.btnFindPerv->click();
  EXPECT_EQ(SelectedRow(), 3);
  Form.btnFindPerv->click();
  EXPECT_EQ(SelectedRow(), 3);
  EXPECT_EQ(FindColour(), window);
  // A rebuild that leaves no rows: the next keystroke finds nothing.
  Form.edFilterStr->setText("нет такого");
  Form.eFindString->setText(" шлейф 3");
  EXPECT_EQ(Form.FoundIndex, -1);
  EXPECT_EQ(SelectedRow(), -1);
  // The red background appears while the text has no match; text made of blanks is no search and
  // restores the normal colour.
  EXPECT_EQ(FindColour(), QColor(255, 192, 192));
  Form.eFindString->setText("  ");
  EXPECT_EQ(FindColour(), window);
}

TEST_F(Journal, ClipboardCopyOfTheRowsShown) {
  Form.chkAllTypes->click();
  // These three types leave rows 0, 1 and 5 of the full list, and the copy keeps that order below
  // a header line, with tabs between columns and CR LF after each line.
  for (TEventType type : {etAlarm, etKeys, etArm}) Form.chkEventType[type]->click();
  ASSERT_EQ(Rows().rowCount(), 3);
  Form.btnExport->click();
  EXPECT_EQ(LastMessage(), "Экспортировано в буфер обмена.");
  EXPECT_EQ(QApplication::clipboard()->text(),
            "Дата\tВремя\tМодуль\tТип\tСобытие\r\n"
            "2024-03-07\t11:00:00\tQT-2 [1]\tПостановка\tПостановка на охрану, ключ ХОЗ 1\r\n"
            "2024-03-07\t10:00:00\tQT-2 [1]\tКлючи\tКлюч МОНТЕР 5\r\n"
            "2024-03-05\t14:07:00\tQT-1 [2]\tТревога\tШлейф 3: Тревога (обрыв)\r\n");
  // The box is grayed at this point, so one click clears all types and empties the table.
  Form.chkAllTypes->click();
  Form.actExport->trigger();
  EXPECT_EQ(Script.Messages.back().Kind, TMessageKind::Warning);
  EXPECT_EQ(LastMessage(), "Нечего экспортировать.\rЗагрузите журнал событий и повторите процедуру экспорта.");
}

TEST_F(Journal, SavesTheRowsShownOrAllRowsAsCsvAndReportsAFailedSave) {
  QTemporaryDir dir;
  const QString path = dir.filePath("journal.csv");
  // Nothing filtered: no question which rows.
  Script.FileAnswers = {path};
  Form.btnSaveLog->click();
  // The expected text is built from the store with an empty filter, so the file must hold all six
  // events.
  EXPECT_EQ(ReadFile(path), EventCsvText(BuildEventItems(Log, {})));
  EXPECT_EQ(Script.ModalCount, 0);
  EXPECT_EQ(Script.FileRequests.back().Filters, QStringList{"Таблица CSV (*.csv)"});
  // Filtered: the user chooses.
  Form.edFilterStr->setText("тревога");
  for (const char* choice : {"rbShownRows", "rbAllRows"}) {
    Script.OnExec = [choice](QDialog& dialog) {
      dialog.findChild<QRadioButton*>(choice)->setChecked(true);
      return int(QDialog::Accepted);
    };
    // The answer is set again in each round, one path for each save.
    Script.FileAnswers = {path};
    Form.btnSaveLog->click();
    // With all rows chosen the file holds the whole store in spite of the filter; otherwise it
    // holds just the items the window shows.
    const bool all = std::string(choice) == "rbAllRows";
    EXPECT_EQ(ReadFile(path), EventCsvText(all ? BuildEventItems(Log, {}) : Form.Items())) << choice;
    EXPECT_EQ(Script.Messages.back().Kind, TMessageKind::Information);
  }
  // A folder that cannot hold the file: the error is shown and the old file stays.
  const std::string before = ReadFile(path);
  // The path of an existing file is used as if it were a folder, so opening a file inside it has
  // to fail. The text filter is still set, and the dialog is still answered with the last choice.
  Script.FileAnswers = {path + "/inside.csv"};
  Form.btnSaveLog->click();
  EXPECT_EQ(Script.Messages.back().Kind, TMessageKind::Error);
  EXPECT_TRUE(LastMessage().startsWith("Журнал событий не сохранен.\r")) << LastMessage().toStdString();
  EXPECT_TRUE(LastMessage().contains("inside.csv"));
  EXPECT_EQ(ReadFile(path), before);
  // Cancelled choice or file dialog: nothing written.
  Script.OnExec = [](QDialog&) { return int(QDialog::Rejected); };
  // Cancelling the choice of rows must end the command before a file is asked for, so the number
  // of file requests stays the same.
  const size_t requests = Script.FileRequests.size();
  Form.btnSaveLog->click();
  EXPECT_EQ(Script.FileRequests.size(), requests);
}

TEST_F(Journal, LoadAndClearNeedTheAdapterAndAFreeDevice) {
  Connected = false;
  Form.btnLoadLog->click();
  Form.btnCleanLog->click();
  // Each command reports the missing adapter by itself and leaves the rows as they are.
  EXPECT_EQ(Script.Messages.size(), 2u);
  EXPECT_EQ(LastMessage(), "Фенра не подключен.");
  EXPECT_EQ(Rows().rowCount(), 6);
  Connected = true;
  Busy = "Выполняется обмен с прибором.";
  // Busy is a plain field that announces no change, so the window has to be told to work out again
  // which commands are enabled.
  Form.SyncRowCount();
  EXPECT_FALSE(Form.btnLoadLog->isEnabled());
  EXPECT_FALSE(Form.actCleanLog->isEnabled());
  Form.actLoadLog->trigger();
  EXPECT_EQ(Script.Messages.size(), 2u) << "a disabled command does nothing";
  // Calls the handler directly, past the disabled button, to show that it checks for itself and
  // gives the busy text as its message. No exchange may have started by then, so Watches is still
  // 0.
  Form.btnLoadLogClick();
  EXPECT_EQ(LastMessage(), Busy);
  EXPECT_EQ(Watches, 0);
  Busy.clear();
  Form.SyncRowCount();
  EXPECT_TRUE(Form.btnCleanLog->isEnabled());
}

TEST_F(Journal, ClearAsksFirstWithNoAsTheDefault) {
  QString question;
  // Captured by reference, so changing it to Yes further down is enough for the second question.
  int answer = QMessageBox::No;
  Script.OnExec = [&](QDialog& dialog) {
    auto* box = qobject_cast<QMessageBox*>(&dialog);
    if (!box) return int(QDialog::Rejected);
    question = box->text();
    // With No as the default button, an unthinking Enter keeps the log.
    EXPECT_EQ(box->defaultButton(), box->button(QMessageBox::No));
    EXPECT_EQ(box->icon(), QMessageBox::Question);
    return answer;
  };
  Form.btnCleanLog->click();
  EXPECT_EQ(question, "Вы действительно хотите очистить журнал событий?");
  EXPECT_EQ(Log.Count, 6);
  EXPECT_EQ(Clears, 0);
  answer = QMessageBox::Yes;
  Form.actCleanLog->trigger();
  EXPECT_EQ(Log.Count, 0);
  EXPECT_EQ(Rows().rowCount(), 0);
  EXPECT_EQ(Form.StatusText(), "Показано событий: 0 из 0");
  // The panel is told to clear its log once, and one exchange is announced, both from the
  // confirmed attempt alone.
  EXPECT_EQ(Clears, 1);
  EXPECT_EQ(Watches, 1);
}

}  // namespace
