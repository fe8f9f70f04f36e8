#include "ui/main/devicecommands.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>

#include "model/tarvik.h"
#include "ui/main/apptitle.h"
#include "ui/services/dialogservice.h"
#include "ui/dialogs/dt.h"
#include "ui/dialogs/enterkey.h"

TDateTime RunDateTimeDialog(TDateTimeForm& form, TTarvik* panel, bool adapterConnected, QWidget* parent) {
  if (!adapterConnected) {
    Dialogs().Message(parent, TMessageKind::Error, ApplicationTitle, "Фенра не подключен.");
    return 0;
  }
  form.lDeviceDateTime->clear();
  if (panel) panel->RequestClock();
  form.ShowToday();
  if (Dialogs().Exec(form) != QDialog::Accepted || !panel) return 0;
  const TDateTime now = Now();
  panel->SetClock(now);
  return now;
}

bool RunApplyKey(TEnterKeyForm& form, TTarvik* panel, TKeyMode mode, TPendingOperation& pendingOperation) {
  if (!panel) return false;
  form.ceKeyPIN->clear();
  if (Dialogs().Exec(form) != QDialog::Accepted) return false;
  pendingOperation = TPendingOperation::ApplyKey;
  panel->ApplyKey(form.KeyText().toStdString(), true, mode);
  return true;
}
