// The firmware window in the running program: opened by "Обновление микропрограммы",
// fed the received frames by the connection controller, and the device commands
// refused while it updates. A simulated installation on a 500 kbit/s bus, the real
// adapter driver and its I/O thread, the main window's own timers.
#include <gtest/gtest.h>

#include <QAction>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include "session/siminstallation.h"
#include "sim/simfirmware.h"
#include "ui/firmware/fwupdform.h"
#include "ui/main/main.h"
#include "ui/scripteddialogs.h"

namespace {

bool WaitFor(const std::function<bool()>& done, int limitMs = 5000) {
  QElapsedTimer clock;
  clock.start();
  while (!done()) {
    if (clock.elapsed() > limitMs) return false;
    QTest::qWait(5);
  }
  return true;
}

QTreeWidgetItem* ModuleNode(QTreeWidget& tree, const QString& type, const QString& number) {
  for (int i = 0; i < tree.topLevelItemCount(); ++i) {
    QTreeWidgetItem* node = tree.topLevelItem(i);
    for (int c = 0; node->text(0) == type && c < node->childCount(); ++c)
      if (node->child(c)->text(0) == number) return node->child(c);
  }
  return nullptr;
}

TEST(MainFirmware, UpdateFromTheMainWindowRefusesDeviceCommandsWhileItRuns) {
  QTemporaryDir settings;
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
  TScriptedDialogs dialogs;
  std::string error;
  auto site = TSimulatedInstallation::Create(1, "", error, 500000);
  ASSERT_TRUE(site) << error;
  auto form = std::make_unique<TMainForm>(site->Backend());
  form->ConnectSpeed = 5;
  form->CreateWindows();
  form->tmrConnectTimer();
  ASSERT_TRUE(WaitFor([&] { return form->Connected && form->Panel != nullptr; }));
  form->tmrConnectTimer();  // asks for the system UID
  ASSERT_TRUE(WaitFor([&] { return form->Panel->SystemUid != -1; }));
  form->Panel->ApplyKey(site->MasterKey(), true, 2);
  ASSERT_TRUE(WaitFor([&] { return (form->Panel->Status.ModeFlags & 0x04) != 0; }));

  form->actFwUpdate->trigger();
  TFormFwUpd& window = *form->FormFwUpd;
  EXPECT_TRUE(window.isVisible());
  const QString path = settings.filePath("qt2.enc");
  const std::vector<uint8_t> bytes = BuildSimFirmware(SimFirmwarePages(2, 0, 0));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size()));
  file.close();
  dialogs.FileAnswers.push_back(path);
  QTest::mouseClick(window.btnOpenFile, Qt::LeftButton);
  // The window's own timer walks the module poll until the keypads are found.
  ASSERT_TRUE(WaitFor([&] { return ModuleNode(*window.tvModules, "QT-2(П)", "№ 1") != nullptr; }));
  window.tvModules->setCurrentItem(ModuleNode(*window.tvModules, "QT-2(П)", "№ 1"));
  ASSERT_TRUE(WaitFor([&] { return window.btnStart->isEnabled(); }));
  QTest::mouseClick(window.btnStart, Qt::LeftButton);
  ASSERT_TRUE(window.UpdateRunning());

  window.close();
  form->actLoadFromDevice->trigger();
  ASSERT_EQ(dialogs.Messages.size(), 1u);
  EXPECT_EQ(dialogs.Messages[0].Kind, TMessageKind::Warning);
  EXPECT_TRUE(dialogs.Messages[0].Text.startsWith("Идёт обновление микропрограммы модулей"));
  EXPECT_FALSE(form->Panel->Reading);

  // The update goes on with the window closed, on the frames the controller hands it.
  ASSERT_TRUE(WaitFor([&] { return !window.UpdateRunning(); }, 20000)) << window.Updater.StateText;
  EXPECT_EQ(window.Updater.StateText, "Обновление завершено успешно");
  form.reset();
}

}  // namespace
