// The firmware update window as the running program opens it: over the main window,
// closed like the program's other windows, its help page on F1, and a start without
// the МАСТЕР key going through the program's key entry dialog, against a simulated
// installation behind the real adapter driver.
#include <gtest/gtest.h>

#include <QAction>
#include <QFile>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include "session/siminstallation.h"
#include "sim/simfirmware.h"
#include "ui/dialogs/enterkey.h"
#include "ui/dialogs/helpform.h"
#include "ui/firmware/fwupdform.h"
#include "ui/main/main.h"
#include "ui/scripteddialogs.h"
#include "ui/settingsfolder.h"
#include "ui/waitfor.h"

namespace {

constexpr uint32_t BitRate = 500000;
constexpr int SpeedCode = 5;
constexpr int KeypadType = 2;
const char* const MasterKeyPrompt = "Предьявите ключ МАСТЕР";

class FwUpdWindowTest : public ::testing::Test {
protected:
  void SetUp() override {
    std::string error;
    Site = TSimulatedInstallation::Create(TPanelVariant::Guard, "", error, BitRate);
    ASSERT_TRUE(Site) << error;
    Form = std::make_unique<TMainForm>(Site->Backend());
    Form->ConnectSpeed = SpeedCode;
    Form->CreateWindows();
    Form->move(120, 90);
    Form->show();
  }

  TFormFwUpd& Window() { return *Form->FormFwUpd; }

  void ConnectToPanel() {
    Form->tmrConnectTimer();
    ASSERT_TRUE(WaitFor([&] { return Form->Connected && Form->Panel != nullptr; }));
    Form->tmrConnectTimer();
    ASSERT_TRUE(WaitFor([&] { return Form->Panel->SystemUid != -1; }));
  }
  std::string MasterKey() {
    std::string key;
    Site->WithPanel([&](TPanelSim& panel, TSimBus&, TSimAdapter&) { key = panel.MasterKey(); });
    return key;
  }
  // Every key entry dialog is answered with key ("" cancels it).
  void AnswerKeys(const std::string& key) {
    Script.OnExec = [this, key](QDialog& dialog) {
      if (&dialog != Form->FormEnterKey) return int(QDialog::Rejected);
      ++KeyDialogs;
      if (key.empty()) return int(QDialog::Rejected);
      Form->FormEnterKey->SetKeyText(QString::fromStdString(key));
      return int(QDialog::Accepted);
    };
  }
  QTreeWidgetItem* KeypadNode() {
    for (int i = 0; i < Window().tvModules->topLevelItemCount(); ++i) {
      QTreeWidgetItem* node = Window().tvModules->topLevelItem(i);
      for (int c = 0; node->text(0) == "QT-2(П)" && c < node->childCount(); ++c)
        if (node->child(c)->text(0) == "№ 1") return node->child(c);
    }
    return nullptr;
  }
  // The window opened, a keypad firmware file chosen and keypad № 1 selected.
  void PrepareKeypadUpdate() {
    Form->actFwUpdate->trigger();
    const QString path = Settings.Dir.filePath("qt2.enc");
    const std::vector<uint8_t> bytes = BuildSimFirmware(SimFirmwarePages(KeypadType, 0, 0));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size()));
    file.close();
    Script.FileAnswers.push_back(path);
    QTest::mouseClick(Window().btnOpenFile, Qt::LeftButton);
    ASSERT_TRUE(WaitFor([&] { return KeypadNode() != nullptr; }));
    Window().tvModules->setCurrentItem(KeypadNode());
    ASSERT_TRUE(WaitFor([&] { return Window().btnStart->isEnabled(); }));
  }
  bool Programming() {
    bool programming = false;
    Site->WithPanel([&](TPanelSim& panel, TSimBus&, TSimAdapter&) { programming = panel.ProgrammingMode(); });
    return programming;
  }

  TSettingsFolder Settings;
  TScriptedDialogs Script;
  std::unique_ptr<TSimulatedInstallation> Site;
  std::unique_ptr<TMainForm> Form;
  int KeyDialogs = 0;
};

TEST_F(FwUpdWindowTest, OpensCentredOverTheMainWindowClosesAndShowsItsHelp) {
  Form->actFwUpdate->trigger();
  TFormFwUpd& window = Window();
  ASSERT_TRUE(window.isVisible());
  EXPECT_EQ(window.parentWidget(), Form.get());
  EXPECT_TRUE(window.isWindow());
  const QRect host = Form->frameGeometry(), own = window.frameGeometry();
  EXPECT_EQ(own.left(), host.left() + host.width() / 2 - own.width() / 2);
  EXPECT_EQ(own.top(), host.top() + host.height() / 2 - own.height() / 2);
  EXPECT_EQ(window.btnClose->accessibleName(), "Закрыть");

  // F1 wherever the focus is in the window opens the window's own page.
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  window.tvModules->setFocus();
  QTest::keyClick(window.tvModules, Qt::Key_F1);
  EXPECT_TRUE(Form->FormHelp->isVisible());
  EXPECT_TRUE(Form->FormHelp->Page().toLocalFile().endsWith("/ConfigTarvik_Firmware.htm"))
      << Form->FormHelp->Page().toString().toStdString();
  Form->FormHelp->hide();

  QTest::keyClick(window.tvModules, Qt::Key_Escape);
  EXPECT_FALSE(window.isVisible());
  Form->actFwUpdate->trigger();
  ASSERT_TRUE(window.isVisible());
  QTest::mouseClick(window.btnClose, Qt::LeftButton);
  EXPECT_FALSE(window.isVisible());
  EXPECT_TRUE(Script.Questions.empty()) << "nothing runs: closed without asking";
}

// Started before any key: the key entry dialog is offered, the update goes on by
// itself after the МАСТЕР key, the window asks before it is closed meanwhile, and the
// finished update shows a full bar and gives the tree back.
TEST_F(FwUpdWindowTest, StartWithoutTheKeyAsksForItAndGoesOnToTheEnd) {
  ASSERT_NO_FATAL_FAILURE(ConnectToPanel());
  ASSERT_NO_FATAL_FAILURE(PrepareKeypadUpdate());
  TFormFwUpd& window = Window();
  AnswerKeys(MasterKey());
  QTest::mouseClick(window.btnStart, Qt::LeftButton);
  EXPECT_EQ(KeyDialogs, 1);
  EXPECT_TRUE(window.memoFwUpdLog->toPlainText().contains(MasterKeyPrompt));
  ASSERT_TRUE(WaitFor([&] { return window.UpdateRunning(); })) << window.lbStateText->text().toStdString();
  EXPECT_TRUE(Programming());
  EXPECT_FALSE(window.tvModules->isEnabled());

  Script.Answers.push_back(TAnswer::No);
  QTest::keyClick(window.tvModules, Qt::Key_Escape);
  ASSERT_EQ(Script.Questions.size(), 1u);
  EXPECT_EQ(Script.Questions[0].Question, TQuestion::YesNo);
  EXPECT_TRUE(window.isVisible());
  QTest::mouseClick(window.btnClose, Qt::LeftButton);  // answered Yes
  EXPECT_EQ(Script.Questions.size(), 2u);
  EXPECT_FALSE(window.isVisible());
  EXPECT_TRUE(window.UpdateRunning());

  ASSERT_TRUE(WaitFor([&] { return !window.UpdateRunning(); }, 20000)) << window.Updater.StateText;
  EXPECT_EQ(window.Updater.StateText, "Обновление завершено успешно");
  ASSERT_TRUE(WaitFor([&] { return window.tvModules->isEnabled(); }, 500));
  EXPECT_FALSE(window.ProgressBar->isHidden());
  EXPECT_EQ(window.ProgressBar->value(), 100);
  for (const TScriptedDialogs::TShownMessage& message : Script.Messages)
    EXPECT_NE(message.Text, MasterKeyPrompt) << "the refusal is not also a message box";
}

// A cancelled or refused key starts nothing; the state line keeps saying what is wanted
// and the tree stays usable.
TEST_F(FwUpdWindowTest, NoUpdateWithoutAGoodKey) {
  ASSERT_NO_FATAL_FAILURE(ConnectToPanel());
  ASSERT_NO_FATAL_FAILURE(PrepareKeypadUpdate());
  TFormFwUpd& window = Window();
  for (const std::string key : {"", "123456"}) {
    SCOPED_TRACE(key);
    Script.Messages.clear();
    AnswerKeys(key);
    const int dialogs = KeyDialogs;
    QTest::mouseClick(window.btnStart, Qt::LeftButton);
    EXPECT_EQ(KeyDialogs, dialogs + 1);
    if (!key.empty()) {
      ASSERT_TRUE(WaitFor([&] { return !Script.Messages.empty(); }));
      EXPECT_TRUE(Script.Messages[0].Text.startsWith("Ключ не опознан - доступ запрещен!"))
          << Script.Messages[0].Text.toStdString();
    }
    QTest::qWait(300);
    EXPECT_FALSE(window.UpdateRunning());
    EXPECT_FALSE(Programming());
    EXPECT_EQ(window.lbStateText->text(), MasterKeyPrompt);
    EXPECT_TRUE(window.tvModules->isEnabled());
    EXPECT_TRUE(window.btnStart->isEnabled());
  }
}

}  // namespace
