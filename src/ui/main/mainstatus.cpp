// The main window's status bar: adapter state, CAN activity, panel type and sync.
#include <QStatusBar>

#include "ui/services/icons.h"
#include "ui/main/main.h"
#include "ui/main/statuspanel.h"

namespace {
constexpr int PanelWidths[3] = {350, 70, 300};
constexpr int AdapterIconLeft = 2;
constexpr int ActivityIconLeft = 6;
}  // namespace

void TMainForm::CreateStatusBar() {
  QStatusBar* bar = statusBar();
  bar->setSizeGripEnabled(false);
  for (int i = 0; i < 3; ++i) {
    StatusPanels[i] = new TStatusPanel(PanelWidths[i], bar);
    StatusPanels[i]->setObjectName(QString("StatusPanel%1").arg(i));
    bar->addWidget(StatusPanels[i]);
  }
  StatusPanels[0]->AddIcon(AdapterIconLeft, "Фенра");
  StatusPanels[1]->AddIcon(ActivityIconLeft, "Прием/передача по шине CAN");
  SetStatusText(0, "        Фенра: не выбран");
  SetStatusText(1, "        Rx/Tx");
  SetAdapterIcon(siAdapterDisconnected);
  SetActivityIcon(siCanIdle);
}

void TMainForm::SetStatusText(int panel, const QString& text) { StatusPanels[panel]->SetText(text); }

QString TMainForm::StatusText(int panel) const { return StatusPanels[panel]->text(); }

void TMainForm::SetAdapterIcon(int index) { StatusPanels[0]->SetIcon(index); }

void TMainForm::SetActivityIcon(int index) { StatusPanels[1]->SetIcon(index); }

int TMainForm::AdapterIcon() const { return StatusPanels[0]->IconIndex(); }

int TMainForm::ActivityIcon() const { return StatusPanels[1]->IconIndex(); }
