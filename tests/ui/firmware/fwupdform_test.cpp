// The firmware update window against the simulated panel and its reprogrammable
// modules on the virtual bus: the window's 100 ms refresh is run by the rig every
// ten 10 ms turns, the program's ticks following bus time.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include "firmware/fwrig.h"
#include "ui/firmware/fwupdform.h"
#include "ui/scripteddialogs.h"

namespace {

// Drives the update window through polling, file choice, a full update, an abort and a refused
// start, checking its tree, labels, buttons and log on the way. The fixture passes the rig's
// frames to the window and calls its refresh from the rig's poll hook, so a test must advance the
// bus with RunFor or RunUntil before labels and buttons catch up. What a click does by itself can
// be checked at once. The constant is the type of the keypad being updated and of the firmware
// file built for it.
constexpr int Type = 2;

class FwUpdFormTest : public ::testing::Test {
protected:
  FwUpdFormTest() : Sim(Rig.Sim), Modules(Rig.Modules), Sink(Rig.Sink), Panel(Rig.Panel) {
    Form = std::make_unique<TFormFwUpd>();
    Form->tmr100ms->stop();  // the test runs the refresh on bus time
    Form->AttachPanel(Panel.get());
    // Both callbacks use Form without a check, so they are set only after it has been built and
    // attached to the panel.
    Rig.OnFrame = [this](const TCanFrame& frame) { Form->HandleFrame(frame); };
    Rig.OnPoll = [this] { Form->RefreshWindow(); };
  }

  void RunFor(unsigned ms) { Rig.RunFor(ms); }
  bool RunUntil(const std::function<bool()>& done, unsigned limitMs) { return Rig.RunUntil(done, limitMs); }
  bool Authorise() { return Rig.EnterProgramming(); }
  // The QFile is closed when it goes out of scope, so the bytes are on disk before the caller
  // passes the path to the window.
  QString WriteFile(const QString& name, const std::vector<uint8_t>& bytes) {
    const QString path = Dir.filePath(name);
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size()));
    return path;
  }
  // The answer has to be queued before the click, because the click runs the button's handler, and
  // with it the file dialog, before it returns.
  void ChooseFile(const QString& path) {
    Dialogs.FileAnswers.push_back(path);
    QTest::mouseClick(Form->btnOpenFile, Qt::LeftButton);
  }
  // Finds a node by its text in column 0: the type node when no child is named, otherwise the
  // child under that type, or nullptr when there is none. Look nodes up again after a refresh,
  // which empties the tree.
  QTreeWidgetItem* Node(const QString& top, const QString& child = {}) {
    for (int i = 0; i < Form->tvModules->topLevelItemCount(); ++i) {
      QTreeWidgetItem* node = Form->tvModules->topLevelItem(i);
      if (node->text(0) != top) continue;
      if (child.isEmpty()) return node;
      for (int c = 0; c < node->childCount(); ++c)
        if (node->child(c)->text(0) == child) return node->child(c);
    }
    return nullptr;
  }
  QStringList TopNodes() const {
    QStringList names;
    for (int i = 0; i < Form->tvModules->topLevelItemCount(); ++i) names << Form->tvModules->topLevelItem(i)->text(0);
    return names;
  }
  // Splitting an empty log still gives one empty string, so last() has an element to return.
  QStringList LogLines() const { return Form->memoFwUpdLog->toPlainText().split('\n'); }

  // The rig comes first because the four references below are bound to its members. Form comes
  // later and so is destroyed earlier, while the panel it is attached to still exists.
  TFwBusRig Rig;
  TPanelSim& Sim;
  TSimModuleSet& Modules;
  TRecordingSink& Sink;
  std::unique_ptr<TTarvik>& Panel;
  std::unique_ptr<TFormFwUpd> Form;
  TScriptedDialogs Dialogs;
  QTemporaryDir Dir;
};

TEST_F(FwUpdFormTest, TreeGrowsFromThePollAndTheRefreshEmptiesIt) {
  RunFor(3000);
  EXPECT_EQ(TopNodes(), (QStringList{"ПКП", "QT-1(П)", "QT-2(П)", "QG-1", "QL-2", "QR-2"}));
  ASSERT_NE(Node("QT-2(П)", "№ 1"), nullptr);
  // A type node carries 255 in place of a module number.
  EXPECT_EQ(Node("QT-2(П)")->data(0, TFormFwUpd::NodeNumberRole).toInt(), 255);
  // A module that appears later is added under its type; nothing is removed.
  Modules.Add({Type, 9, 0, 0, 0, 100, 0});
  // The second byte names the type, 2, so this one frame is enough to bring № 9 into the tree
  // within 300 ms.
  const uint8_t query[2] = {0, Type};
  Panel->SendFrame(0x08500000, query, 2);
  RunFor(300);
  EXPECT_NE(Node("QT-2(П)", "№ 9"), nullptr);
  EXPECT_EQ(Node("QT-2(П)")->childCount(), 2);

  QTest::mouseClick(Form->btnModulesRefresh, Qt::LeftButton);
  EXPECT_EQ(Form->tvModules->topLevelItemCount(), 0);
  // The button clears the panel's module list as well as the tree, so the nodes that return below
  // come from new answers.
  EXPECT_EQ(Panel->Modules.Count(), 0);
  RunFor(150);
  EXPECT_FALSE(TopNodes().contains("ПКП")) << "only once the panel reports its status again";
  RunFor(1500);
  EXPECT_EQ(TopNodes().first(), "ПКП");
  EXPECT_NE(Node("QT-2(П)", "№ 9"), nullptr);
}

TEST_F(FwUpdFormTest, ModuleTextAndTheStartButtonFollowTheFileAndTheSelection) {
  RunFor(2000);
  Form->tvModules->setCurrentItem(Node("QT-2(П)", "№ 1"));
  // The selection is taken over as soon as the current item changes; the label and the button wait
  // for the next refresh.
  EXPECT_EQ(Form->SelectedType, Type);
  EXPECT_EQ(Form->SelectedNumber, 1);
  RunFor(100);
  EXPECT_EQ(Form->lbModuleInfo->text(), "Модуль не соответствует файлу!\n") << "no file: type 255";
  EXPECT_FALSE(Form->btnStart->isEnabled());

  const QString path = WriteFile("qt2.enc", BuildSimFirmware(SimFirmwarePages(Type, 0, 1)));
  ChooseFile(path);
  ASSERT_EQ(Dialogs.FileRequests.size(), 1u);
  EXPECT_EQ(Dialogs.FileRequests[0].Title, "Выберите файл прошивки");
  EXPECT_EQ(Dialogs.FileRequests[0].Filters, QStringList{"Файлы прошивок (*.enc)"});
  EXPECT_EQ(Dialogs.FileRequests[0].DefaultSuffix, "enc");
  EXPECT_EQ(Form->lbFwInfo->text(), "Версия файла: 1.3\nКлавиатура светодиодная QT-2\nHW=$3520  SW=$00010300\nстраниц=2");
  EXPECT_EQ(LogLines().last(), "Выбран файл: " + path);
  RunFor(100);
  EXPECT_EQ(Form->lbModuleInfo->text(), "Модуль в обычном режиме\nВерсия модуля: 1.3\n");
  EXPECT_TRUE(Form->btnStart->isEnabled());

  // A type node keeps the button as it was; the module text goes.
  Form->tvModules->setCurrentItem(Node("QT-1(П)"));
  EXPECT_EQ(Form->SelectedType, 1);
  EXPECT_EQ(Form->SelectedNumber, 255);
  RunFor(100);
  EXPECT_TRUE(Form->lbModuleInfo->text().isEmpty());
  EXPECT_TRUE(Form->btnStart->isEnabled());
  // This module is of type 1 and the chosen file is for type 2, so the refresh disables the
  // button.
  Form->tvModules->setCurrentItem(Node("QT-1(П)", "№ 1"));
  RunFor(100);
  EXPECT_FALSE(Form->btnStart->isEnabled());

  // A file that is not valid empties the information; one that cannot be read says why.
  ChooseFile(WriteFile("bad.enc", std::vector<uint8_t>(300, 0)));
  // The rejected file also replaces the good one's description, and does so without a message,
  // unlike the missing file below.
  EXPECT_TRUE(Form->lbFwInfo->text().isEmpty());
  EXPECT_TRUE(Dialogs.Messages.empty());
  ChooseFile(Dir.filePath("missing.enc"));
  ASSERT_EQ(Dialogs.Messages.size(), 1u);
  EXPECT_TRUE(Dialogs.Messages[0].Text.contains("missing.enc"));
  const size_t requests = Dialogs.FileRequests.size();
  ChooseFile("");  // cancelled
  EXPECT_EQ(Dialogs.FileRequests.size(), requests + 1);
  EXPECT_TRUE(Form->lbFwInfo->text().isEmpty());
}

TEST_F(FwUpdFormTest, UpdateRunsWithStateProgressAndLogAndTheModuleShowsItsLoader) {
  ASSERT_TRUE(Authorise());
  RunFor(1000);
  ChooseFile(WriteFile("qt2.enc", BuildSimFirmware(SimFirmwarePages(Type, 0, 1))));
  Form->tvModules->setCurrentItem(Node("QT-2(П)", "№ 1"));
  RunFor(100);
  ASSERT_TRUE(Form->btnStart->isEnabled());
  QTest::mouseClick(Form->btnStart, Qt::LeftButton);
  EXPECT_FALSE(Form->tvModules->isEnabled());
  EXPECT_EQ(LogLines().last(), "Prog mode=1, Mod=2, Num=1");
  RunFor(100);
  EXPECT_EQ(Form->lbStateText->text(), "Переход в режим программирования");
  EXPECT_TRUE(Form->btnAbort->isEnabled());
  ASSERT_TRUE(RunUntil([&] { return Form->Updater.CurrentBlock == 2; }, 20000));
  RunFor(100);
  EXPECT_EQ(Form->lbStateText->text(), "Отправка страницы памяти");
  EXPECT_FALSE(Form->ProgressBar->isHidden());
  EXPECT_GT(Form->ProgressBar->value(), 0);
  // The loader's answer to the programming request: its program was still whole then.
  EXPECT_EQ(Form->lbModuleInfo->text().toStdString(),
            "Версия загрузчика: 1.1\nВерсия модуля: 1.3\nКонтрольная сумма: ОК\nПодпись программы: ОК\n");
  EXPECT_FALSE(Form->btnStart->isEnabled()) << "not again while the update runs";

  ASSERT_TRUE(RunUntil([&] { return !Form->UpdateRunning(); }, 30000));
  RunFor(100);
  EXPECT_EQ(Form->lbStateText->text(), "Обновление завершено успешно");
  EXPECT_FALSE(Form->ProgressBar->isHidden()) << "the finished update shows a full bar";
  EXPECT_EQ(Form->ProgressBar->value(), 100);
  EXPECT_TRUE(Form->tvModules->isEnabled());
  EXPECT_FALSE(Form->btnAbort->isEnabled());
  EXPECT_EQ(LogLines().last(), "All modules confirmed");
  EXPECT_TRUE(LogLines().contains(" Confirm Block=15, Mod=2, Num=1"));
  EXPECT_FALSE(Modules.Find(Type, 1)->InLoader());
}

TEST_F(FwUpdFormTest, AbortStopsTheUpdateAndStartNeedsTheMasterKey) {
  RunFor(2000);
  ChooseFile(WriteFile("qt2.enc", BuildSimFirmware(SimFirmwarePages(Type, 0, 1))));
  Form->tvModules->setCurrentItem(Node("QT-2(П)", "№ 1"));
  RunFor(100);
  QTest::mouseClick(Form->btnStart, Qt::LeftButton);
  EXPECT_EQ(Panel->ResultText, "!Предьявите ключ МАСТЕР");
  EXPECT_FALSE(Form->UpdateRunning());
  EXPECT_TRUE(Form->tvModules->isEnabled());

  Panel->ResultText.clear();
  ASSERT_TRUE(Authorise());
  QTest::mouseClick(Form->btnStart, Qt::LeftButton);
  ASSERT_TRUE(RunUntil([&] { return Form->Updater.CurrentBlock == 1; }, 20000));
  RunFor(100);
  QTest::mouseClick(Form->btnAbort, Qt::LeftButton);
  const size_t sent = Sink.Frames.size();
  RunFor(2000);
  EXPECT_EQ(Form->lbStateText->text(), "Обновление прервано");
  EXPECT_EQ(LogLines().last(), "Обновление прервано");
  size_t updaterFrames = 0;
  for (size_t i = sent; i < Sink.Frames.size(); ++i) updaterFrames += (Sink.Frames[i].Frame.Id >> 24) == 0x14;
  EXPECT_EQ(updaterFrames, 0u);
  EXPECT_TRUE(Modules.Find(Type, 1)->InLoader());
  EXPECT_TRUE(Form->tvModules->isEnabled()) << "another start may follow";
  EXPECT_TRUE(Form->ProgressBar->isHidden());
}

// The module falls silent after its first page: the updater would query it without
// end; the window gives the update up once it has stalled, and says so.
TEST_F(FwUpdFormTest, AStalledUpdateIsGivenUpWithAMessage) {
  ASSERT_TRUE(Authorise());
  RunFor(1000);
  Modules.Find(Type, 1)->Faults.StopAfterPage = 0;
  ChooseFile(WriteFile("qt2.enc", BuildSimFirmware(SimFirmwarePages(Type, 0, 1))));
  Form->tvModules->setCurrentItem(Node("QT-2(П)", "№ 1"));
  RunFor(100);
  QTest::mouseClick(Form->btnStart, Qt::LeftButton);
  ASSERT_TRUE(RunUntil([&] { return Form->Updater.CurrentPage == 1; }, 20000));
  ASSERT_TRUE(RunUntil([&] { return !Form->UpdateRunning(); }, 2 * FwStallMs)) << "waits for ever";
  RunFor(100);
  const QString state = Form->lbStateText->text();
  EXPECT_TRUE(state.startsWith(QString("Обновление прервано: %1 с без подтверждения от модулей; нет ответа: ")
                                   .arg(FwStallMs / 1000)))
      << state.toStdString();
  EXPECT_TRUE(state.endsWith("№1")) << state.toStdString();
  ASSERT_EQ(Dialogs.Messages.size(), 1u);
  EXPECT_EQ(Dialogs.Messages[0].Kind, TMessageKind::Warning);
  EXPECT_EQ(Dialogs.Messages[0].Text, state);
  EXPECT_EQ(LogLines().last(), state);
  EXPECT_FALSE(Form->btnAbort->isEnabled());
  EXPECT_TRUE(Form->ProgressBar->isHidden());
  const size_t sent = Sink.DataFrames();
  RunFor(FwStallMs);
  EXPECT_EQ(Sink.DataFrames(), sent);
  EXPECT_EQ(Dialogs.Messages.size(), 1u);
}

TEST_F(FwUpdFormTest, TimerRunsWhileHiddenAndEveryControlHasAName) {
  // A separate window is needed here, since the fixture has stopped the timer of its own.
  TFormFwUpd form;
  EXPECT_FALSE(form.isVisible());
  EXPECT_TRUE(form.tmr100ms->isActive());
  EXPECT_EQ(form.tmr100ms->interval(), 100);
  EXPECT_EQ(form.windowTitle(), "Обновление микропрограммы");
  EXPECT_EQ(form.btnModulesRefresh->toolTip(), "Очищает список модулей и выполняет опрос всех типов модулей.");
  form.show();
  form.close();
  // Closing must not stop the timer, because the refresh that it drives is also needed while the
  // window is hidden.
  EXPECT_TRUE(form.tmr100ms->isActive());
  for (QWidget* widget : std::initializer_list<QWidget*>{form.tvModules, form.btnModulesRefresh, form.btnOpenFile,
                                                        form.btnStart, form.btnAbort, form.lbFwInfo, form.lbModuleInfo,
                                                        form.lbStateText, form.ProgressBar, form.memoFwUpdLog})
    EXPECT_FALSE(widget->accessibleName().isEmpty()) << widget->objectName().toStdString();
  EXPECT_EQ(form.btnStart->accessibleName(), "Старт обновления");
  EXPECT_EQ(form.btnAbort->accessibleName(), "Прервать");
}

}  // namespace
