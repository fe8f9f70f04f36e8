// The diagnostics window of the main window: fed every frame taken from the adapter,
// bound to the current panel object when it is opened; the module addresses it applies
// are an edit of the configuration like any other.
#include <QPushButton>

#include "model/tarvikitems.h"
#include "ui/diagnostics/diag.h"
#include "ui/main/main.h"

void TMainForm::CreateDiagnosticsWindow() {
  FormDiag = new TDiagForm(Adapter.get(), this);
  TrafficSink = [this](const TCanFrame& frame) { FormDiag->AddCanFrame(frame); };
  FormDiag->RunConfigEdit = [this](const std::function<void()>& change) {
    RunFrameEdit([&] {
      change();
      return false;
    });
    // The object frame shown has its module address buttons set anew.
    if (SelectedCode() == ekObject) ShowCurrentElement();
  };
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
