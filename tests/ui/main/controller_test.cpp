// The connection controller of the main window against a simulated installation on a
// 500 kbit/s bus: the real adapter driver and its I/O thread, the main window's own
// timers, and the dialogs answered by the test.
#include <gtest/gtest.h>

#include <QAction>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <atomic>
#include <chrono>
#include <cmath>
#include <mutex>

#include "adapters/ftdivirtual.h"
#include "model/tarvikguard.h"
#include "model/tarvikpanels.h"
#include "model/tarvikutils.h"
#include "ui/scripteddialogs.h"
#include "ui/shiftedticks.h"
#include "ui/settingsfolder.h"
#include "ui/waitfor.h"
#include "session/siminstallation.h"
#include "sim/simfaults.h"
#include "support/datetime.h"
#include "support/ticks.h"
#include "ui/main/apptitle.h"
#include "ui/dialogs/dt.h"
#include "ui/dialogs/enterkey.h"
#include "ui/main/main.h"
#include "ui/dialogs/progress.h"
#include "ui/dialogs/selfenra.h"
#include "ui/services/settings.h"
#include "ui/firmware/fwupdform.h"
#include "sim/simfirmware.h"
#include <QFile>
#include <QPushButton>

namespace {

constexpr uint32_t BitRate = 500000;
// Given to the window, while BitRate is given to the simulated installation. Both must stand for
// the same bus speed or the two can't talk.
constexpr int SpeedCode = 5;
// TDateTime counts in days, so a difference of 0.00001 times this is 0.864 seconds.
constexpr double SecondsPerDay = 86400;

// Compared as a whole with the message box, including the \r between the two sentences.
const char* const SyncError =
    "Операция не может быть выполнена в данный момент времени - ПК и Тарвик не выполнили синхронизацию.\r"
    "Повторите выполнение операции через 15-20 секунд.";

// A node on the simulated bus that keeps every frame it hears.
class TBusListener : public TSimNode {
public:
  // Frames may arrive from the simulation while the test is asking Heard, so each access to the
  // list takes Lock.
  void ReceiveFrame(const TCanFrame& frame) override {
    std::lock_guard<std::mutex> hold(Lock);
    Frames.push_back(frame);
  }
  // Frames pile up until this is called. Clear before a step whose frames must be told from
  // earlier ones.
  void Clear() {
    std::lock_guard<std::mutex> hold(Lock);
    Frames.clear();
  }
  // True when a kept frame has this id and this value at the given byte, counted from 0. The
  // length is checked first, so a byte beyond the frame's data doesn't match: byte 7 needs a frame
  // of 8 bytes.
  bool Heard(uint32_t id, int byte, uint8_t value) {
    std::lock_guard<std::mutex> hold(Lock);
    for (const TCanFrame& frame : Frames)
      if (frame.Id == id && frame.Len > byte && frame.Data[size_t(byte)] == value) return true;
    return false;
  }

private:
  std::mutex Lock;
  std::vector<TCanFrame> Frames;
};

// A device that never answers, enough to be listed.
struct TSilentDevice : TByteDeviceModel {
  void HostWrite(const uint8_t*, size_t) override {}
  void Pump() override {}
  // Reports nothing to read, so whatever is written to this device stays unanswered.
  size_t HostAvailable() const override { return 0; }
  size_t HostRead(uint8_t*, size_t) override { return 0; }
};

// Type 0 is an unused wire; the comparison adds 1 for each other type.
int ConfiguredWires(const TTarvik& panel) {
  int count = 0;
  for (const auto& wire : panel.Wires) count += wire->WireType != 0;
  return count;
}

// Compares the configuration area alone, so differences elsewhere in memory don't count.
// ConfigAreaEnd is the last byte of the area, hence the + 1 for the end of the range.
bool SameConfiguration(const TImage& a, const TImage& b) {
  return std::equal(a.begin() + ConfigAreaStart, a.begin() + ConfigAreaEnd + 1, b.begin() + ConfigAreaStart);
}

// Fixture for the controller tests. A test calls Build first, then Connect or ConnectToPanel, and
// sets its dialog answers before it triggers an action. The helpers use fatal assertions, which
// only leave the helper itself, so callers wrap them in ASSERT_NO_FATAL_FAILURE to stop the test
// as well.
class Controller : public ::testing::Test {
protected:
  // The installation with the variant's demo content; the panel is silenced before
  // it is ever heard when silent is set.
  void Build(TPanelVariant variant, bool silent = false, TSimFaults faults = 0) {
    std::string error;
    Site = TSimulatedInstallation::Create(variant, "", error, BitRate);
    ASSERT_TRUE(Site) << error;
    // Faults and silence are set before the window exists, so that not even the first frame
    // escapes them.
    Site->SetFaults(faults);
    if (silent) SetPanelSilent(true);
    Form = std::make_unique<TMainForm>(Site->Backend());
    Form->ConnectSpeed = SpeedCode;
    Form->CreateWindows();
  }

  // The connection timer's first turn, run at once.
  void Connect() {
    Form->tmrConnectTimer();
    ASSERT_TRUE(WaitFor([&] { return Form->Connected; }));
  }
  // Connected, the panel object made from the first frame heard, and synchronised.
  void ConnectToPanel() {
    // Goes as far as the panel's number being known. A test with a silenced panel has to stop at
    // Connect, because no frame would come to make the panel object.
    ASSERT_NO_FATAL_FAILURE(Connect());
    ASSERT_TRUE(WaitFor([&] { return Form->Panel != nullptr; }));
    // A second turn of the timer by hand asks for the panel's number now instead of at the next
    // tick.
    Form->tmrConnectTimer();
    ASSERT_TRUE(WaitFor([&] { return Form->Panel->SystemUid != -1; }));
  }

  // Silences the panel on the bus only. The adapter stays connected, so the window sees a panel
  // that doesn't answer and not a lost adapter.
  void SetPanelSilent(bool silent) {
    Site->WithPanel([&](TPanelSim& panel, TSimBus& bus, TSimAdapter&) { bus.SetSilenced(panel, silent); });
  }
  // A copy of the panel's memory, so later changes in the panel don't alter a snapshot already
  // taken.
  TImage PanelMemory() {
    TImage memory{};
    Site->WithPanel([&](TPanelSim& panel, TSimBus&, TSimAdapter&) { memory = panel.Memory(); });
    return memory;
  }
  // Read from the panel at the time of the call. It is empty once an erase has taken the key, so
  // fetch it before a write that may be cut short.
  std::string MasterKey() {
    std::string key;
    Site->WithPanel([&](TPanelSim& panel, TSimBus&, TSimAdapter&) { key = panel.MasterKey(); });
    return key;
  }

  // Every key entry dialog is answered with key; other modal windows are cancelled.
  void AnswerKeys(const std::string& key) {
    // The key is captured by value because the handler is used long after this call returns.
    // Setting it replaces the handler set before.
    Script.OnExec = [this, key](QDialog& dialog) {
      if (&dialog != Form->FormEnterKey) return int(QDialog::Rejected);
      ++KeyDialogs;
      Form->FormEnterKey->SetKeyText(QString::fromStdString(key));
      return int(QDialog::Accepted);
    };
  }
  // Returns at once if a message is already there, so clear Script.Messages before the step whose
  // message is wanted.
  bool WaitForMessage(int limitMs = 15000) {
    return WaitFor([&] { return !Script.Messages.empty(); }, limitMs);
  }
  // The latest message, or an empty string when there was none, so it can be used in failure
  // output without a check.
  QString Message() const { return Script.Messages.empty() ? QString() : Script.Messages.back().Text; }

  // The configuration is read with the panel's МАСТЕР key; true on the success box.
  bool ReadWithMasterKey() {
    // Takes the key the panel has now and replaces the test's dialog handler with AnswerKeys. Each
    // call adds one to KeyDialogs if the dialog comes up.
    AnswerKeys(MasterKey());
    Script.Messages.clear();
    Form->actLoadFromDevice->trigger();
    // Any other message makes this false and stays available through Message(), which is how
    // callers print or compare the reason.
    return WaitForMessage() && Message() == "Конфигурация прочитана успешно!";
  }

  TShiftedTicks Ticks;
  TSettingsFolder Settings;
  TScriptedDialogs Script;
  std::unique_ptr<TSimulatedInstallation> Site;
  TBusListener Listener;
  // Built on Site's Backend() and declared after it, so the window is destroyed before the
  // installation.
  std::unique_ptr<TMainForm> Form;
  int KeyDialogs = 0;
};

// Runs each of its tests once for the guard panel and once for the fire panel, with the variant
// taken from GetParam().
class ControllerVariant : public Controller, public ::testing::WithParamInterface<TPanelVariant> {};

// --- the panel object and the status bar -------------------------------------------

TEST_P(ControllerVariant, FirstFrameMakesThePanelObjectOfItsVariantWithNoTreeShown) {
  ASSERT_NO_FATAL_FAILURE(Build(GetParam()));
  int routed = 0;
  // Set before connecting, so that the frame which creates the panel object is counted too.
  Form->TrafficSink = [&](const TCanFrame&) { ++routed; };
  ASSERT_NO_FATAL_FAILURE(ConnectToPanel());
  EXPECT_EQ(Form->SelectedSerial, TSimulatedInstallation::AdapterSerial);
  EXPECT_EQ(Form->Panel->Variant, GetParam());
  EXPECT_EQ(Form->windowTitle(), GetParam() == TPanelVariant::Guard ? "Конфигуратор Тарвик" : "Конфигуратор Тарвик-Ф");
  // The panel object exists by now, but it only came from a frame on the bus, so there is no
  // configuration to show in a tree.
  EXPECT_TRUE(Form->pnlMain->isHidden());
  EXPECT_EQ(Form->tvConfig->topLevelItemCount(), 0);
  // More than one, because the frames after the first have to reach the sink as well.
  EXPECT_GT(routed, 1);
  EXPECT_EQ(Form->AdapterIcon(), 22);
  EXPECT_TRUE(WaitFor([&] { return Form->StatusText(0).startsWith("        Фенра FENRASIM1 V205 канал 1"); }))
      << Form->StatusText(0).toStdString();
  // The frames after the first reach the panel object: its status names the firmware.
  const QString synchronised =
      QString(GetParam() == TPanelVariant::Guard ? "Тарвик" : "Тарвик-Ф") + " версия 3.12  Синхронизация выполнена";
  EXPECT_TRUE(WaitFor([&] { return Form->StatusText(2) == synchronised; })) << Form->StatusText(2).toStdString();

  // A panel object heard on the bus holds no configuration yet.
  Form->WriteConfiguration();
  ASSERT_EQ(Script.Messages.size(), 1u);
  EXPECT_EQ(Script.Messages[0].Kind, TMessageKind::Warning);
  EXPECT_EQ(Message(), "Нечего сохранять: сначала создайте конфигурацию.");
}

TEST_F(Controller, ActivityIconByTheCountersAndBackToIdleAfterItsTimer) {
  // The panel is silent, so its frames don't move the counters while the test works with them.
  ASSERT_NO_FATAL_FAILURE(Build(TPanelVariant::Guard, true));
  ASSERT_NO_FATAL_FAILURE(Connect());
  struct TCase {
    const char* Name;
    // Pointers to members let each case name the counters it changes. Other is null when one is
    // enough.
    uint64_t TFenraStatistics::*Counter;
    uint64_t TFenraStatistics::*Other;
    int Icon;
  };
  // The last case moves the overrun and the received counter together and expects 32 and not 29:
  // an overrun takes precedence over ordinary traffic.
  const TCase cases[] = {
      {"received", &TFenraStatistics::FramesReceived, nullptr, 29},
      {"sent", &TFenraStatistics::FramesSent, nullptr, 30},
      {"both", &TFenraStatistics::FramesReceived, &TFenraStatistics::FramesSent, 31},
      {"overrun", &TFenraStatistics::WriteOverruns, &TFenraStatistics::FramesReceived, 32},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Form->tmrResetLedsTimer();
    // With the previous statistics equal to the current ones, the next update sees no traffic and
    // has to leave the idle icon 28.
    Form->PrevStats = Form->Adapter->GetStatistics();
    Form->tmrUpdateTimer();
    EXPECT_EQ(Form->ActivityIcon(), 28);
    EXPECT_FALSE(Form->tmrResetLeds->isActive());
    // Lowering the previous value by one looks to the next update like one more event: with 12
    // frames now and 11 before, one was received.
    --(Form->PrevStats.*c.Counter);
    if (c.Other) --(Form->PrevStats.*c.Other);
    Form->tmrUpdateTimer();
    EXPECT_EQ(Form->ActivityIcon(), c.Icon);
    EXPECT_TRUE(Form->tmrResetLeds->isActive());
    EXPECT_EQ(Form->tmrResetLeds->interval(), 300);
  }
  // This time the handler isn't called by hand. The 300 ms timer started by the last case has to
  // bring the idle icon back, well within the 1000 ms limit.
  EXPECT_TRUE(WaitFor([&] { return Form->ActivityIcon() == 28; }, 1000));
  EXPECT_FALSE(Form->tmrResetLeds->isActive());
}

TEST_F(Controller, SilentChannelsShowTheFaultIconAndTheChannelHint) {
  ASSERT_NO_FATAL_FAILURE(Build(TPanelVariant::Guard));
  Form->Adapter->SetChannelSetting(1);  // CAN1 only, no automatic selection
  ASSERT_NO_FATAL_FAILURE(ConnectToPanel());
  // Cuts the adapter off from both channels while its link to the PC goes on, so the fault can
  // still be reported.
  Site->WithPanel([](TPanelSim&, TSimBus&, TSimAdapter& adapter) { adapter.SetWiring(false, false); });
  // The adapter reports its channels' state in its replies to the pings.
  EXPECT_TRUE(WaitFor([&] {
    // Called on each pass of the wait, so that pings go out without waiting for the timer's own
    // period.
    Form->tmrConnectTimer();
    return Form->StatusText(2) == "Неисправность каналов CAN!  Включите автовыбор канала.";
  })) << Form->StatusText(2).toStdString();
  EXPECT_TRUE(WaitFor([&] { return Form->ActivityIcon() == 32; }, 1000));
}

// --- adapter choice ------------------------------------------------------------------

TEST_F(Controller, TwoAdaptersAskOnceAndACancelStopsAttemptsUntilOneIsChosen) {
  ASSERT_NO_FATAL_FAILURE(Build(TPanelVariant::Guard));
  // With two adapters listed the program can't choose on its own. The second one is only listed
  // and not talked to, so a silent device will do.
  Site->Backend().Plug("FA000002", "Fenra USB-CAN", std::make_shared<TSilentDevice>());
  // The stored serial number has to come up as the preselected line of the dialog.
  WriteSetting(SettingFenraSerialNumber, TSimulatedInstallation::AdapterSerial);
  QString preselected;
  Script.OnExec = [&](QDialog& dialog) {
    auto& form = dynamic_cast<TFenraForm&>(dialog);
    preselected = form.lstFenra->currentItem()->text();
    // The connection timer leaves the adapter alone while its dialog is open.
    Form->tmrConnectTimer();
    // Cancelling is recorded as "-" in the window and in the settings, which the checks below read
    // back.
    return int(QDialog::Rejected);
  };
  Form->tmrConnectTimer();
  EXPECT_EQ(Script.ModalCount, 1);
  EXPECT_TRUE(preselected.endsWith(TSimulatedInstallation::AdapterSerial)) << preselected.toStdString();
  EXPECT_EQ(Form->SelectedSerial, "-");
  EXPECT_EQ(ReadSetting(SettingFenraSerialNumber), "-");
  // Another turn of the timer with "-" selected must neither open the dialog again nor start the
  // adapter, so ModalCount stays at 1.
  Form->tmrConnectTimer();
  EXPECT_EQ(Script.ModalCount, 1);
  EXPECT_FALSE(Form->Adapter->Active());
  Form->tmrUpdateTimer();
  EXPECT_EQ(Form->StatusText(0), "        Фенра: не выбран");

  Script.OnExec = [](QDialog& dialog) {
    auto& form = dynamic_cast<TFenraForm&>(dialog);
    // Lines in the list end with the serial number, so the adapter is found by its ending.
    // value(0) gives a null pointer when nothing matches, where an index would be out of range.
    const auto lines = form.lstFenra->findItems(TSimulatedInstallation::AdapterSerial, Qt::MatchEndsWith);
    form.lstFenra->setCurrentItem(lines.value(0));
    return int(QDialog::Accepted);
  };
  Form->actFenraSelect->trigger();
  EXPECT_EQ(Form->SelectedSerial, TSimulatedInstallation::AdapterSerial);
  ASSERT_NO_FATAL_FAILURE(Connect());
  // The second dialog was the one opened by the menu action. Connecting afterwards uses that
  // choice without asking.
  EXPECT_EQ(Script.ModalCount, 2);
}

// --- reading and writing the configuration -------------------------------------------

TEST_F(Controller, WithoutAdapterReadAndWriteAreRefused) {
  ASSERT_NO_FATAL_FAILURE(Build(TPanelVariant::Guard));
  // Gives the window a configuration, so that the missing adapter is the only reason left to
  // refuse the write.
  Form->actNewConfGuard->trigger();
  for (QAction* action : {Form->actLoadFromDevice, Form->actSaveToDevice}) {
    Script.Messages.clear();
    action->trigger();
    ASSERT_EQ(Script.Messages.size(), 1u);
    EXPECT_EQ(Script.Messages[0].Kind, TMessageKind::Error);
    EXPECT_EQ(Script.Messages[0].Title, ApplicationTitle);
    EXPECT_EQ(Message(), "Фенра не подключен.");
  }
  // The refusal comes before the key dialog: nobody is asked for a key that can't be used.
  EXPECT_EQ(Script.ModalCount, 0);
}

TEST_F(Controller, ReadWaitsForSynchronisationThenAsksForTheKey) {
  ASSERT_NO_FATAL_FAILURE(Build(TPanelVariant::Guard));
  ASSERT_NO_FATAL_FAILURE(ConnectToPanel());
  SetPanelSilent(true);
  // Lets frames already on their way arrive before the number is reset; a late one could otherwise
  // synchronise the panel again.
  QTest::qWait(50);
  // Puts the window back into the state before synchronisation while it stays connected.
  Form->Panel->SystemUid = -1;
  // Starts with a text that the dialog can't show, so the empty string expected below proves that
  // the dialog opened and that its field was blank.
  QString keyField = "not shown";
  Script.OnExec = [&](QDialog& dialog) {
    if (&dialog == Form->FormEnterKey) keyField = Form->FormEnterKey->KeyText();
    return int(QDialog::Rejected);
  };

  Form->actLoadFromDevice->trigger();
  // The read isn't refused but kept as the pending operation, with a 30-second limit running in
  // tmrUID.
  EXPECT_EQ(Form->PendingOperation, TPendingOperation::ReadAfterSync);
  EXPECT_EQ(Form->Panel->BusyText, "Ожидание синхронизации с прибором...");
  EXPECT_TRUE(Form->tmrUID->isActive());
  EXPECT_EQ(Form->tmrUID->interval(), 30000);
  EXPECT_TRUE(WaitFor([&] {
    return Form->FormProgress->Mode() == -1 && Form->FormProgress->Title() == "Ожидание синхронизации с прибором...";
  }));
  EXPECT_EQ(Script.ModalCount, 0);

  // Once the panel speaks again, its number arrives and the kept read goes on by itself to the key
  // dialog, without a second trigger.
  SetPanelSilent(false);
  ASSERT_TRUE(WaitFor([&] { return Script.ModalCount > 0; }));
  EXPECT_EQ(keyField, "");
  EXPECT_FALSE(Form->tmrUID->isActive());
  // The dialog was cancelled, so nothing of the read may stay: no pending operation, no limit
  // timer, no progress box.
  EXPECT_EQ(Form->PendingOperation, TPendingOperation::None);
  EXPECT_TRUE(WaitFor([&] { return Form->FormProgress->Mode() == 0; }));
  EXPECT_FALSE(Form->Panel->Reading);
}

TEST_F(Controller, NoSynchronisationWithin30SecondsDropsTheOperation) {
  ASSERT_NO_FATAL_FAILURE(Build(TPanelVariant::Guard, true));
  ASSERT_NO_FATAL_FAILURE(Connect());
  // A silent panel doesn't produce a panel object, so a new configuration supplies the one that
  // the read and the write need.
  Form->actNewConfGuard->trigger();
  const std::pair<QAction*, TPendingOperation> actions[] = {
      {Form->actLoadFromDevice, TPendingOperation::ReadAfterSync},
      {Form->actSaveToDevice, TPendingOperation::WriteAfterSync}};
  for (const auto& [action, waiting] : actions) {
    SCOPED_TRACE(int(waiting));
    Script.Messages.clear();
    action->trigger();
    EXPECT_EQ(Form->PendingOperation, waiting);
    EXPECT_TRUE(Form->tmrUID->isActive());
    // The handler is called directly in place of the 30-second wait. It has to stop its timer,
    // drop the operation and show one error.
    Form->tmrUIDTimer();
    EXPECT_FALSE(Form->tmrUID->isActive());
    EXPECT_EQ(Form->PendingOperation, TPendingOperation::None);
    EXPECT_TRUE(Form->Panel->BusyText.empty());
    ASSERT_EQ(Script.Messages.size(), 1u);
    EXPECT_EQ(Script.Messages[0].Kind, TMessageKind::Error);
    EXPECT_EQ(Message(), SyncError);
  }
  // Neither operation got as far as asking for a key.
  EXPECT_EQ(Script.ModalCount, 0);
}

TEST_P(ControllerVariant, MasterKeyReadsTheConfigurationIntoTreeAndGrid) {
  ASSERT_NO_FATAL_FAILURE(Build(GetParam()));
  ASSERT_NO_FATAL_FAILURE(ConnectToPanel());
  AnswerKeys(MasterKey());
  bool stageShown = false;
  Form->actLoadFromDevice->trigger();
  ASSERT_TRUE(WaitFor(
      [&] {
        // A stage is visible only while the transfer runs, so the wait itself looks for it on each
        // pass and remembers having seen it.
        stageShown |= Form->FormProgress->Mode() > 0 && !Form->FormProgress->Title().isEmpty();
        return !Script.Messages.empty();
      },
      15000));

  EXPECT_EQ(KeyDialogs, 1);
  EXPECT_EQ(Script.Messages[0].Kind, TMessageKind::Information);
  EXPECT_EQ(Script.Messages[0].Title, ApplicationTitle);
  EXPECT_EQ(Message(), "Конфигурация прочитана успешно!");
  EXPECT_TRUE(stageShown);
  EXPECT_TRUE(WaitFor([&] { return Form->FormProgress->Mode() == 0 && !Form->FormProgress->isVisible(); }));
  // Taken after the read, to hold the image that reached the window against what the panel really
  // has.
  const TImage memory = PanelMemory();
  EXPECT_TRUE(SameConfiguration(Form->Panel->Image, memory));
  // The key is needed only for the exchange and must be gone from the window once that has ended.
  EXPECT_TRUE(Form->EnteredKey.empty());

  EXPECT_FALSE(Form->pnlMain->isHidden());
  ASSERT_EQ(Form->tvConfig->topLevelItemCount(), 1);
  EXPECT_TRUE(Form->tvConfig->topLevelItem(0)->isExpanded());
  // The grid shows the wires the panel holds.
  auto expected = MakePanel(GetParam());
  expected->Image = memory;
  expected->DecodeImage();
  // Without a configured wire the heading would match at zero and prove nothing.
  ASSERT_GT(ConfiguredWires(*expected), 0);
  ASSERT_TRUE(Form->SelectNodeContaining("Шлейфы"));
  EXPECT_EQ(Form->phDetails->text(), QString("Шлейфы: %1").arg(ConfiguredWires(*expected)));
}

TEST_F(Controller, UnknownKeyIsRefusedWithTheRestartHint) {
  ASSERT_NO_FATAL_FAILURE(Build(TPanelVariant::Guard));
  ASSERT_NO_FATAL_FAILURE(ConnectToPanel());
  AnswerKeys("1234");
  Form->actLoadFromDevice->trigger();
  // A short key is filled up with zeros at the end to 14 digits. Nothing has waited since the
  // trigger, so the state seen here and below is the one before the panel's answer.
  EXPECT_EQ(Form->EnteredKey, "12340000000000");
  EXPECT_EQ(Form->PendingOperation, TPendingOperation::ReadConfig);
  EXPECT_EQ(Form->Panel->BusyText, "Проверка введенного ключа..");
  ASSERT_TRUE(WaitForMessage(5000));
  EXPECT_EQ(Script.Messages[0].Kind, TMessageKind::Error);
  EXPECT_EQ(Message(),
            "Ключ не опознан - доступ запрещен!\r\nЕсли прибор был недавно перезапущен,\r\n"
            "дайте ему время на инициализацию и повторите попытку.");
  // After the refusal the key, the pending operation and the busy text must all be cleared, or the
  // next command would be held up.
  EXPECT_TRUE(Form->EnteredKey.empty());
  EXPECT_EQ(Form->PendingOperation, TPendingOperation::None);
  EXPECT_TRUE(Form->Panel->BusyText.empty());
  EXPECT_FALSE(Form->Panel->Reading);
}

TEST_F(Controller, KeyBelowMasterLevelAsksForTheKeyAgain) {
  ASSERT_NO_FATAL_FAILURE(Build(TPanelVariant::Guard));
  ASSERT_NO_FATAL_FAILURE(ConnectToPanel());
  std::string gzKey;  // the first ГЗ key of the demo content
  Site->WithPanel([&](TPanelSim& panel, TSimBus&, TSimAdapter&) {
    // Takes the digits straight from the panel's memory, so the key is one the panel knows but of
    // a lower level than МАСТЕР.
    gzKey = KeyCodeToDigits(panel.Memory().data() + GuardKeyBase(gklGz));
  });
  ASSERT_NE(gzKey, std::string(14, '0'));
  Script.OnExec = [&](QDialog& dialog) {
    if (&dialog != Form->FormEnterKey) return int(QDialog::Rejected);
    // The second dialog is cancelled. The same key would only be found too low again and bring up
    // another one.
    if (++KeyDialogs > 1) return int(QDialog::Rejected);
    Form->FormEnterKey->SetKeyText(QString::fromStdString(gzKey));
    return int(QDialog::Accepted);
  };
  Form->actLoadFromDevice->trigger();
  ASSERT_TRUE(WaitFor([&] { return KeyDialogs == 2; }, 5000)) << "the key dialog comes back";
  // A known key isn't enough: the access needed for reading is granted by level.
  EXPECT_FALSE(Form->Panel->MasterAccess);
  EXPECT_TRUE(Form->EnteredKey.empty());
  EXPECT_TRUE(WaitFor([&] { return Form->Panel->BusyText.empty(); }, 1000));
  EXPECT_FALSE(Form->Panel->Reading);
}

TEST_P(ControllerVariant, WrittenConfigurationIsReadBackAfterTheRestart) {
  ASSERT_NO_FATAL_FAILURE(Build(GetParam()));
  ASSERT_NO_FATAL_FAILURE(ConnectToPanel());
  ASSERT_TRUE(ReadWithMasterKey()) << Message().toStdString();
  TTarvikWire* added = nullptr;
  // Looks for the first unused wire, so that the write carries a real change to the panel.
  for (const auto& wire : Form->Panel->Wires)
    if (!added && wire->WireType == 0) added = wire.get();
  ASSERT_NE(added, nullptr);
  added->WireType = 1;
  // The number is kept and not the pointer, since the wire is looked up again in the panel object
  // after the next read.
  const int index = added->Index;

  Script.Messages.clear();
  Form->actSaveToDevice->trigger();
  ASSERT_TRUE(WaitForMessage());
  EXPECT_EQ(Message(), "Конфигурация успешно записана");
  EXPECT_TRUE(SameConfiguration(Form->Panel->Image, PanelMemory()));

  // The panel restarts after a write, so the read waits for it to synchronise again.
  ASSERT_TRUE(ReadWithMasterKey()) << Message().toStdString();
  // One dialog each for the read, the write and the second read: an entered key isn't carried over
  // to the next operation.
  EXPECT_EQ(KeyDialogs, 3);
  EXPECT_TRUE(SameConfiguration(Form->Panel->Image, PanelMemory()));
  // This value can only have come back from the panel, which shows that the change survived the
  // write and the restart.
  EXPECT_EQ(Form->Panel->Wires.Find(index, false)->WireType, 1);
}

TEST_F(Controller, SilentPanelEndsTheReadWithTheExchangeError) {
  ASSERT_NO_FATAL_FAILURE(Build(TPanelVariant::Guard));
  ASSERT_NO_FATAL_FAILURE(ConnectToPanel());
  AnswerKeys(MasterKey());
  Form->actLoadFromDevice->trigger();
  ASSERT_TRUE(WaitFor([&] { return Form->Panel->StageDone > 0; }));
  SetPanelSilent(true);
  // Gives replies already under way time to arrive, so that the request then outstanding stays
  // unanswered.
  QTest::qWait(100);
  // A deadline other than 0 means that an answer is being waited for.
  ASSERT_TRUE(WaitFor([&] { return Form->Panel->Deadline != 0; }));
  EXPECT_TRUE(Form->tmrTimeOut->isActive());
  // Before the deadline the handler must do nothing. With the ticks moved 6000 ahead, the same
  // call has to end the read.
  Form->tmrTimeOutTimer();
  EXPECT_TRUE(Script.Messages.empty());

  Ticks.Ahead = 6000;
  Form->tmrTimeOutTimer();
  ASSERT_EQ(Script.Messages.size(), 1u);
  EXPECT_EQ(Script.Messages[0].Kind, TMessageKind::Error);
  EXPECT_EQ(Message(), "Ошибка обмена с устройством.");
  // The queue, the stage and the deadline are all reset, otherwise a late timer turn or a late
  // reply would go on with a read that has already been reported as failed.
  EXPECT_TRUE(Form->Panel->ReadQueue.empty());
  EXPECT_EQ(Form->Panel->StageSize, 0);
  EXPECT_EQ(Form->Panel->Deadline, 0u);
  // The watch goes on after an error, ready for the next exchange.
  EXPECT_TRUE(Form->tmrTimeOut->isActive());
  EXPECT_TRUE(WaitFor([&] { return Form->FormProgress->Mode() == 0; }));
}

// --- one exchange at a time, and every wait ends -------------------------------------

TEST_F(Controller, DeviceCommandsAreRefusedWhileAReadRuns) {
  ASSERT_NO_FATAL_FAILURE(Build(TPanelVariant::Guard));
  ASSERT_NO_FATAL_FAILURE(ConnectToPanel());
  AnswerKeys(MasterKey());
  const TImage before = PanelMemory();
  Form->actLoadFromDevice->trigger();
  ASSERT_TRUE(WaitFor([&] { return Form->Panel->StageDone > 0; }));
  // Actions are enabled and disabled in the window's update, so one is run by hand before they are
  // checked.
  Form->tmrUpdateTimer();
  for (QAction* action : {Form->actLoadFromDevice, Form->actSaveToDevice, Form->actDevDateTime, Form->actDevRestart,
                          Form->actDevApplyKey, Form->actNewConfGuard, Form->actLoadFromFile})
    EXPECT_FALSE(action->isEnabled()) << action->objectName().toStdString();
  // A call that still arrives is refused with a message and changes nothing.
  Form->WriteConfiguration();
  Form->RunAuthorised(TPendingOperation::ClearEventLog);
  ASSERT_EQ(Script.Messages.size(), 2u);
  EXPECT_EQ(Script.Messages[0].Kind, TMessageKind::Warning);
  EXPECT_EQ(Message(), "Прибор занят: выполняется чтение данных из прибора.\rДождитесь окончания операции и повторите "
                       "команду.");
  // The refused write must not leave anything prepared, because the running read shares the same
  // panel object.
  EXPECT_FALSE(Form->Panel->WritePrepared);
  // The third message is the success of the read itself: the refused calls didn't disturb it.
  ASSERT_TRUE(WaitFor([&] { return Script.Messages.size() == 3; }, 15000));
  EXPECT_EQ(Message(), "Конфигурация прочитана успешно!");
  EXPECT_TRUE(SameConfiguration(PanelMemory(), before));
  Form->tmrUpdateTimer();
  EXPECT_TRUE(Form->actLoadFromDevice->isEnabled());
  EXPECT_TRUE(Form->actSaveToDevice->isEnabled());
  EXPECT_TRUE(Form->actDevRestart->isEnabled());
}

// The panel falls silent after the first fill: the wait box closes with the exchange
// error, and nothing of the write is left running.
TEST_F(Controller, SilentPanelEndsTheWriteWithTheExchangeError) {
  ASSERT_NO_FATAL_FAILURE(Build(TPanelVariant::Fire, false, sfSilentWrite));
  ASSERT_NO_FATAL_FAILURE(ConnectToPanel());
  AnswerKeys(MasterKey());
  Form->actNewConfFire->trigger();
  Form->actSaveToDevice->trigger();
  ASSERT_TRUE(WaitFor([&] {
    return Form->FormProgress->Mode() == -1 &&
           Form->FormProgress->Title() == "Подготовка к записи конфигурации. Пожалуйста, подождите...";
  }));
  // Waiting for this puts the test between the two fills, where the erase is confirmed and the
  // panel no longer answers.
  ASSERT_TRUE(WaitFor([&] { return !Form->Panel->ErasePending; }));  // the first fill was answered
  ASSERT_NE(Form->Panel->Deadline, 0u) << "the second fill waits for its answer";
  EXPECT_TRUE(Script.Messages.empty());
  Ticks.Ahead = 6000;
  Form->tmrTimeOutTimer();
  ASSERT_EQ(Script.Messages.size(), 1u);
  EXPECT_EQ(Message(), "Ошибка обмена с устройством.");
  // Checked without waiting, so the handler itself has to close the progress box.
  EXPECT_EQ(Form->FormProgress->Mode(), 0);
  EXPECT_FALSE(Form->FormProgress->isVisible());
  EXPECT_FALSE(Form->Panel->WritePrepared || Form->Panel->ErasePending || Form->Panel->Writing);
  EXPECT_FALSE(Form->Panel->DeviceBusy());
}

// A CRC reply lost after a write used to leave the write prepared, and the next
// plain read then restarted the panel.
TEST_F(Controller, LostCrcReplyAfterAWriteLeavesTheNextReadAlone) {
  ASSERT_NO_FATAL_FAILURE(Build(TPanelVariant::Guard));
  // Attached before connecting, so the listener hears the whole exchange from its start.
  Site->WithPanel([&](TPanelSim&, TSimBus& bus, TSimAdapter&) { bus.Attach(Listener); });
  ASSERT_NO_FATAL_FAILURE(ConnectToPanel());
  ASSERT_TRUE(ReadWithMasterKey()) << Message().toStdString();
  // Switched on after the first read, which needs its CRC reply to succeed.
  Site->SetFaults(sfLoseCrc);
  Script.Messages.clear();
  Listener.Clear();
  Form->actSaveToDevice->trigger();
  ASSERT_TRUE(WaitFor([&] { return Listener.Heard(0x18740020, 0, 0xE0); }, 15000)) << "the CRC was asked for";
  // All data has been sent, but the write counts as running until the CRC is confirmed. This is
  // the point at which the reply goes missing.
  EXPECT_TRUE(Form->Panel->Writing);
  Ticks.Ahead = 6000;
  Form->tmrTimeOutTimer();
  ASSERT_EQ(Script.Messages.size(), 1u);
  EXPECT_EQ(Message(), "Ошибка обмена с устройством.");
  // Both flags must be off. If the write stayed prepared, the end of the next read would be taken
  // for the end of a write.
  EXPECT_FALSE(Form->Panel->WritePrepared || Form->Panel->Writing);
  EXPECT_TRUE(Form->actLoadFromDevice->isEnabled());

  Site->SetFaults(0);
  // Empties the list so that only frames of the coming read can satisfy or fail the checks on
  // 0x18950000.
  Listener.Clear();
  ASSERT_TRUE(ReadWithMasterKey()) << Message().toStdString();
  // The end of the session may still be on its way through the adapter.
  EXPECT_TRUE(WaitFor([&] { return Listener.Heard(0x18950000, 0, 0); }, 2000));
  // Byte 0 of this frame tells the two apart: 0 ends the session, 1 restarts the panel.
  // KeyModesAndRestartReachThePanel looks for the 1 after the restart command.
  EXPECT_FALSE(Listener.Heard(0x18950000, 0, 1)) << "the read restarted the panel";
  EXPECT_NE(Form->Panel->SystemUid, -1);
}

// The fire panel's status with the programming bit comes before its key report.
TEST_F(Controller, FireKeyCheckEndsWhenTheStatusComesFirst) {
  ASSERT_NO_FATAL_FAILURE(Build(TPanelVariant::Fire, false, sfStatusBeforeKey));
  ASSERT_NO_FATAL_FAILURE(ConnectToPanel());
  ASSERT_TRUE(ReadWithMasterKey()) << Message().toStdString();
  EXPECT_EQ(KeyDialogs, 1);
  // The check has to end whichever of the two replies comes first, or the flag would stay set
  // after the read.
  EXPECT_FALSE(Form->Panel->KeyChecking);
}

TEST_F(Controller, ConfigurationOfTheOtherVariantIsNotWritten) {
  ASSERT_NO_FATAL_FAILURE(Build(TPanelVariant::Guard, false, sfWrongVariant));
  ASSERT_NO_FATAL_FAILURE(ConnectToPanel());
  EXPECT_EQ(Form->Panel->Variant, TPanelVariant::Fire) << "the panel says it is a fire panel";
  AnswerKeys(MasterKey());
  Form->actNewConfGuard->trigger();
  // The new guard configuration is in place, but the panel's frames go on naming the fire variant.
  // The write is tried only after the window has taken that in.
  ASSERT_TRUE(WaitFor([&] { return Form->Panel->Variant == TPanelVariant::Fire; }));
  Script.Messages.clear();
  Form->actSaveToDevice->trigger();
  ASSERT_TRUE(WaitFor([&] {
    // Waits for this message by its beginning, so another box shown before it doesn't end the
    // wait.
    return !Script.Messages.empty() && Message().startsWith("Конфигурация составлена");
  }));
  EXPECT_EQ(Message(), "Конфигурация составлена для прибора «Тарвик», а подключен прибор «Тарвик-Ф».\r"
                       "Запись конфигурации другого типа прибора невозможна.");
  // The variant is checked before the key is asked for and before anything is prepared for
  // writing.
  EXPECT_EQ(KeyDialogs, 0);
  EXPECT_FALSE(Form->Panel->WritePrepared);
}

TEST_F(Controller, ReadFromASimulatedPanelReportingTheOtherVariantNamesIt) {
  for (const auto& [variant, message] :
       {std::pair{TPanelVariant::Guard, "Ожидался прибор «Тарвик», а подключен прибор «Тарвик-Ф».\rОбмен с прибором другого типа невозможен."},
        std::pair{TPanelVariant::Fire, "Ожидался прибор «Тарвик-Ф», а подключен прибор «Тарвик».\rОбмен с прибором другого типа невозможен."}}) {
    SCOPED_TRACE(VariantNumber(variant));
    // Build replaces Site, so the window of the previous round has to go first while its
    // installation still exists.
    Form.reset();
    ASSERT_NO_FATAL_FAILURE(Build(variant, false, sfWrongVariant));
    // Tells the window which variant to expect. The simulated panel reports the other one, and the
    // message names both in that order.
    Form->SimulatedVariant = variant;
    ASSERT_NO_FATAL_FAILURE(ConnectToPanel());
    // The fixture is shared by both rounds, so the count starts again for each.
    KeyDialogs = 0;
    EXPECT_FALSE(ReadWithMasterKey());
    EXPECT_EQ(Message(), message);
    EXPECT_EQ(KeyDialogs, 0);
    EXPECT_FALSE(Form->Panel->Reading);
  }
}

// --- device commands -----------------------------------------------------------------

// The clock reply meets the deadline of the clock request: no exchange error later.
TEST_F(Controller, ClockReplyLeavesNoDeadlineBehind) {
  ASSERT_NO_FATAL_FAILURE(Build(TPanelVariant::Guard));
  ASSERT_NO_FATAL_FAILURE(ConnectToPanel());
  Form->StartExchangeWatch();
  Script.OnExec = [&](QDialog& dialog) {
    auto& form = dynamic_cast<TDateTimeForm&>(dialog);
    // Holds the dialog open until the panel's clock is displayed, which means that the reply has
    // been handled before it closes.
    WaitFor([&] { return !form.lDeviceDateTime->text().isEmpty(); }, 2000);
    return int(QDialog::Rejected);
  };
  Form->actDevDateTime->trigger();
  EXPECT_EQ(Form->Panel->Deadline, 0u);
  // If the request's deadline were still set, this jump would make the next timer turn report an
  // exchange error.
  Ticks.Ahead = 3000;
  Form->tmrTimeOutTimer();
  EXPECT_TRUE(Script.Messages.empty()) << Message().toStdString();
}

TEST_F(Controller, DateAndTimeDialogShowsThePanelClockAndSetsItToThePcTime) {
  ASSERT_NO_FATAL_FAILURE(Build(TPanelVariant::Guard));
  ASSERT_NO_FATAL_FAILURE(ConnectToPanel());
  TDateTime old = 0;
  // A date far from the present, so the displayed value can't be mistaken for the PC's own time.
  ASSERT_TRUE(TryEncodeDateTime({2020, 1, 1, 0, 0, 0, 0}, old));
  Site->WithPanel([&](TPanelSim& panel, TSimBus&, TSimAdapter&) { panel.SetClock(old); });
  QString shown;
  Script.OnExec = [&](QDialog& dialog) {
    auto& form = dynamic_cast<TDateTimeForm&>(dialog);
    WaitFor([&] { return !form.lDeviceDateTime->text().isEmpty(); }, 2000);
    shown = form.lDeviceDateTime->text();
    // Accepting the dialog is what sends the PC time to the panel; the test above rejects it and
    // only reads the clock.
    return int(QDialog::Accepted);
  };
  Form->actDevDateTime->trigger();
  // The seconds are left open because the panel's clock runs on between being set and being read.
  EXPECT_TRUE(shown.startsWith("01.01.2020 00:00:")) << shown.toStdString();
  TDateTime clock = 0;
  EXPECT_TRUE(WaitFor([&] {
    // The clock is read anew on each pass, as the new time reaches the panel only after some
    // delay.
    Site->WithPanel([&](TPanelSim& panel, TSimBus&, TSimAdapter&) { clock = panel.Clock(); });
    return std::fabs(clock - Now()) * SecondsPerDay < 3;
  }));
}

TEST_F(Controller, KeyModesAndRestartReachThePanel) {
  ASSERT_NO_FATAL_FAILURE(Build(TPanelVariant::Guard));
  Site->WithPanel([&](TPanelSim&, TSimBus& bus, TSimAdapter&) { bus.Attach(Listener); });
  ASSERT_NO_FATAL_FAILURE(ConnectToPanel());
  const uint32_t keyCommand = 0x08430000;
  AnswerKeys("1234");
  // The mode travels in byte 7 of the key command. The three values differ, so frames kept from
  // one pass can't satisfy the next.
  const std::pair<QAction*, uint8_t> modes[] = {
      {Form->actDevApplyKeyTest, 8}, {Form->actDevApplyKeyAutostartOff, 9}, {Form->actDevApplyKeyAutostartOn, 10}};
  for (const auto& [action, mode] : modes) {
    action->trigger();
    // mode is a structured binding, which C++17 doesn't let a lambda capture by name, so it is
    // copied into a variable of its own.
    EXPECT_TRUE(WaitFor([&, mode = mode] { return Listener.Heard(keyCommand, 7, mode); })) << int(mode);
  }

  // The panel's report of a presented key goes into the key entry dialog while it is open.
  Form->actDevApplyKey->trigger();
  // Shown without exec, so the scripted answer isn't given and the field can only be filled by the
  // panel's report.
  Form->FormEnterKey->show();
  // Removes the digits left by the earlier answers; otherwise the same key would seem to have
  // arrived already.
  Form->FormEnterKey->ceKeyPIN->clear();
  EXPECT_TRUE(WaitFor([&] { return Form->FormEnterKey->KeyText() == "12340000000000"; }))
      << Form->FormEnterKey->KeyText().toStdString();
  // The reported code is used up when it is put into the dialog.
  EXPECT_TRUE(Form->Panel->LastKeyCode.empty());
  Form->FormEnterKey->hide();

  // The МАСТЕР key puts the panel into programming mode, and a restart ends it. The
  // device commands come back with the window's next update after the key check.
  AnswerKeys(MasterKey());
  ASSERT_TRUE(WaitFor([&] { return Form->actDevApplyKey->isEnabled(); }));
  Form->actDevApplyKey->trigger();
  EXPECT_TRUE(WaitFor([&] { return Form->StatusText(2).endsWith("  Синхронизация выполнена (ПРОГ)"); }));
  bool programming = false;
  // The panel is asked directly as well, because the status text shows only what the window
  // believes.
  Site->WithPanel([&](TPanelSim& panel, TSimBus&, TSimAdapter&) { programming = panel.ProgrammingMode(); });
  EXPECT_TRUE(programming);
  Form->actDevRestart->trigger();
  // Waits until the restart frame is on the bus before the panel's mode is read again.
  EXPECT_TRUE(WaitFor([&] { return Listener.Heard(0x18950000, 0, 1); }));
  Site->WithPanel([&](TPanelSim& panel, TSimBus&, TSimAdapter&) { programming = panel.ProgrammingMode(); });
  EXPECT_FALSE(programming);
}

// --- the firmware window in the running program -----------------------------------

QTreeWidgetItem* ModuleNode(QTreeWidget& tree, const QString& type, const QString& number) {
  // Finds a module by the text of its group and then by its own number below that group. The
  // group's text is part of the inner loop's condition, so other groups are passed over. Returns
  // null when there is no such module, which lets a caller poll for it.
  for (int i = 0; i < tree.topLevelItemCount(); ++i) {
    QTreeWidgetItem* node = tree.topLevelItem(i);
    for (int c = 0; node->text(0) == type && c < node->childCount(); ++c)
      if (node->child(c)->text(0) == number) return node->child(c);
  }
  return nullptr;
}

// Opened by "Обновление микропрограммы", fed the received frames by the controller,
// going on with the window closed, and the device commands refused meanwhile.
TEST_F(Controller, FirmwareUpdateRunsFromTheMainWindowAndHoldsOffDeviceCommands) {
  ASSERT_NO_FATAL_FAILURE(Build(TPanelVariant::Guard));
  ASSERT_NO_FATAL_FAILURE(ConnectToPanel());
  Form->Panel->ApplyKey(MasterKey(), true, TKeyMode::Present);
  // Waits for the panel to report mode bit 0x04 after the МАСТЕР key before the firmware window is
  // opened.
  ASSERT_TRUE(WaitFor([&] { return (Form->Panel->Status.ModeFlags & 0x04) != 0; }));

  Form->actFwUpdate->trigger();
  TFormFwUpd& window = *Form->FormFwUpd;
  EXPECT_TRUE(window.isVisible());
  const QString path = Settings.Dir.filePath("qt2.enc");
  const std::vector<uint8_t> bytes = BuildSimFirmware(SimFirmwarePages(2, 0, 0));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size()));
  // Closed before the window opens it, so that all buffered bytes are in the file.
  file.close();
  Script.FileAnswers.push_back(path);
  QTest::mouseClick(window.btnOpenFile, Qt::LeftButton);
  // The window's own timer walks the module poll until the keypads are found.
  ASSERT_TRUE(WaitFor([&] { return ModuleNode(*window.tvModules, "QT-2(П)", "№ 1") != nullptr; }));
  // Looked up again at the moment of use; the pointer from the wait isn't kept while the window
  // may still be changing its tree.
  window.tvModules->setCurrentItem(ModuleNode(*window.tvModules, "QT-2(П)", "№ 1"));
  // The start button is enabled by the window once a file and a module are chosen, so the click
  // has to wait for it.
  ASSERT_TRUE(WaitFor([&] { return window.btnStart->isEnabled(); }));
  QTest::mouseClick(window.btnStart, Qt::LeftButton);
  ASSERT_TRUE(window.UpdateRunning());

  // Only hides the update from view. Form still owns the window, so the reference stays valid and
  // UpdateRunning can be asked later.
  window.close();
  // The update is an exchange of the device interlock: the device commands are
  // disabled, and refused when called all the same.
  ASSERT_TRUE(WaitFor([&] { return !Form->actLoadFromDevice->isEnabled(); }));
  EXPECT_FALSE(Form->actDevRestart->isEnabled());
  EXPECT_FALSE(Form->actNewConfGuard->isEnabled()) << "the panel object the update runs on stays";
  Script.Messages.clear();
  // Called directly, past the disabled action, to reach the refusal itself.
  Form->ReadConfiguration();
  ASSERT_EQ(Script.Messages.size(), 1u);
  EXPECT_EQ(Script.Messages[0].Kind, TMessageKind::Warning);
  EXPECT_TRUE(Message().startsWith("Прибор занят: выполняется обновление микропрограммы модулей."))
      << Message().toStdString();
  EXPECT_FALSE(Form->Panel->Reading);
  ASSERT_TRUE(WaitFor([&] { return !window.UpdateRunning(); }, 20000)) << window.Updater.StateText;
  // The interlock has to be released when the update ends, with the window still closed.
  EXPECT_TRUE(WaitFor([&] { return Form->actLoadFromDevice->isEnabled(); }));
  EXPECT_EQ(window.Updater.StateText, "Обновление завершено успешно");
}

// --- the fault matrix -------------------------------------------------------------

struct TWindowFault {
  TPanelVariant Variant;
  // True for a write, false for a read.
  bool Write;
  TSimFaults Fault;
  const char* Message;  // the window's message at the end of the transfer
  bool Stalls;          // the panel falls silent: the message comes with the deadline
  bool KeyErased = false;  // the write stopped after its erase took the МАСТЕР key
};

class ControllerFault : public Controller, public ::testing::WithParamInterface<TWindowFault> {};

// Each transfer fault of the simulated installation, switched on just before the
// transfer, ends it with its message (a silent panel at the exchange deadline, a
// pulled adapter at once), leaves nothing of the exchange running, and the read after it,
// with the fault off, is clean. A pulled adapter is plugged in again for that read,
// as its user would; a panel whose МАСТЕР key went with the erase of a stopped write
// gets its memory back, as from a service engineer. (A fire panel that falls silent
// after the first fill has lost its keys with the erase, so no key opens it for that
// read.)
TEST_P(ControllerFault, EndsWithItsMessageAndTheNextReadIsClean) {
  const TWindowFault& c = GetParam();
  ASSERT_NO_FATAL_FAILURE(Build(c.Variant));
  ASSERT_NO_FATAL_FAILURE(ConnectToPanel());
  // A write needs a configuration in the window, so it is read first, while no fault is set yet.
  if (c.Write) ASSERT_TRUE(ReadWithMasterKey()) << Message().toStdString();
  // Kept for the cases with KeyErased, which get exactly this memory back before the final read.
  const TImage before = PanelMemory();
  Site->SetFaults(c.Fault);
  // The key is fetched now, since an erase in the coming transfer may remove it from the panel.
  AnswerKeys(MasterKey());
  Script.Messages.clear();
  // A pulled adapter, and a panel that restarts part-way through a write, end the
  // transfer at once.
  const bool endsAtOnce = c.Fault & (sfUnplugRead | sfUnplugWrite | sfRestartWrite);
  const uint64_t triggered = Tick64();
  (c.Write ? Form->actSaveToDevice : Form->actLoadFromDevice)->trigger();
  if (c.Stalls) {
    // First shows that no message comes on its own within two seconds, then moves the ticks past
    // the deadline and runs the check by hand.
    EXPECT_FALSE(WaitForMessage(2000)) << Message().toStdString();
    Ticks.Ahead = 6000;
    Form->tmrTimeOutTimer();
  }
  ASSERT_TRUE(WaitForMessage());
  EXPECT_EQ(Message().toStdString(), c.Message);
  // Ticks aren't shifted in these cases, so the difference is time really spent. Staying below the
  // limit shows that the message didn't come from the deadline.
  if (endsAtOnce) EXPECT_LT(Tick64() - triggered, ExchangeTimeoutMs) << "the transfer waited for the deadline";
  EXPECT_TRUE(WaitFor([&] { return Form->FormProgress->Mode() == 0; }));
  // Any of these left set would block or distort the next command.
  EXPECT_FALSE(Form->Panel->Reading || Form->Panel->Writing || Form->Panel->WritePrepared);
  EXPECT_FALSE(Form->Panel->DeviceBusy()) << Form->Panel->DeviceBusyReason();

  Site->SetFaults(0);
  if (c.Fault & (sfUnplugRead | sfUnplugWrite)) Site->Replug();
  if (c.KeyErased) {
    // Confirms that the erase really took the key. After that no key could open the panel for the
    // final read, so its memory is loaded back.
    EXPECT_EQ(MasterKey(), "");
    Site->WithPanel([&](TPanelSim& panel, TSimBus&, TSimAdapter&) { panel.LoadMemory(before.data(), before.size()); });
  }
  // The panel may have restarted or the adapter been plugged in again, so the connection and the
  // number are awaited afresh.
  ASSERT_TRUE(WaitFor([&] { return Form->Connected && Form->Panel->SystemUid != -1; }, 15000));
  ASSERT_TRUE(ReadWithMasterKey()) << Message().toStdString();
  EXPECT_TRUE(SameConfiguration(Form->Panel->Image, PanelMemory()));
}

const char* const WindowExchangeError = "Ошибка обмена с устройством.";
const char* const WindowRead = "Конфигурация прочитана успешно!";
const char* const WindowWritten = "Конфигурация успешно записана";

// A fault that belongs to the other direction must leave the transfer alone: a guard write with
// sfSilentRead still ends with the success message. The same holds for reads with adapter checksum
// errors, adapter noise or a panel restart, which the exchange has to get over by itself.
INSTANTIATE_TEST_SUITE_P(
    EveryTransferFault, ControllerFault,
    ::testing::Values(TWindowFault{TPanelVariant::Guard, false, sfSilentRead, WindowExchangeError, true},
                      TWindowFault{TPanelVariant::Fire, false, sfSilentRead, WindowExchangeError, true},
                      TWindowFault{TPanelVariant::Guard, true, sfSilentRead, WindowWritten, false},
                      TWindowFault{TPanelVariant::Fire, true, sfSilentRead, WindowWritten, false},
                      TWindowFault{TPanelVariant::Guard, false, sfSilentWrite, WindowRead, false},
                      TWindowFault{TPanelVariant::Guard, true, sfSilentWrite, WindowExchangeError, true},
                      TWindowFault{TPanelVariant::Guard, false, sfLoseCrc, WindowExchangeError, true},
                      TWindowFault{TPanelVariant::Fire, false, sfLoseCrc, WindowExchangeError, true},
                      TWindowFault{TPanelVariant::Guard, true, sfLoseCrc, WindowExchangeError, true},
                      TWindowFault{TPanelVariant::Fire, true, sfLoseCrc, WindowExchangeError, true},
                      TWindowFault{TPanelVariant::Guard, false, sfCrcMismatch, "Ошибка чтения конфигурации (не совпадает CRC)!", false},
                      TWindowFault{TPanelVariant::Fire, false, sfCrcMismatch, "Ошибка чтения конфигурации (не совпадает CRC)!", false},
                      TWindowFault{TPanelVariant::Guard, true, sfCrcMismatch, "Ошибка записи конфигурации (не совпадает CRC)!", false},
                      TWindowFault{TPanelVariant::Fire, true, sfCrcMismatch, "Ошибка записи конфигурации (не совпадает CRC)!", false},
                      TWindowFault{TPanelVariant::Guard, true, sfRefuseWrite, "Запись не авторизована!\rТребуется МАСТЕР-ключ.", false},
                      TWindowFault{TPanelVariant::Fire, true, sfRefuseWrite, "Запись не авторизована!\rТребуется МАСТЕР-ключ.", false},
                      TWindowFault{TPanelVariant::Guard, true, sfEraseError, "Ошибка стирания EEPROM!", false},
                      TWindowFault{TPanelVariant::Fire, true, sfEraseError, "Ошибка стирания EEPROM!", false},
                      TWindowFault{TPanelVariant::Guard, false, sfAdapterChecksum, WindowRead, false},
                      TWindowFault{TPanelVariant::Fire, false, sfAdapterChecksum, WindowRead, false},
                      TWindowFault{TPanelVariant::Guard, false, sfAdapterNoise, WindowRead, false},
                      TWindowFault{TPanelVariant::Fire, false, sfAdapterNoise, WindowRead, false},
                      TWindowFault{TPanelVariant::Guard, false, sfUnplugRead, WindowExchangeError, false},
                      TWindowFault{TPanelVariant::Fire, false, sfUnplugRead, WindowExchangeError, false},
                      TWindowFault{TPanelVariant::Guard, true, sfUnplugWrite, WindowExchangeError, false, true},
                      TWindowFault{TPanelVariant::Fire, true, sfUnplugWrite, WindowExchangeError, false, true},
                      TWindowFault{TPanelVariant::Guard, false, sfRestartRead, WindowRead, false},
                      TWindowFault{TPanelVariant::Fire, false, sfRestartRead, WindowRead, false},
                      TWindowFault{TPanelVariant::Guard, true, sfRestartWrite, "Ошибка записи конфигурации (не совпадает CRC)!", false, true},
                      TWindowFault{TPanelVariant::Fire, true, sfRestartWrite, "Ошибка записи конфигурации (не совпадает CRC)!", false, true}),
    [](const ::testing::TestParamInfo<TWindowFault>& info) {
      // Gives names such as "guard_write_" followed by the fault's number. GoogleTest wants them
      // unique and made of letters, digits and underscores, so a new row must differ in variant,
      // direction or fault.
      return std::string(info.param.Variant == TPanelVariant::Guard ? "guard_" : "fire_") + (info.param.Write ? "write_" : "read_") +
             std::to_string(info.param.Fault);
    });

INSTANTIATE_TEST_SUITE_P(BothVariants, ControllerVariant, ::testing::Values(TPanelVariant::Guard, TPanelVariant::Fire));

}  // namespace
