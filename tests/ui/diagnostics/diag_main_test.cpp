// The diagnostics window in the main window, end to end: the simulated installation
// behind the real adapter driver and its thread plays a scenario, the main window's
// own timers route the frames, "Диагностика" opens the window on its panel object.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>
#include <fstream>

#include "session/siminstallation.h"
#include "ui/canlog/canlogframe.h"
#include "ui/diagnostics/diag.h"
#include "ui/diagnostics/stategrid.h"
#include "ui/main/main.h"
#include "ui/scripteddialogs.h"
#include "ui/settingsfolder.h"
#include "ui/waitfor.h"

namespace {

constexpr uint32_t BitRate = 500000;
constexpr int SpeedCode = 5;

TEST(DiagnosticsInMainWindow, OpensOnThePanelObjectAndFollowsTheBus) {
  TSettingsFolder settings;
  TScriptedDialogs script;
  std::string error;
  auto site = TSimulatedInstallation::Create(TPanelVariant::Guard, "", error, BitRate);
  ASSERT_TRUE(site) << error;
  const std::string path = testing::TempDir() + "diag_main_scenario.txt";
  std::ofstream(path) << "0.2 wire 5 alarm\n0.2 relay 3 on\n0.2 display \"ТРЕВОГА ШС 5\" \"ЗОНА 2\"\n";
  ASSERT_TRUE(site->UseScenario(path, error)) << error;
  TMainForm form(site->Backend());
  form.ConnectSpeed = SpeedCode;
  form.CreateWindows();
  ASSERT_NE(form.FormDiag, nullptr);
  form.tmrConnectTimer();
  ASSERT_TRUE(WaitFor([&] { return form.Connected && form.Panel; }));
  EXPECT_EQ(form.FormDiag->Panel(), form.Panel.get()) << "bound when the panel object was made";

  ASSERT_TRUE(form.actDevDiag->isEnabled());
  form.actDevDiag->trigger();
  TDiagForm& diag = *form.FormDiag;
  EXPECT_TRUE(diag.isVisible());
  EXPECT_FALSE(diag.isModal());
  EXPECT_TRUE(WaitFor([&] { return diag.sgLines->Model().State(4) == "ТРЕВ"; }));
  EXPECT_TRUE(WaitFor([&] {
    QTreeWidgetItem* root = diag.tvModules->topLevelItem(0);
    return root && root->childCount() == 5;
  })) << "the first look polls the modules";
  EXPECT_TRUE(WaitFor([&] { return diag.lblDisplay->text().startsWith("ТРЕВОГА ШС 5"); }));
  diag.pcStates->setCurrentWidget(diag.tsRelays);
  EXPECT_TRUE(WaitFor([&] { return diag.sgRelays->Model().State(2) == "ВКЛ"; }));

  diag.EnterServiceMode();
  EXPECT_TRUE(WaitFor([&] { return diag.CanLog->ShownItems().Count() > 3; })) << "frames taken from the adapter";
  diag.pcStates->setCurrentWidget(diag.tsLines);
  EXPECT_EQ(diag.HelpKeyword(), "ConfigTarvik_DiagLines");

  // A new configuration of the other variant makes a new panel object: the window follows it.
  form.actNewConfFire->trigger();
  ASSERT_NE(form.Panel, nullptr);
  EXPECT_EQ(form.Panel->Variant, TPanelVariant::Fire);
  EXPECT_EQ(diag.Panel(), form.Panel.get());
  EXPECT_TRUE(diag.pcStates->isTabVisible(diag.pcStates->indexOf(diag.tsZones)));
  diag.close();
}

// In service mode the channel list shows the mode the adapter works in, also while the
// connection leaves the adapter's channel as it is (its setting at start).
TEST(DiagnosticsInMainWindow, ServiceModeChannelListShowsTheAdaptersChannel) {
  TSettingsFolder settings;
  TScriptedDialogs script;
  std::string error;
  auto site = TSimulatedInstallation::Create(TPanelVariant::Guard, "", error, BitRate);
  ASSERT_TRUE(site) << error;
  TMainForm form(site->Backend());
  form.ConnectSpeed = SpeedCode;
  form.CreateWindows();
  form.tmrConnectTimer();
  ASSERT_TRUE(WaitFor([&] { return form.Connected && form.Panel; }));
  ASSERT_EQ(form.Adapter->ChannelSetting(), TFenra::LeaveAsIs);
  ASSERT_TRUE(WaitFor([&] { return form.StatusText(0).contains("канал 1 (авто)"); })) << form.StatusText(0).toStdString();
  form.actDevDiag->trigger();
  TDiagForm& diag = *form.FormDiag;
  diag.EnterServiceMode();
  EXPECT_EQ(diag.cbFenraChan->currentText(), "Автовыбор (5 сек)");

  // A choice in the list goes to the adapter, which reports the channel it now keeps.
  diag.cbFenraChan->setFocus();
  QTest::keyClick(diag.cbFenraChan, Qt::Key_Down);
  QTest::keyClick(diag.cbFenraChan, Qt::Key_Down);
  EXPECT_EQ(form.Adapter->ChannelSetting(), 2);
  ASSERT_TRUE(WaitFor([&] { return form.StatusText(0).contains("канал 2 (уст.2)"); })) << form.StatusText(0).toStdString();
  // Left as it is again, the list shows what the adapter reports, not nothing.
  form.Adapter->SetChannelSetting(TFenra::LeaveAsIs);
  QTest::qWait(300);
  EXPECT_EQ(diag.cbFenraChan->currentText(), "Резервный CAN2");
  diag.close();
}

// Applying the module addresses found is an edit of the configuration: one undo step
// that marks it modified.
TEST(DiagnosticsInMainWindow, AppliedModuleAddressesAreAnEditThatUndoTakesBack) {
  TSettingsFolder settings;
  TScriptedDialogs script;
  std::string error;
  auto site = TSimulatedInstallation::Create(TPanelVariant::Guard, "", error, BitRate);
  ASSERT_TRUE(site) << error;
  ASSERT_TRUE(site->UseScenario("none", error)) << error;
  TMainForm form(site->Backend());
  form.ConnectSpeed = SpeedCode;
  form.CreateWindows();
  form.tmrConnectTimer();
  ASSERT_TRUE(WaitFor([&] { return form.Connected && form.Panel; }));
  form.actNewConfGuard->trigger();
  ASSERT_TRUE(form.Panel->HasConfig);
  form.Panel->ModuleMasks.fill(0xFFFF);
  const auto before = form.Panel->ModuleMasks;
  ASSERT_FALSE(form.IsModified());

  form.actDevDiag->trigger();
  TDiagForm& diag = *form.FormDiag;
  ASSERT_TRUE(WaitFor([&] {
    QTreeWidgetItem* root = diag.tvModules->topLevelItem(0);
    return root && root->childCount() == 5;
  }));
  diag.tvModules->setCurrentItem(diag.tvModules->topLevelItem(0));
  diag.UpdateModuleMenu();
  ASSERT_TRUE(diag.actApplyAddresses->isVisible());
  diag.actApplyAddresses->trigger();
  EXPECT_EQ(form.Panel->ModuleMasks[2], 1u) << "QT-2 №1 alone";
  EXPECT_EQ(form.Panel->ModuleMasks[6], 0u);
  EXPECT_TRUE(form.IsModified());
  ASSERT_TRUE(form.actUndo->isEnabled());
  form.actUndo->trigger();
  EXPECT_EQ(form.Panel->ModuleMasks, before);
  diag.close();
}

}  // namespace
