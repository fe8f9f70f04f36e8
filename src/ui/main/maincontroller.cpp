// The connection controller's timers: connecting and pinging the adapter, handing the
// received frames to the panel object, pacing its requests, and the two watchdogs.
#include <QTimer>
#include <algorithm>

#include "support/ticks.h"
#include "ui/services/dialogservice.h"
#include "ui/services/icons.h"
#include "ui/main/devicecommands.h"
#include "ui/main/main.h"
#include "ui/dialogs/selfenra.h"
#include "ui/services/settings.h"

namespace {

constexpr int ConnectIntervalMs = 1000;
constexpr int TickIntervalMs = 10;
constexpr int RequestIntervalMs = 10;
constexpr int UpdateIntervalMs = 100;
constexpr int ResetLedsIntervalMs = 300;
constexpr int SyncWaitMs = 30000;  // the longest wait for the panel's synchronisation
constexpr int TimeOutIntervalMs = 1000;

const char* const NoAdapterChoice = "-";
const char* const ExchangeError = "Ошибка обмена с устройством.";

}  // namespace

QTimer* TMainForm::NewTimer(const char* name, int interval, void (TMainForm::*handler)()) {
  auto* timer = new QTimer(this);
  timer->setObjectName(name);
  timer->setInterval(interval);
  connect(timer, &QTimer::timeout, this, handler);
  return timer;
}

void TMainForm::CreateTimers() {
  tmrConnect = NewTimer("tmrConnect", ConnectIntervalMs, &TMainForm::tmrConnectTimer);
  tmrTick = NewTimer("tmrTick", TickIntervalMs, &TMainForm::tmrTickTimer);
  tmrRequest = NewTimer("tmrRequest", RequestIntervalMs, &TMainForm::tmrRequestTimer);
  tmrRequest->setTimerType(Qt::PreciseTimer);
  tmrUpdate = NewTimer("tmrUpdate", UpdateIntervalMs, &TMainForm::tmrUpdateTimer);
  tmrResetLeds = NewTimer("tmrResetLeds", ResetLedsIntervalMs, &TMainForm::tmrResetLedsTimer);
  tmrResetLeds->setSingleShot(true);
  tmrUID = NewTimer("tmrUID", SyncWaitMs, &TMainForm::tmrUIDTimer);
  tmrTimeOut = NewTimer("tmrTimeOut", TimeOutIntervalMs, &TMainForm::tmrTimeOutTimer);
  for (QTimer* timer : {tmrConnect, tmrTick, tmrRequest, tmrUpdate}) timer->start();
  // Frames are routed as soon as the adapter's thread has them, the 10 ms tick being
  // only the fallback: a reply that completes a read request lets the next request
  // go out at once. One turn is posted at a time.
  Adapter->FrameQueue.SetOnPushed([this] {
    if (FrameTurnPosted.exchange(true)) return;
    QMetaObject::invokeMethod(
        this,
        [this] {
          FrameTurnPosted = false;
          tmrTickTimer();
        },
        Qt::QueuedConnection);
  });
}

void TMainForm::tmrConnectTimer() {
  Adapter->WatchdogTimerTimer();
  if (AdapterDialogShown) return;
  if (!Connected)
    ConnectAdapter();
  else if (PingEnabled)
    Adapter->Ping();
  if (Panel && Panel->SystemUid == -1) Panel->RequestSystemUid();
}

void TMainForm::ConnectAdapter() {
  Adapter->Close();
  if (SelectedSerial.empty()) {
    std::vector<TFtDeviceInfo> devices;
    Adapter->EnumerateDevices(devices);
    if (devices.size() == 1) {
      SelectedSerial = devices[0].SerialNumber;
    } else if (devices.size() > 1) {
      SelectedSerial = ReadSetting(SettingFenraSerialNumber).toStdString();
      ChooseAdapterSerial(SelectedSerial, nullptr);
      WriteSetting(SettingFenraSerialNumber, QString::fromStdString(SelectedSerial));
    }
  }
  if (SelectedSerial.empty() || SelectedSerial == NoAdapterChoice) return;
  Adapter->SetSpeedSetting(ConnectSpeed);
  Adapter->Open(SelectedSerial);
}

void TMainForm::ChooseAdapterSerial(std::string& serial, TFenra* adapter) {
  AdapterDialogShown = true;
  ChooseAdapter(serial, adapter, Adapter->Backend(), this);
  AdapterDialogShown = false;
}

// A different adapter chosen is opened by the connection within a second.
void TMainForm::actFenraSelectExecute() {
  std::string serial = SelectedSerial;
  ChooseAdapterSerial(serial, Adapter.get());
  if (serial == NoAdapterChoice || serial == SelectedSerial) return;
  SelectedSerial = serial;
  Adapter->Close();
}

void TMainForm::tmrTickTimer() {
  TCanFrame frame;
  bool routed = false;
  while (Adapter->FrameQueue.Pop(frame)) {
    RouteFrame(frame);
    routed = true;
  }
  // The transfer steps follow the replies rather than the request timer: a read
  // reply lets the next request go out, and a fill's result the second fill or the
  // first write frame.
  TTarvik* exchange = ExchangePanel();
  if (!routed || !exchange) return;
  if (!exchange->ReadQueue.empty()) exchange->ReadStep();
  exchange->WriteStep();
}

void TMainForm::RouteFrame(const TCanFrame& frame) {
  if (TrafficSink) TrafficSink(frame);
  // While a comparison reads, the panel talks to the compared object alone, so that
  // no reply of that read reaches the edited configuration.
  if (ComparePanel) {
    ComparePanel->DispatchFrame(frame.Id, frame.Data.data(), frame.Len);
  } else if (Panel) {
    Panel->DispatchFrame(frame.Id, frame.Data.data(), frame.Len);
  } else if (const TPanelVariant variant = DetectVariant(frame.Id, frame.Data.data(), frame.Len);
             variant != TPanelVariant::None) {
    CreatePanel(variant);
  }
  if (UpdaterSink) UpdaterSink(frame);
}

// The timer comes back after 10 ms, or sooner when a write frame falls due then.
void TMainForm::tmrRequestTimer() {
  if (!Panel) return;
  tmrRequest->stop();
  // Restarted however the turn ends.
  struct TRestart {
    TMainForm& Form;
    ~TRestart() { Form.tmrRequest->start(Form.NextRequestTurnMs()); }
  } restart{*this};
  TTarvik& exchange = *ExchangePanel();
  exchange.ReadStep();
  exchange.WriteStep();
}

// The whole milliseconds to a due write frame, so that the turn comes close to it; a
// millisecond late costs nothing, as the adapter's thread holds a write frame handed
// over early back to its gap.
int TMainForm::NextRequestTurnMs() const {
  const TTarvik* exchange = ExchangePanel();
  const uint64_t due = exchange ? exchange->WriteDueUs() : 0;
  const uint64_t now = TickUs();
  if (due <= now) return RequestIntervalMs;
  return int(std::clamp<uint64_t>((due - now) / 1000, 1, RequestIntervalMs));
}

void TMainForm::tmrResetLedsTimer() {
  tmrResetLeds->stop();
  SetActivityIcon(siCanIdle);
}

void TMainForm::StartExchangeWatch() {
  if (ExchangeWatchOn) return;
  ExchangeWatchOn = true;
  tmrTimeOut->start();
}

void TMainForm::tmrTimeOutTimer() {
  const TTarvik* exchange = ExchangePanel();
  if (!exchange || exchange->Deadline == 0 || Tick64() < exchange->Deadline) return;
  FailExchange();
}

// A transfer, or any exchange that waits for its answer, cannot go on without the adapter.
bool TMainForm::ExchangeWaitsForPanel() const {
  const TTarvik* exchange = ExchangePanel();
  return exchange && (exchange->Deadline != 0 || exchange->Reading || exchange->Writing || exchange->WritePrepared);
}

// Ends the exchange under way, at its passed deadline or when the adapter is gone:
// the transfer with its flags, so that no late reply is taken for it, and a key check
// with the operation it was for. The wait and progress windows close before the
// message shows.
void TMainForm::FailExchange() {
  TTarvik* exchange = ExchangePanel();
  if (!exchange) return;
  tmrTimeOut->stop();
  exchange->AbandonExchange();
  if (ComparePanel) FinishCompare();
  if (!EnteredKey.empty() || PendingOperation == TPendingOperation::ApplyKey) {
    EnteredKey.clear();
    PendingOperation = TPendingOperation::None;
  }
  UpdateProgress();
  UpdateWait();
  UpdateDeviceInterlock();
  ShowBox(TMessageKind::Error, ExchangeError);
  tmrTimeOut->start();
}
