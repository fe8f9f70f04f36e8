// The diagnostics window of the main window: fed every frame taken from the adapter,
// bound to the current panel object when it is opened.
#include <QPushButton>

#include "ui/diagnostics/diag.h"
#include "ui/main/main.h"

void TMainForm::CreateDiagnosticsWindow() {
  FormDiag = new TDiagForm(Adapter.get(), this);
  TrafficSink = [this](const TCanFrame& frame) { FormDiag->AddCanFrame(frame); };
  if (Panel) FormDiag->AttachPanel(Panel.get());
}

// A first look with no module known yet asks the bus for its modules, as "Обновить" does.
void TMainForm::ShowDiagnostics() {
  if (!FormDiag || !Panel) return;
  if (FormDiag->Panel() != Panel.get()) FormDiag->AttachPanel(Panel.get());
  FormDiag->show();
  FormDiag->raise();
  FormDiag->activateWindow();
  if (Panel->Modules.Count() == 0) FormDiag->btnModulesRefresh->click();
}
