/*
 * Edits one internal siren of the fire panel: ShowElement looks it up, SetElement fills the
 * controls, and StoreControls writes them back on Apply. The wire mask takes another path: Wires()
 * exposes the siren's mask, and StoreControls leaves it alone.
 */
#include "ui/frames/fire/fireintsirenframe.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

#include "model/tarvikfire.h"
#include "ui/frames/fire/firecontrols.h"
#include "ui/frames/framecontrols.h"
#include "ui/frames/timebyteedit.h"

TFrameFireIntSiren::TFrameFireIntSiren(QWidget* parent) : TFireWiresFrame("TFrameFireIntSiren", parent) {
  auto* grid = new QGridLayout(this);
  cbSZUType = NewComboBox("cbSZUType", "Функция СЗО:",
                          {"Отключено", "По пожару", "По пожару или вниманию", "Дублирование звуковых сигналов"}, this);
  AddGridRow(grid, 0, "Функция СЗО:", cbSZUType);
  cbSZUMode = NewComboBox("cbSZUMode", "Режим работы:", {"Пульсирующий 1 Гц", "Постоянный"}, this);
  lblSZUMode = AddGridRow(grid, 1, "Режим работы:", cbSZUMode);
  grid->addWidget(CreateWiresButton("btnWiresSZU"), 2, 1, Qt::AlignLeft);
  WorkTimeSZU = AddTimeRow(grid, 3, "seWorkTimeSZU", "Время работы:");
  cbSZUOffMode = NewComboBox(
      "cbSZUOffMode",
      "Отключение:", {"По времени", "По времени или ключу уровня 2", "По времени или ключу уровня 1 или 2"}, this);
  lblSZUOffMode = AddGridRow(grid, 4, "Отключение:", cbSZUOffMode);
  grid->addWidget(btnApply, 5, 1, Qt::AlignLeft);
  grid->setColumnStretch(2, 1);
  grid->setRowStretch(6, 1);
  OrderTabs();

  connect(cbSZUType, &QComboBox::currentIndexChanged, this, [this] {
    UpdateVisibility();
    MarkChanged();
  });
  WatchChanges(cbSZUMode);
  WatchChanges(cbSZUOffMode);
  UpdateVisibility();
}

void TFrameFireIntSiren::SetElement(TTarvikFireIntSiren* siren) {
  // Wires() answers from Siren, so the pointer has to be set before RefreshWireCaption runs.
  Siren = siren;
  FillGuard fill(*this);
  SelectItem(cbSZUType, siren ? siren->SirenType : 0);
  SelectItem(cbSZUMode, siren ? siren->WorkMode : 0);
  WorkTimeSZU.Edit->SetByte(siren ? siren->WorkTime : 0);
  SelectItem(cbSZUOffMode, siren ? siren->OffMode : 0);
  RefreshWireCaption();
  UpdateVisibility();
}

void TFrameFireIntSiren::UpdateVisibility() {
  const int type = cbSZUType->currentIndex();
  // Index -1, for a stored function the list cannot show, hides the settings too, as do 0 and 3.
  SetVisible({lblSZUMode, cbSZUMode, btnWires, WorkTimeSZU.Label, WorkTimeSZU.Edit, lblSZUOffMode, cbSZUOffMode},
             type == 1 || type == 2);
}

// Hidden controls are stored as well, so switching the siren off keeps its mode, work time and
// switch-off choice for later. A value outside its list survives through ItemOr.
void TFrameFireIntSiren::StoreControls() {
  if (!Siren) return;
  Siren->SirenType = ItemOr(cbSZUType, Siren->SirenType);
  Siren->WorkMode = ItemOr(cbSZUMode, Siren->WorkMode);
  Siren->WorkTime = WorkTimeSZU.Edit->Byte();
  Siren->OffMode = ItemOr(cbSZUOffMode, Siren->OffMode);
}

void TFrameFireIntSiren::ShowElement(TTarvik* panel, int, int index) {
  TTarvikFire* fire = AsFire(panel);
  // A null panel or one of the guard variant ends in SetElement(nullptr), which resets the lists
  // to their first item and the time to 0.
  SetElement(fire ? fire->IntSirens.Find(index, false) : nullptr);
}
