// The main window's status bar: adapter state, CAN activity, panel type and sync, and
// the message area for command feedback and hints.
#include <QStatusBar>

#include "model/tarvik.h"
#include "ui/main/devicecommands.h"
#include "ui/main/main.h"
#include "ui/main/statuspanel.h"
#include "ui/services/icons.h"
#include "ui/widgets/elidedlabel.h"

namespace {

constexpr int AdapterIconLeft = 2;
constexpr int ActivityIconLeft = 6;

// Each panel's narrowest width and the longest texts it usually shows: it is sized to fit
// them, and grows for a rarer longer one (a sleeping adapter, its loader mode).
struct TPanelShape {
  int MinimumWidth;
  const char* Name;
  QStringList Longest;
};

const TPanelShape& PanelShape(int panel) {
  static const TPanelShape shapes[3] = {
      {350, "Состояние Фенра",
       {"        Фенра FENRASIM1 V205 канал 2 (уст.2) [XX] 500 кбит/с"}},
      {70, "Обмен по шине CAN", {"        Rx/Tx"}},
      {300, "Состояние прибора",
       {"Тарвик-Ф версия 255.255  Синхронизация выполнена (ПРОГ)",
        "Неисправность каналов CAN!  Убедитесь, что CAN2 подключен.",
        "Неисправность каналов CAN!  Включите автовыбор канала."}},
  };
  return shapes[panel];
}

}  // namespace

void TMainForm::CreateStatusBar() {
  QStatusBar* bar = statusBar();
  bar->setSizeGripEnabled(false);
  for (int i = 0; i < 3; ++i) {
    const TPanelShape& shape = PanelShape(i);
    StatusPanels[i] = new TStatusPanel(shape.MinimumWidth, shape.Longest, bar);
    StatusPanels[i]->setObjectName(QString("StatusPanel%1").arg(i));
    StatusPanels[i]->setAccessibleName(shape.Name);
    bar->addWidget(StatusPanels[i]);
  }
  lblStatusMessage = new TElidedLabel(bar);
  lblStatusMessage->setObjectName("lblStatusMessage");
  lblStatusMessage->setAccessibleName("Сообщение");
  bar->addWidget(lblStatusMessage, 1);
  StatusPanels[0]->AddIcon(AdapterIconLeft, "Фенра");
  StatusPanels[1]->AddIcon(ActivityIconLeft, "Прием/передача по шине CAN");
  SetStatusText(0, "        Фенра: не выбран");
  SetStatusText(1, "        Rx/Tx");
  SetAdapterIcon(siAdapterDisconnected);
  SetActivityIcon(siCanIdle);
}

void TMainForm::SetStatusText(int panel, const QString& text) { StatusPanels[panel]->SetText(text); }

QString TMainForm::StatusText(int panel) const { return StatusPanels[panel]->text(); }

void TMainForm::SetStatusMessage(const QString& text) {
  StatusNote = text;
  lblStatusMessage->setText(text);
}

QString TMainForm::StatusMessage() const { return lblStatusMessage->text(); }

void TMainForm::SetAdapterIcon(int index) { StatusPanels[0]->SetIcon(index); }

void TMainForm::SetActivityIcon(int index) { StatusPanels[1]->SetIcon(index); }

int TMainForm::AdapterIcon() const { return StatusPanels[0]->IconIndex(); }

int TMainForm::ActivityIcon() const { return StatusPanels[1]->IconIndex(); }

void TMainForm::ShowKeyAnswer() {
  if (!Panel || PendingOperation != TPendingOperation::ApplyKey || !EnteredKey.empty()) return;
  PendingOperation = TPendingOperation::None;
  const QString code = QString::fromStdString(Panel->LastKeyCode).trimmed();
  SetStatusMessage(Panel->LastKeyLevel == 0
                       ? "Ответ прибора: ключ " + code + " не опознан"
                       : QString("Ответ прибора: ключ %1, уровень %2").arg(code).arg(Panel->LastKeyLevel));
}
