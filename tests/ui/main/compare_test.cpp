// The main window's comparison with the panel and with files, the write confirmation
// that offers the differences, the handover report and the element tables, against a
// simulated installation with the real adapter driver and the window's own timers.
#include <gtest/gtest.h>

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTreeWidget>

#include "files/configfile.h"
#include "files/elementtables.h"
#include "model/tarvikguard.h"
#include "session/siminstallation.h"
#include "ui/dialogs/compareform.h"
#include "ui/dialogs/enterkey.h"
#include "ui/main/main.h"
#include "ui/scripteddialogs.h"
#include "ui/settingsfolder.h"
#include "ui/shiftedticks.h"
#include "ui/waitfor.h"

namespace {

constexpr uint32_t BitRate = 500000;
// Goes into the window's ConnectSpeed while BitRate goes to the simulated installation. The two
// have to mean the same bus speed, so change them together.
constexpr int SpeedCode = 5;

// Flattens the rows of the element tables into one list, in table order. Two results compare equal
// only when each row matches at the same position, which makes this a cheap snapshot of a whole
// configuration.
std::vector<TTableRow> AllRows(const TTarvik& panel) {
  std::vector<TTableRow> rows;
  for (const TElementTable& table : ElementTables(panel)) rows.insert(rows.end(), table.Rows.begin(), table.Rows.end());
  return rows;
}

// A file that can't be opened gives an empty array, so a startsWith check on the result fails as
// an ordinary expectation.
QByteArray FileBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class CompareWindow : public ::testing::Test {
protected:
  // Called from SetUp, which runs once the fixture is fully constructed, so the override of a
  // derived fixture is the one that takes effect.
  virtual TPanelVariant Variant() const { return TPanelVariant::Guard; }

  // Brings the window to a connected and synchronised panel. The connection timer's handler is
  // called directly twice: the first turn connects and lets the panel object appear, the second
  // asks for the panel's number at once, and SystemUid leaving -1 marks synchronisation. A fatal
  // assertion here keeps the test body from running.
  void SetUp() override {
    std::string error;
    Site = TSimulatedInstallation::Create(Variant(), "", error, BitRate);
    ASSERT_TRUE(Site) << error;
    Form = std::make_unique<TMainForm>(Site->Backend());
    Form->ConnectSpeed = SpeedCode;
    Form->CreateWindows();
    Form->tmrConnectTimer();
    ASSERT_TRUE(WaitFor([&] { return Form->Connected && Form->Panel; }));
    Form->tmrConnectTimer();
    ASSERT_TRUE(WaitFor([&] { return Form->Panel->SystemUid != -1; }));
    // The key dialog gets the panel's МАСТЕР key, the differences window is noted,
    // the print dialog prints into a PDF file of the test's folder.
    Script.OnExec = [this](QDialog& dialog) {
      // Dialogs are told apart by address, as the window owns one instance of each of these forms.
      if (&dialog == Form->FormEnterKey) {
        Form->FormEnterKey->SetKeyText(QString::fromStdString(Site->MasterKey()));
        return int(QDialog::Accepted);
      }
      if (&dialog == Form->FormCompare) {
        // One entry is added per showing, even when there are no lines. The size therefore counts
        // how often the differences window was opened, and CompareWithPanel waits on it.
        ShownLines.push_back(Form->FormCompare->LineTexts());
        Summary = Form->FormCompare->lblSummary->text();
        // Column 3 is headed with the other side of the comparison: "Прибор" for the panel, or the
        // file's name.
        Headers = Form->FormCompare->tvDifferences->headerItem()->text(3);
        return int(QDialog::Accepted);
      }
      if (auto* print = qobject_cast<QPrintDialog*>(&dialog)) {
        // Format and file name have to be set before the dialog returns Accepted, because printing
        // starts from this printer object afterwards. No real printer is needed this way.
        print->printer()->setOutputFormat(QPrinter::PdfFormat);
        print->printer()->setOutputFileName(Dir.filePath("printed.pdf"));
        return int(QDialog::Accepted);
      }
      return int(QDialog::Rejected);
    };
  }

  // A new guard configuration whose wire 4 is a panic wire: the simulated panel's
  // demo content has it as an intrusion wire.
  void EditConfiguration() {
    Form->NewConfiguration(TPanelVariant::Guard);
    // Indexes start at 0 and the texts at 1, so Find(3) is the wire shown as "Шлейф 4".
    Form->Panel->Wires.Find(3, true)->WireType = 3;
    // The assignment above bypasses the window, so the unsaved state that the tests check later
    // has to be set by hand.
    Form->MarkModified();
  }

  // Triggers the comparison and waits up to 20 seconds for the differences window to be shown once
  // more. The count is taken before the trigger, so a window that opens within it is noticed too.
  // False means that no window came.
  bool CompareWithPanel() {
    const size_t shown = ShownLines.size();
    Form->actCompareDevice->trigger();
    return WaitFor([&] { return ShownLines.size() > shown; }, 20000);
  }

  // Matches a whole line, not a part of one.
  static bool Contains(const QStringList& lines, const char* line) { return lines.contains(QString::fromUtf8(line)); }

  TShiftedTicks Ticks;
  TSettingsFolder Settings;
  TScriptedDialogs Script;
  QTemporaryDir Dir;
  // Declared before Form, which is built on its Backend(). Members are destroyed in reverse order,
  // so the window goes before the installation.
  std::unique_ptr<TSimulatedInstallation> Site;
  std::unique_ptr<TMainForm> Form;
  std::vector<QStringList> ShownLines;
  QString Summary, Headers;
};

TEST_F(CompareWindow, ThePanelIsReadIntoASecondObjectAndTheEditedOneStays) {
  EditConfiguration();
  TTarvik* edited = Form->Panel.get();
  const std::vector<TTableRow> before = AllRows(*edited);
  ASSERT_TRUE(CompareWithPanel());
  const QStringList& lines = ShownLines.back();
  // The edited value stands left of the arrow and the panel's right of it: the wire was set to
  // type 3 by EditConfiguration, and the panel's copy has type 1.
  EXPECT_TRUE(Contains(lines, "Шлейф 4: Тип шлейфа: Тревожный → Охранный")) << lines.join("\n").toStdString();
  EXPECT_TRUE(Contains(lines, "Шлейф 1: Тип шлейфа: Отключен → Охранный"));
  EXPECT_TRUE(Contains(lines, "Объект: Модули QL-1: нет → 1"));
  EXPECT_TRUE(Summary.startsWith("Отличаются элементов: ")) << Summary.toStdString();
  EXPECT_EQ(Headers, "Прибор");
  // The edited configuration is the same object with the same values, still unsaved.
  EXPECT_EQ(Form->Panel.get(), edited);
  EXPECT_EQ(AllRows(*Form->Panel), before);
  EXPECT_TRUE(Form->IsModified());
  // ComparePanel exists only while the read runs. The finished result is kept in PanelCopy, where
  // the write confirmation finds it later.
  EXPECT_EQ(Form->ComparePanel, nullptr);
  ASSERT_NE(Form->PanelCopy, nullptr);
  EXPECT_EQ(Form->PanelCopy->Wires.Find(3, false)->WireType, 1);
  // The differences window answers the comparison; no box said the read succeeded.
  for (const auto& message : Script.Messages) EXPECT_NE(message.Text, "Конфигурация прочитана успешно!");
  EXPECT_TRUE(Form->actLoadFromDevice->isEnabled());
  // The same again once the panel holds the edited configuration: nothing differs.
  // The connection timer, which asks a panel that is not synchronised for its number
  // every second, rests meanwhile, so that the comparison is the one to ask.
  Form->tmrConnect->stop();
  // Confirms the write question, so that the panel receives the edited configuration.
  Script.Answers = {TAnswer::Yes};
  Form->actSaveToDevice->trigger();
  ASSERT_TRUE(WaitFor([&] { return !Script.Messages.empty() && Script.Messages.back().Text == "Конфигурация успешно записана"; }, 30000));
  // The copy describes what the panel held before the write, so it must not outlive it.
  EXPECT_EQ(Form->PanelCopy, nullptr);
  // The panel restarts after the write: the comparison waits for its synchronisation.
  EXPECT_EQ(Form->Panel->SystemUid, -1);
  ASSERT_TRUE(CompareWithPanel());
  Form->tmrConnect->start();
  // An entry without lines, not a missing entry: the window opens even when nothing differs, or
  // CompareWithPanel would have timed out.
  EXPECT_TRUE(ShownLines.back().isEmpty()) << ShownLines.back().join("\n").toStdString();
  EXPECT_EQ(Summary, "Отличий нет: Конфигурация и Прибор совпадают.");
}

TEST_F(CompareWindow, TheWriteConfirmationOffersTheDifferencesOnceThePanelWasRead) {
  EditConfiguration();
  ASSERT_TRUE(CompareWithPanel());
  // The panel's memory before the refused write, to be compared byte for byte at the end.
  const TImage memory = [&] {
    TImage image{};
    Site->WithPanel([&](TPanelSim& panel, TSimBus&, TSimAdapter&) { image = panel.Memory(); });
    return image;
  }();
  Script.Questions.clear();
  // The answers are used in turn. Differences opens the differences window and brings the question
  // back, and No then ends the write, which makes two questions in all.
  Script.Answers = {TAnswer::Differences, TAnswer::No};
  Form->actSaveToDevice->trigger();
  ASSERT_EQ(Script.Questions.size(), 2u);
  for (const auto& question : Script.Questions) EXPECT_EQ(question.Question, TQuestion::YesNoDifferences);
  ASSERT_EQ(ShownLines.size(), 2u);
  // Nothing waits after the trigger, so this second showing works from the copy already read and
  // has to give the same lines.
  EXPECT_EQ(ShownLines[1], ShownLines[0]);
  EXPECT_EQ(Form->PendingOperation, TPendingOperation::None);
  EXPECT_FALSE(Form->Panel->DeviceBusy());
  TImage after{};
  Site->WithPanel([&](TPanelSim& panel, TSimBus&, TSimAdapter&) { after = panel.Memory(); });
  EXPECT_EQ(after, memory);
}

TEST_F(CompareWindow, AnInterruptedReadLeavesTheEditedConfigurationAsItWas) {
  EditConfiguration();
  const std::vector<TTableRow> before = AllRows(*Form->Panel);
  Script.Messages.clear();
  Form->actCompareDevice->trigger();
  // StageDone above 0 shows that data has begun to arrive, so the interruption below hits a read
  // in progress.
  ASSERT_TRUE(WaitFor([&] { return Form->ComparePanel && Form->ComparePanel->StageDone > 0; }, 20000));
  // Meanwhile the device commands wait for the comparison's read.
  EXPECT_TRUE(WaitFor([&] { return !Form->actLoadFromDevice->isEnabled(); }));
  // Called directly, because the disabled action would not pass a trigger on.
  Form->ReadConfiguration();
  ASSERT_FALSE(Script.Messages.empty());
  EXPECT_TRUE(Script.Messages.back().Text.startsWith("Прибор занят: выполняется чтение данных из прибора."));
  // The windows bound to the edited object see the panel busy as well.
  EXPECT_EQ(Form->Panel->DeviceBusyReason(), "выполняется чтение данных из прибора");
  Script.Messages.clear();
  Site->WithPanel([](TPanelSim& panel, TSimBus& bus, TSimAdapter&) { bus.SetSilenced(panel, true); });
  // Moves the tick count past the exchange deadline, and the window's own timer then reports the
  // error without a real wait.
  Ticks.Ahead = 6000;
  ASSERT_TRUE(WaitFor([&] { return !Script.Messages.empty(); }, 10000));
  EXPECT_EQ(Script.Messages.back().Text, "Ошибка обмена с устройством.");
  EXPECT_EQ(Form->ComparePanel, nullptr);
  EXPECT_EQ(Form->PanelCopy, nullptr);
  EXPECT_TRUE(ShownLines.empty());
  EXPECT_EQ(AllRows(*Form->Panel), before);
  EXPECT_TRUE(Form->IsModified());
  EXPECT_FALSE(Form->Panel->DeviceBusy());
  EXPECT_TRUE(WaitFor([&] { return Form->actLoadFromDevice->isEnabled(); }));
}

TEST_F(CompareWindow, FilesOfEachKindCompareWithTheEditedConfiguration) {
  EditConfiguration();
  TTarvikGuard other;
  other.NewConfiguration();
  // Level 1 and index 2 come out as "Ключ ГЗ 3" in the expected line, and relay index 5 below as
  // "Реле 6".
  other.Keys.FindByLevel(1, 2, true)->Digits = "00000000ABCDEF";
  other.Relays.Find(5, true)->RelayType = 2;
  const QString archive = Dir.filePath("other.cfg"), keys = Dir.filePath("other.keys");
  ASSERT_TRUE(SaveGuardConfig(&other, archive.toStdString()).Ok());
  ASSERT_TRUE(SaveKeys(&other, keys.toStdString()).Ok());
  // Each trigger of the action takes the next name: the whole configuration, the keys alone, and a
  // file that doesn't exist.
  Script.FileAnswers = {archive, keys, Dir.filePath("missing.cfg")};
  Form->actCompareFile->trigger();
  ASSERT_EQ(ShownLines.size(), 1u);
  // The whole list is compared. Both sides start from a new configuration, so only the wire
  // changed here and the relay and key changed in the other one may appear.
  EXPECT_EQ(ShownLines[0], (QStringList{"Шлейф 4: Тип шлейфа: Тревожный → Отключен",
                                        "Реле 6: Функция реле: Отключено → По неисправности в ШС",
                                        "Ключ ГЗ 3: Ключ / пин: нет → 00000000ABCDEF"}));
  EXPECT_EQ(Headers, "other.cfg");
  Form->actCompareFile->trigger();
  ASSERT_EQ(ShownLines.size(), 2u);
  // A key file carries no wires or relays, so their differences from the first comparison must not
  // come up again.
  EXPECT_EQ(ShownLines[1], QStringList{"Ключ ГЗ 3: Ключ / пин: нет → 00000000ABCDEF"});
  Form->actCompareFile->trigger();
  // The count stays at 2: a file that fails to load opens no differences window.
  EXPECT_EQ(ShownLines.size(), 2u);
  ASSERT_FALSE(Script.Messages.empty());
  EXPECT_EQ(Script.Messages.back().Text, LoadErrorMessage);
  EXPECT_EQ(Form->Panel->Wires.Find(3, false)->WireType, 3);
}

TEST_F(CompareWindow, TheReportIsSavedAndPrinted) {
  EditConfiguration();
  Script.FileAnswers = {Dir.filePath("report.pdf")};
  Form->actReport->trigger();
  ASSERT_EQ(Script.Questions.size(), 1u);
  EXPECT_EQ(Script.Questions[0].Text, "Отчет сохранен в файл report.pdf. Напечатать его?");
  EXPECT_TRUE(FileBytes(Dir.filePath("report.pdf")).startsWith("%PDF-"));
  // This file is written only through the print dialog's branch in SetUp, so its presence shows
  // that the report was also printed.
  EXPECT_TRUE(FileBytes(Dir.filePath("printed.pdf")).startsWith("%PDF-"));
  EXPECT_EQ(Script.FileRequests.back().Filters, QStringList{"Документ PDF (*.pdf)"});
}

TEST_F(CompareWindow, ImportIsCheckedAndUndoneInOneStep) {
  EditConfiguration();
  const QString folder = Dir.filePath("tables");
  Script.FileAnswers = {folder};
  Form->actExportTables->trigger();
  ASSERT_TRUE(QFile::exists(folder + "/wires.csv"));
  EXPECT_EQ(Form->StatusMessage(), "Сохранено таблиц: 5");
  const std::vector<TTableRow> before = AllRows(*Form->Panel);
  // Brings Image up to date with the elements before it is copied. The same call comes before the
  // comparison after the undo.
  Form->Panel->EncodeForWrite();
  const TImage image = Form->Panel->Image;

  // A bad cell refuses the whole import and names its place.
  QFile wires(folder + "/wires.csv");
  ASSERT_TRUE(wires.open(QIODevice::Append));
  wires.write("10;9;0;0;0;0;0\r\n");
  wires.close();
  QFile zones(folder + "/zones.csv");
  ASSERT_TRUE(zones.open(QIODevice::Append));
  // A valid row that stays in the file for the second import. Its third cell, 5, is looked for in
  // AckButtonIndex then, and the refused import must not take it over.
  zones.write("7;20;5;0\r\n");
  zones.close();
  Script.FileAnswers = {folder};
  Form->actImportTables->trigger();
  ASSERT_FALSE(Script.Messages.empty());
  EXPECT_EQ(Script.Messages.back().Text,
            "Таблицы не импортированы:\rwires.csv, строка 3, столбец 2: WireType: значение 9 не допускается (0..3)");
  EXPECT_EQ(AllRows(*Form->Panel), before);
  EXPECT_FALSE(Form->actUndo->isEnabled());

  // Once good, it is taken as a whole, and undone as a whole.
  QFile rewrite(folder + "/wires.csv");
  // WriteOnly truncates the file, so the bad row goes, and the row of wire index 3 with it.
  ASSERT_TRUE(rewrite.open(QIODevice::WriteOnly));
  rewrite.write("\xEF\xBB\xBFWireIndex;WireType;WireReaction;WireMode;ZoneIndex;DelayIn;DelayOut\r\n10;2;0;0;0;0;0\r\n");
  rewrite.close();
  Script.FileAnswers = {folder};
  Form->actImportTables->trigger();
  EXPECT_EQ(Form->Panel->Wires.Find(10, false)->WireType, 2);
  // Wire index 3 is no longer in the file and falls back to type 0: an imported table replaces the
  // wires and isn't merged into them.
  EXPECT_EQ(Form->Panel->Wires.Find(3, false)->WireType, 0);
  EXPECT_EQ(dynamic_cast<TTarvikGuard&>(*Form->Panel).Zones.Find(7, false)->AckButtonIndex, 5);
  EXPECT_TRUE(Form->actUndo->isEnabled());
  EXPECT_EQ(Form->StatusMessage(), "Импортировано таблиц: 5");
  Form->actUndo->trigger();
  EXPECT_EQ(AllRows(*Form->Panel), before);
  Form->Panel->EncodeForWrite();
  EXPECT_EQ(Form->Panel->Image, image);
  // A single undo took back all the tables, and no further step is left.
  EXPECT_FALSE(Form->actUndo->isEnabled());
  EXPECT_TRUE(Form->IsModified());
}

// The same window and helpers on a simulated fire panel. EditConfiguration makes a guard
// configuration, so the tests here create their own.
class CompareFireWindow : public CompareWindow {
protected:
  TPanelVariant Variant() const override { return TPanelVariant::Fire; }
};

TEST_F(CompareFireWindow, TheFirePanelComparesInTheFireFramesTexts) {
  Form->NewConfiguration(TPanelVariant::Fire);
  // Index 2 is "Шлейф 3". It gets the type the panel's demo content has, so that only its
  // verification setting differs.
  Form->Panel->Wires.Find(2, true)->WireType = 2;
  const std::vector<TTableRow> before = AllRows(*Form->Panel);
  ASSERT_TRUE(CompareWithPanel());
  const QStringList& lines = ShownLines.back();
  EXPECT_TRUE(Contains(lines, "Шлейф 3: Верификация: Без верификации → С верификацией")) << lines.join("\n").toStdString();
  EXPECT_TRUE(Contains(lines, "Шлейф 1: Тип шлейфа: Отключен → Пожарный на обрыв"));
  // Wire 3 is a smoke wire on both sides: its type is no difference.
  for (const QString& line : lines) EXPECT_FALSE(line.startsWith("Шлейф 3: Тип шлейфа")) << line.toStdString();
  EXPECT_TRUE(Contains(lines, "Объект: Модули QD-1: нет → 1"));
  EXPECT_EQ(AllRows(*Form->Panel), before);
  ASSERT_NE(Form->PanelCopy, nullptr);
  EXPECT_EQ(Form->PanelCopy->Variant, TPanelVariant::Fire);
}

}  // namespace
