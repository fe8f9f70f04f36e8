// The "Прибор" menu: reading and writing the configuration, and the one-shot commands:
// the panel's clock, a restart, and a key applied in one of its four modes.
#include <QAction>

#include "ui/main/devicecommands.h"
#include "ui/dialogs/dt.h"
#include "ui/dialogs/enterkey.h"
#include "ui/main/main.h"

void TMainForm::ConnectDeviceActions() {
  connect(actLoadFromDevice, &QAction::triggered, this, &TMainForm::actLoadFromDeviceExecute);
  connect(actSaveToDevice, &QAction::triggered, this, &TMainForm::actSaveToDeviceExecute);
  connect(actDevEventsLog, &QAction::triggered, this, &TMainForm::ShowJournal);
  connect(actDevDiag, &QAction::triggered, this, &TMainForm::ShowDiagnostics);
  // Each command is refused while another exchange with the panel runs.
  connect(actDevDateTime, &QAction::triggered, this, [this] {
    if (!FormDateTime || RefuseWhileBusy()) return;
    // The panel does not confirm a new time: the status bar says what was sent.
    const TDateTime sent = RunDateTimeDialog(*FormDateTime, Panel.get(), Connected, this);
    if (sent != 0) SetStatusMessage("Прибору отправлено время компьютера: " + PanelClockText(sent));
  });
  connect(actDevRestart, &QAction::triggered, this, [this] {
    if (!Panel || RefuseWhileBusy()) return;
    Panel->EndSession(true);
    SetStatusMessage(CommandSentText);
  });
  const std::pair<QAction*, TKeyMode> keyActions[] = {
      {actDevApplyKey, TKeyMode::Present},
      {actDevApplyKeyTest, TKeyMode::Test},
      {actDevApplyKeyAutostartOff, TKeyMode::AutostartOff},
      {actDevApplyKeyAutostartOn, TKeyMode::AutostartOn},
  };
  for (const auto& [action, mode] : keyActions)
    connect(action, &QAction::triggered, this, [this, mode = mode] {
      if (!FormEnterKey || RefuseWhileBusy()) return;
      // A presented key's check ends with its report or with the exchange deadline.
      StartExchangeWatch();
      if (RunApplyKey(*FormEnterKey, Panel.get(), mode, PendingOperation)) SetStatusMessage(CommandSentText);
    });
}
