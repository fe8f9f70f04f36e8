// The "Прибор" menu: reading and writing the configuration, and the one-shot commands:
// the panel's clock, a restart, and a key applied in one of its four modes.
#include <QAction>

#include "ui/main/devicecommands.h"
#include "ui/dialogs/dt.h"
#include "ui/dialogs/enterkey.h"
#include "ui/main/main.h"

namespace {
constexpr uint8_t KeyModePresent = 2;
constexpr uint8_t KeyModeTest = 8;
constexpr uint8_t KeyModeAutostartOff = 9;
constexpr uint8_t KeyModeAutostartOn = 10;
}  // namespace

void TMainForm::ConnectDeviceActions() {
  connect(actLoadFromDevice, &QAction::triggered, this, &TMainForm::actLoadFromDeviceExecute);
  connect(actSaveToDevice, &QAction::triggered, this, &TMainForm::actSaveToDeviceExecute);
  connect(actDevEventsLog, &QAction::triggered, this, &TMainForm::ShowJournal);
  connect(actDevDiag, &QAction::triggered, this, &TMainForm::ShowDiagnostics);
  // Each command is refused while another exchange with the panel runs.
  connect(actDevDateTime, &QAction::triggered, this, [this] {
    if (FormDateTime && !RefuseWhileBusy()) RunDateTimeDialog(*FormDateTime, Panel.get(), Connected, this);
  });
  connect(actDevRestart, &QAction::triggered, this, [this] {
    if (!Panel || RefuseWhileBusy()) return;
    Panel->EndSession(true);
    SetStatusMessage(CommandSentText);
  });
  const std::pair<QAction*, uint8_t> keyActions[] = {
      {actDevApplyKey, KeyModePresent},
      {actDevApplyKeyTest, KeyModeTest},
      {actDevApplyKeyAutostartOff, KeyModeAutostartOff},
      {actDevApplyKeyAutostartOn, KeyModeAutostartOn},
  };
  for (const auto& [action, mode] : keyActions)
    connect(action, &QAction::triggered, this, [this, mode = mode] {
      if (!FormEnterKey || RefuseWhileBusy()) return;
      // A presented key's check ends with its report or with the exchange deadline.
      StartExchangeWatch();
      if (RunApplyKey(*FormEnterKey, Panel.get(), mode, PendingOperation)) SetStatusMessage(CommandSentText);
    });
}
