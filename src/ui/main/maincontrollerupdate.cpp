// The connection controller's 100 ms update: the adapter and CAN activity icons, the
// status bar texts, the progress window driven by the panel object's transfer fields,
// and the panel object's one-shot messages.
#include <QAction>
#include <QApplication>
#include <QTimer>
#include <utility>

#include "logger/logger.h"
#include "ui/main/apptitle.h"
#include "ui/services/dialogservice.h"
#include "ui/services/icons.h"
#include "ui/main/main.h"
#include "ui/dialogs/progress.h"

namespace {

// Polls the adapter and the panel object ten times a second and turns their fields into icons,
// status texts, windows and message boxes. The exchange code only sets StageText, StageSize,
// StageDone, BusyText and ResultText; the window changes follow on the next turn. One progress
// window serves both transfers and waits, and the sign of its mode tells them apart: positive is a
// transfer's size, negative a wait.
constexpr uint8_t BothChannelsSilent = 3;
const char* const StatusIndent = "        ";

QString PanelStatusText(const TTarvik& panel, const TFenraStateBits& bits) {
  if (bits.ChannelFault == BothChannelsSilent) {
    QString text = "Неисправность каналов CAN!";
    if (!bits.AutoSelect)
      text += "  Включите автовыбор канала.";
    else if (bits.ActiveChannel == 1)
      text += "  Убедитесь, что CAN2 подключен.";
    return text;
  }
  QString text = panel.Variant == TPanelVariant::Guard ? "Тарвик" : "Тарвик-Ф";
  if (panel.Status.FirmwareMajor != 0)
    text += QString(" версия %1.%2").arg(panel.Status.FirmwareMajor).arg(panel.Status.FirmwareMinor);
  if (panel.SystemUid != -1) {
    text += "  Синхронизация выполнена";
    if (panel.MasterAccess) text += " (ПРОГ)";
  }
  return text;
}

}  // namespace

void TMainForm::tmrUpdateTimer() {
  UpdateAdapterState();
  const TFenraStatistics stats = Adapter->GetStatistics();
  UpdateActivityIcon(stats);
  // Stored only after the icon was chosen, since activity is the difference between two turns'
  // counters.
  PrevStats = stats;
  UpdateDeviceInterlock();
  if (!Panel) return;
  UpdatePanelStatus();
  UpdateProgress();
  UpdateWait();
  ShowResult();
  // Comes after the progress, wait and result steps, because FinishCompare takes the compared
  // object away. ComparePanel is tested here afresh: an update running behind a result box may
  // already have finished the comparison.
  if (ComparePanel && !ComparePanel->DeviceBusy()) FinishCompare();
  UpdateChangesLabel();
}

// The device commands and the commands that replace the panel object while an
// exchange runs. Each keeps, in a property, the state it is to get back; an action
// that other code enables meanwhile (the end of a read enables the write) stays
// enabled, and is disabled again while the exchange still runs.
void TMainForm::UpdateDeviceInterlock() {
  static const char* const StateAfter = "enabledAfterInterlock";
  const bool busy = ExchangePanel() && ExchangePanel()->DeviceBusy();
  if (!busy && !InterlockOn) return;
  const bool entering = busy && !InterlockOn;
  InterlockOn = busy;
  for (QAction* action : {actLoadFromDevice, actSaveToDevice, actDevDateTime, actDevRestart, actDevApplyKey,
                          actDevApplyKeyTest, actDevApplyKeyAutostartOff, actDevApplyKeyAutostartOn, actNewConfGuard,
                          actNewConfFire, actLoadFromFile, actCompareDevice, actImportTables}) {
    if (!busy) {
      action->setEnabled(action->isEnabled() || action->property(StateAfter).toBool());
    } else if (entering || action->isEnabled()) {
      // On entry a disabled action stores false, which also overwrites a true left from an earlier
      // exchange. If it is enabled during the exchange, the next turn stores true and disables it
      // again, so it comes back enabled at the end.
      action->setProperty(StateAfter, action->isEnabled());
      action->setEnabled(false);
    }
  }
  CopyActionStates();
}

void TMainForm::UpdateAdapterState() {
  const bool connected = Adapter->IsConnected();
  if (connected != Connected) {
    SetAdapterIcon(connected ? siAdapterConnected : siAdapterDisconnected);
    Connected = connected;
    // A pulled adapter ends the exchange at once rather than at its deadline.
    if (!connected && ExchangeWaitsForPanel()) FailExchange();
  }
  SetStatusText(0, StatusIndent + (SelectedSerial.size() < 2 ? QString("Фенра: не выбран")
                                                              : QString::fromStdString(Adapter->StatusText())));
}

void TMainForm::UpdateActivityIcon(const TFenraStatistics& stats) {
  int icon = siCanIdle;
  if (Adapter->StateBits().ChannelFault == BothChannelsSilent || stats.WriteOverruns != PrevStats.WriteOverruns) {
    icon = siCanFault;
  } else {
    // The two offsets add up, so traffic in both directions gives idle plus both. The icon
    // constants must keep the combined icon at that value.
    if (stats.FramesReceived != PrevStats.FramesReceived) icon += siCanReceived - siCanIdle;
    if (stats.FramesSent != PrevStats.FramesSent) icon += siCanSent - siCanIdle;
  }
  // A quiet turn leaves the icon alone; tmrResetLeds sets it back to idle. Each active turn
  // restarts those 300 ms, so with turns 100 ms apart the icon stays lit through steady traffic.
  if (icon == siCanIdle) return;
  SetActivityIcon(icon);
  tmrResetLeds->start();
}

void TMainForm::UpdatePanelStatus() {
  SetStatusText(2, PanelStatusText(*Panel, Adapter->StateBits()));
}

void TMainForm::UpdateProgress() {
  if (!FormProgress) return;
  const TTarvik& exchange = *ExchangePanel();
  const QString stage = QString::fromStdString(exchange.StageText);
  if (exchange.StageSize == 0) {
    // Only a transfer's window is closed here; a wait has a negative mode and is left to
    // UpdateWait.
    if (FormProgress->Mode() > 0) {
      AppLog("Progress close");
      // A wait followed directly by a transfer passes its window on with the wait cursor still
      // set, as UpdateWait no longer sees a negative mode. The cursor is therefore restored here.
      SetWaitCursor(false);
      FormProgress->CloseProgress();
    }
    return;
  }
  // The window is set up again only for a new stage or size; otherwise just the step moves.
  if (FormProgress->Mode() != exchange.StageSize || FormProgress->Title() != stage) {
    AppLog(exchange.StageText, 6);
    FormProgress->ShowProgress(stage, exchange.StageSize);
  }
  FormProgress->StepProgress(exchange.StageDone);
}

void TMainForm::UpdateWait() {
  if (!FormProgress) return;
  const QString busy = QString::fromStdString(ExchangePanel()->BusyText);
  const bool waiting = FormProgress->Mode() < 0;
  if (busy.isEmpty()) {
    if (waiting && FormProgress->isVisible()) {
      AppLog("Wait close");
      SetWaitCursor(false);
      FormProgress->CloseProgress();
    }
    return;
  }
  // The same wait is already on show, so it is not reopened and logged every 100 ms.
  if (waiting && FormProgress->Title() == busy) return;
  AppLog("Wait: " + ExchangePanel()->BusyText);
  SetWaitCursor(true);
  FormProgress->ShowProgress(busy, -1);
}

void TMainForm::SetWaitCursor(bool on) {
  // Qt stacks override cursors, so each set needs exactly one restore; the flag makes repeated
  // calls harmless.
  if (on == WaitCursorOn) return;
  WaitCursorOn = on;
  if (on)
    QApplication::setOverrideCursor(Qt::WaitCursor);
  else
    QApplication::restoreOverrideCursor();
}

// The message is taken first, so an update running while its box is open shows it once.
void TMainForm::ShowResult() {
  TTarvik& exchange = *ExchangePanel();
  if (exchange.ResultText.empty()) return;
  const std::string result = std::exchange(exchange.ResultText, {});
  const QString text = QString::fromStdString(result.substr(1));
  // The first character picks the box: "!" an error, "*" information. A text with another first
  // character is dropped without a box.
  if (result[0] == '!') {
    AppLog(result.substr(1), 4);
    ShowBox(TMessageKind::Error, text);
  } else if (result[0] == '*') {
    AppLog(result.substr(1), 6);
    ShowBox(TMessageKind::Information, text);
  }
}

void TMainForm::ShowBox(TMessageKind kind, const QString& text) {
  Dialogs().Message(this, kind, ApplicationTitle, text);
}
