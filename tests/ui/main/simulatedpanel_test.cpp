// The main window against the simulated installation, as a newcomer meets it: the
// МАСТЕР key in the key dialog's hint, the confirmation before a write, the status
// bar's feedback of the one-shot commands, and a close that lets the next instance
// start at once.
#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QTemporaryDir>

#include "session/siminstallation.h"
#include "ui/dialogs/enterkey.h"
#include "ui/main/main.h"
#include "ui/main/startup.h"
#include "ui/scripteddialogs.h"
#include "ui/settingsfolder.h"
#include "ui/waitfor.h"

namespace {

constexpr uint32_t BitRate = 500000;
constexpr int SpeedCode = 5;

class SimulatedPanel : public ::testing::Test {
protected:
  void SetUp() override {
    std::string error;
    Site = TSimulatedInstallation::Create(TPanelVariant::Guard, "", error, BitRate);
    ASSERT_TRUE(Site) << error;
    Form = std::make_unique<TMainForm>(Site->Backend());
    Form->ConnectSpeed = SpeedCode;
    Form->SimulatedMasterKey = [this] { return Site->MasterKey(); };
    Form->CreateWindows();
    Form->tmrConnectTimer();
    ASSERT_TRUE(WaitFor([&] { return Form->Connected && Form->Panel; }));
  }

  // Every key dialog is answered with key, after noting the hint it shows.
  void AnswerKeys(const QString& key) {
    Script.OnExec = [this, key](QDialog& dialog) {
      if (&dialog != Form->FormEnterKey) return int(QDialog::Rejected);
      Form->FormEnterKey->show();
      Hints << (Form->FormEnterKey->lblHint->isVisible() ? Form->FormEnterKey->lblHint->text() : QString());
      Form->FormEnterKey->hide();
      Form->FormEnterKey->SetKeyText(key);
      return int(QDialog::Accepted);
    };
  }

  TSettingsFolder Settings;
  TScriptedDialogs Script;
  std::unique_ptr<TSimulatedInstallation> Site;
  std::unique_ptr<TMainForm> Form;
  QStringList Hints;
};

TEST_F(SimulatedPanel, KeyDialogNamesTheSimulatedMasterKey) {
  AnswerKeys("");
  Form->actDevApplyKeyTest->trigger();
  ASSERT_EQ(Hints.size(), 1);
  EXPECT_EQ(Hints[0], "Имитация прибора: ключ МАСТЕР 0593");
  // Typed as the hint gives it, the key opens the panel: a read runs to its end.
  AnswerKeys("0593");
  Script.Messages.clear();
  Form->actLoadFromDevice->trigger();
  ASSERT_TRUE(WaitFor([&] { return !Script.Messages.empty(); }, 15000));
  EXPECT_EQ(Script.Messages.back().Text, "Конфигурация прочитана успешно!");
  // With real devices there is no hint line.
  Form->SimulatedMasterKey = nullptr;
  Hints.clear();
  AnswerKeys("");
  Form->actDevApplyKey->trigger();
  ASSERT_EQ(Hints.size(), 1);
  EXPECT_EQ(Hints[0], "");
}

TEST_F(SimulatedPanel, WriteAsksForConfirmationNamingTheObject) {
  Form->NewConfiguration(TPanelVariant::Guard);
  Form->Panel->ObjectName = "Склад №3";
  AnswerKeys("0593");
  Script.Answers = {TAnswer::No};
  Form->actSaveToDevice->trigger();
  ASSERT_EQ(Script.Questions.size(), 1u);
  EXPECT_EQ(Script.Questions[0].Question, TQuestion::YesNo);
  EXPECT_EQ(Script.Questions[0].Text,
            "Записать конфигурацию «Склад №3» в прибор? Текущая конфигурация прибора будет заменена.");
  EXPECT_EQ(Form->PendingOperation, TPendingOperation::None);
  EXPECT_EQ(Script.ModalCount, 0);
  EXPECT_TRUE(Form->Panel->BusyText.empty());

  Script.Answers = {TAnswer::Yes};
  Form->actSaveToDevice->trigger();
  EXPECT_EQ(Script.Questions.size(), 2u);
  ASSERT_TRUE(WaitFor([&] { return !Script.Messages.empty(); }, 20000));
  EXPECT_EQ(Script.Messages.back().Text, "Конфигурация успешно записана");
}

TEST_F(SimulatedPanel, RestartAndKeyModesGiveFeedbackInTheStatusBar) {
  ASSERT_TRUE(WaitFor([&] { return Form->Panel->SystemUid != -1; }));
  Form->actDevRestart->trigger();
  EXPECT_EQ(Form->StatusMessage(), "Команда отправлена");

  Form->SetStatusMessage("");
  AnswerKeys("0593");
  Form->actDevApplyKey->trigger();
  EXPECT_EQ(Form->StatusMessage(), "Команда отправлена");
  // The panel's report of the key replaces it.
  ASSERT_TRUE(WaitFor([&] { return Form->StatusMessage().startsWith("Ответ прибора"); }))
      << Form->StatusMessage().toStdString();
  EXPECT_EQ(Form->StatusMessage(), "Ответ прибора: ключ 05930000000000, уровень 7");
}

TEST_F(SimulatedPanel, ClosingReleasesTheInstanceLockAndEndsTheAdapterThread) {
  QTemporaryDir folder;
  const QString lock = folder.filePath("instance.lock");
  TSingleInstance first(lock);
  ASSERT_TRUE(first.Acquire());
  Form->OnClosed = [&first] { first.Release(); };
  Form->show();
  ASSERT_TRUE(Form->close());
  EXPECT_FALSE(Form->Adapter->IsConnected());
  TSingleInstance second(lock);
  EXPECT_TRUE(second.Acquire());
  // Nothing opens the adapter again while the window is closed.
  QTest::qWait(1100);
  EXPECT_FALSE(Form->Adapter->IsConnected());
}

}  // namespace
