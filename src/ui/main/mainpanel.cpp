// The main window's panel object: making one of a variant and showing a new configuration.
#include <QAction>
#include <QTreeWidget>

#include "model/tarvikpanels.h"
#include "ui/diagnostics/diag.h"
#include "ui/dialogs/dt.h"
#include "ui/firmware/fwupdform.h"
#include "ui/journal/journal.h"
#include "ui/main/main.h"

void TMainForm::NewConfiguration(TPanelVariant variant) {
  if (ConfirmDiscardChanges()) MakeConfiguration(variant);
}

void TMainForm::MakeConfiguration(TPanelVariant variant) {
  ForgetFrames();
  if (FormDiag) FormDiag->AttachPanel(nullptr);
  if (FormFwUpd) FormFwUpd->AttachPanel(nullptr);
  Panel.reset();
  CreatePanel(variant);
  ShowConfiguration();
  ConfigurationStored({});
}

void TMainForm::CreatePanel(TPanelVariant variant) {
  Panel = MakePanel(variant);
  // The firmware window follows the panel object, also with an update running.
  if (FormFwUpd) FormFwUpd->AttachPanel(Panel.get());
  if (!Panel) return;
  Panel->Adapter = Adapter.get();
  PanelListeners.clear();
  PanelListeners.push_back(Panel->OnConfigRead.Subscribe([this](TTarvik&) { ConfigurationRead(); }));
  PanelListeners.push_back(Panel->OnSystemUid.Subscribe([this](TTarvik&) { PanelSystemUid(); }));
  PanelListeners.push_back(Panel->OnKey.Subscribe([this](TTarvik&) {
    ShowKeyAnswer();
    PanelKeyReported();
  }));
  PanelListeners.push_back(Panel->OnEventsRead.Subscribe([this](TTarvik& panel) {
    if (FormLog && FormLog->Log() == &panel.EventsLog) FormLog->Rebuild();
  }));
  PanelListeners.push_back(Panel->OnClock.Subscribe([this](TTarvik& panel) {
    if (FormDateTime) FormDateTime->ShowDeviceClock(panel.PanelClock);
  }));
  if (FormDiag) FormDiag->AttachPanel(Panel.get());
  for (QAction* action : {actLoadFromDevice, actDevEventsLog, actDevDateTime, actDevDiag})
    action->setEnabled(true);
  SetTitle(QString::fromStdString("Конфигуратор " + Panel->ModelName()));
  CopyActionStates();
}

void TMainForm::ShowConfiguration() {
  if (!Panel) return;
  // The frames let go of their elements before NewConfiguration resets them.
  ForgetFrames();
  Panel->NewConfiguration();
  ShowTree();
}

void TMainForm::ShowTree() {
  BuildTree();
  tvConfig->expandAll();
  pnlMain->show();
}

void TMainForm::actFwUpdateExecute() {
  if (!FormFwUpd) return;
  FormFwUpd->AttachPanel(Panel.get());
  FormFwUpd->show();
  FormFwUpd->raise();
  FormFwUpd->activateWindow();
}
