// The journal and the CAN log view with the main window against a simulated
// installation on a 500 kbit/s bus, through the real adapter driver and its I/O thread:
// the journal loaded from the panel and cleared there with the key check, the journal
// of a dump, and the live traffic in the CAN log view.
#include <gtest/gtest.h>

#include <QAction>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>

#include "model/tarvikpanels.h"
#include "session/siminstallation.h"
#include "ui/canlog/canlogframe.h"
#include "ui/dialogs/enterkey.h"
#include "ui/journal/journal.h"
#include "ui/main/main.h"
#include "ui/scripteddialogs.h"
#include "ui/waitfor.h"

namespace {

constexpr uint32_t BitRate = 500000;
constexpr int SpeedCode = 5;

// Reads and clears of the whole event area take a while on a slow machine.
constexpr int ExchangeLimitMs = 15000;

class ViewsOnPanel : public ::testing::TestWithParam<TPanelVariant> {
protected:
  void SetUp() override {
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, SettingsDir.path());
    std::string error;
    Site = TSimulatedInstallation::Create(GetParam(), "", error, BitRate);
    ASSERT_TRUE(Site) << error;
    Form = std::make_unique<TMainForm>(Site->Backend());
    Form->ConnectSpeed = SpeedCode;
    Form->CreateWindows();
  }
  void ConnectToPanel() {
    Form->tmrConnectTimer();
    ASSERT_TRUE(WaitFor([&] { return Form->Connected && Form->Panel; }, ExchangeLimitMs));
    Form->tmrConnectTimer();
    ASSERT_TRUE(WaitFor([&] { return Form->Panel->SystemUid != -1; }, ExchangeLimitMs));
  }

  TImage PanelMemory() {
    TImage memory{};
    Site->WithPanel([&](TPanelSim& panel, TSimBus&, TSimAdapter&) { memory = panel.Memory(); });
    return memory;
  }
  // The events the panel's memory holds, as the panel object reads them from a dump.
  std::vector<TEventRecord> PanelEvents() {
    auto reader = MakePanel(GetParam());
    reader->Image = PanelMemory();
    reader->ParseEventLog();
    return reader->EventsLog.Events;
  }
  QString LastMessage() const { return Script.Messages.empty() ? QString() : Script.Messages.back().Text; }

  QTemporaryDir SettingsDir;
  TScriptedDialogs Script;
  std::unique_ptr<TSimulatedInstallation> Site;
  std::unique_ptr<TMainForm> Form;
};

TEST_P(ViewsOnPanel, LoadsThePanelsLogAndClearsItWithTheMasterKey) {
  ASSERT_NO_FATAL_FAILURE(ConnectToPanel());
  const std::vector<TEventRecord> before = PanelEvents();
  ASSERT_GT(before.size(), 10u);
  const std::string key = Site->MasterKey();
  int keyChecks = 0;
  bool checked = false;
  Script.OnExec = [&](QDialog& dialog) {
    if (&dialog == Form->FormEnterKey) {
      ++keyChecks;
      Form->FormEnterKey->SetKeyText(QString::fromStdString(key));
      return int(QDialog::Accepted);
    }
    if (qobject_cast<QMessageBox*>(&dialog)) return int(QMessageBox::Yes);
    if (&dialog != Form->FormLog) return int(QDialog::Rejected);
    TLogForm& journal = *Form->FormLog;
    journal.show();
    QAbstractItemModel& rows = *journal.lvJournal->model();
    journal.btnLoadLog->click();
    EXPECT_TRUE(Form->tmrTimeOut->isActive()) << "the exchange time-out watches the read";
    EXPECT_EQ(journal.StatusText(), "Показано событий: 0 из 0");
    // While the read runs no other device command starts.
    journal.SyncRowCount();
    EXPECT_FALSE(journal.btnLoadLog->isEnabled());
    EXPECT_FALSE(journal.btnCleanLog->isEnabled());
    journal.btnCleanLogClick();
    EXPECT_TRUE(LastMessage().startsWith("Прибор занят: выполняется чтение данных из прибора."))
        << LastMessage().toStdString();
    EXPECT_TRUE(WaitFor([&] { return rows.rowCount() > 0; }, ExchangeLimitMs));
    EXPECT_EQ(journal.Log()->Events, before);
    EXPECT_EQ(rows.rowCount(), int(before.size()));
    EXPECT_EQ(journal.StatusText(), QString("Показано событий: %1 из %1").arg(before.size()));
    EXPECT_EQ(rows.index(0, 0).data().toString().toStdString(), DateText(before.back())) << "newest first";
    EXPECT_TRUE(WaitFor([&] { return LastMessage() == "Журнал событий прочитан"; }, ExchangeLimitMs));
    EXPECT_TRUE(WaitFor([&] { return journal.btnCleanLog->isEnabled(); }, ExchangeLimitMs));
    // The clear: the question, the key check, the panel's answer.
    journal.btnCleanLog->click();
    EXPECT_EQ(rows.rowCount(), 0);
    EXPECT_EQ(journal.StatusText(), "Показано событий: 0 из 0");
    // Nor while the panel checks the key.
    journal.SyncRowCount();
    EXPECT_FALSE(journal.btnLoadLog->isEnabled());
    journal.btnLoadLogClick();
    EXPECT_TRUE(LastMessage().startsWith("Прибор занят: выполняется проверка ключа.")) << LastMessage().toStdString();
    EXPECT_TRUE(WaitFor([&] { return LastMessage().startsWith("Журнал событий очищен"); }, ExchangeLimitMs))
        << LastMessage().toStdString();
    journal.hide();
    checked = true;
    return int(QDialog::Rejected);
  };
  Form->actDevEventsLog->trigger();
  ASSERT_TRUE(checked);
  EXPECT_EQ(keyChecks, 1);
  // What the panel logs after the clear is at most the start of its programming session.
  const std::vector<TEventRecord> after = PanelEvents();
  EXPECT_LE(after.size(), 1u);
  for (const TEventRecord& record : after) EXPECT_EQ(record.Code, GetParam() == TPanelVariant::Guard ? 36 : 21);
}

// A memory dump carries its event log: the journal shows it without the panel, and
// loading still needs the adapter.
TEST_P(ViewsOnPanel, ShowsTheEventsOfALoadedDump) {
  Form->tmrConnect->stop();
  const TImage memory = PanelMemory();
  QTemporaryDir dir;
  const QString dump = dir.filePath("panel.bin");
  {
    QFile file(dump);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(reinterpret_cast<const char*>(memory.data()), qint64(memory.size()));
  }
  (GetParam() == TPanelVariant::Guard ? Form->actNewConfGuard : Form->actNewConfFire)->trigger();
  Script.FileAnswers = {dump};
  Form->actLoadFromFile->trigger();
  ASSERT_EQ(Form->Panel->EventsLog.Events, PanelEvents());
  int shown = -1;
  Script.OnExec = [&](QDialog& dialog) {
    if (&dialog != Form->FormLog) return int(QDialog::Rejected);
    Form->FormLog->show();
    EXPECT_EQ(Form->HelpKeyword(), "ConfigTarvik_Log");
    shown = Form->FormLog->lvJournal->model()->rowCount();
    Form->FormLog->btnLoadLog->click();
    Form->FormLog->hide();
    return int(QDialog::Rejected);
  };
  Form->actDevEventsLog->trigger();
  EXPECT_EQ(shown, int(PanelEvents().size()));
  EXPECT_EQ(LastMessage(), "Фенра не подключен.");
}

// The CAN traffic log view fed with the frames the main window receives, refreshed
// every 100 ms as its host window does: the panel's traffic appears with its names and
// a selected row stays selected while rows are added.
TEST_P(ViewsOnPanel, CanLogViewShowsTheLiveTraffic) {
  TFrameCANLog view;
  view.resize(600, 400);
  view.show();
  Form->TrafficSink = [&view](const TCanFrame& frame) { view.AddFrame(frame); };
  struct TSinkOff {
    TMainForm& Form;
    ~TSinkOff() { Form.TrafficSink = nullptr; }
  } sinkOff{*Form};
  QTimer refresh;
  QObject::connect(&refresh, &QTimer::timeout, &view, &TFrameCANLog::RefreshView);
  refresh.start(100);
  ASSERT_NO_FATAL_FAILURE(ConnectToPanel());
  QAbstractItemModel& rows = *view.lvCanLog->model();
  ASSERT_TRUE(WaitFor([&] { return rows.rowCount() >= 3; }, ExchangeLimitMs));
  view.lvCanLog->selectRow(1);
  const QString selected = rows.index(1, 1).data().toString();
  const int before = rows.rowCount();
  Form->tmrConnectTimer();
  ASSERT_TRUE(WaitFor([&] { return rows.rowCount() > before + 1; }, ExchangeLimitMs));
  const QModelIndexList still = view.lvCanLog->selectionModel()->selectedRows();
  ASSERT_EQ(still.size(), 1);
  EXPECT_EQ(still[0].row(), 1);
  EXPECT_EQ(rows.index(1, 1).data().toString(), selected);
  bool status = false;
  for (int row = 0; row < rows.rowCount(); ++row)
    status = status || rows.index(row, 3).data().toString() == "(П) Состояние системы";
  EXPECT_TRUE(status);
}

INSTANTIATE_TEST_SUITE_P(Variants, ViewsOnPanel, ::testing::Values(TPanelVariant::Guard, TPanelVariant::Fire),
                         [](const auto& info) { return info.param == TPanelVariant::Guard ? "Guard" : "Fire"; });

}  // namespace
