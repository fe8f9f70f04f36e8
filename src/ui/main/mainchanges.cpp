// Unsaved changes: the window's modified flag, the question before a command replaces
// a changed configuration, and the confirmation before the panel's configuration is
// replaced by a write.
#include "model/tarvik.h"
#include "ui/main/apptitle.h"
#include "ui/main/main.h"
#include "ui/services/dialogservice.h"

void TMainForm::MarkModified() {
  Modified = true;
  ShowTitle();
}

void TMainForm::ConfigurationStored(const QString& path) {
  ConfigFile = path;
  Modified = false;
  ShowTitle();
}

void TMainForm::SetTitle(const QString& title) {
  TitleText = title;
  ShowTitle();
}

// Qt shows its placeholder as "*" while the window is modified. It is in the title only
// then, so that the title reads as given the rest of the time.
void TMainForm::ShowTitle() {
  setWindowTitle(Modified ? TitleText + "[*]" : TitleText);
  setWindowModified(Modified);
}

void TMainForm::ConfigurationRead() {
  if (Panel) RememberPanelConfiguration(*Panel);
  ConfigurationStored({});
  if (Panel) SetTitle(QString::fromStdString("Конфигуратор " + Panel->ModelName()));
  ShowTree();
}

bool TMainForm::ConfirmDiscardChanges() {
  if (!Modified || !Panel || !Panel->HasConfig) return true;
  switch (Dialogs().Ask(this, TQuestion::SaveDiscardCancel, ApplicationTitle, "Сохранить изменения?")) {
    case TAnswer::Save: return SaveConfiguration();
    case TAnswer::Discard: return true;
    default: return false;
  }
}

void TMainForm::actLoadFromDeviceExecute() {
  if (ConfirmDiscardChanges()) ReadConfiguration();
}

// Asked only when the write can start; otherwise the write itself says why it cannot.
// With the panel's configuration read in this session, the question also offers the
// differences from it, and comes back after they are shown.
void TMainForm::actSaveToDeviceExecute() {
  if (Panel && Connected && Panel->HasConfig) {
    const QString question = "Записать конфигурацию «" + QString::fromStdString(Panel->ObjectName) +
                             "» в прибор? Текущая конфигурация прибора будет заменена.";
    for (;;) {
      const TQuestion kind = PanelCopy ? TQuestion::YesNoDifferences : TQuestion::YesNo;
      const TAnswer answer = Dialogs().Ask(this, kind, ApplicationTitle, question);
      if (answer == TAnswer::Yes) break;
      if (answer != TAnswer::Differences || !PanelCopy) return;
      ShowDifferences(*PanelCopy, "Прибор");
    }
  }
  WriteConfiguration();
}
