/*
 * Edits one notification zone: SetElement copies its fields into the controls, and StoreControls
 * copies them back. The wire set is only shown, as a count on the button, and is not written here.
 * The zone type decides whether the remaining controls are visible.
 */
#include "ui/frames/fire/firezoneframe.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

#include "model/tarvikfire.h"
#include "ui/frames/fire/firecontrols.h"
#include "ui/frames/framecontrols.h"
#include "ui/frames/timebyteedit.h"

namespace {

constexpr int FireZone = 1;

}  // namespace

TFrameFireZone::TFrameFireZone(QWidget* parent) : TFireWiresFrame("TFrameFireZone", parent) {
  auto* grid = new QGridLayout(this);
  cbZoneType = NewComboBox("cbZoneType", "Тип зоны оповещения:", {"Отключена", "Пожар"}, this);
  AddGridRow(grid, 0, "Тип зоны оповещения:", cbZoneType);
  // The button is created while its row is added, which gives it its place between the type and
  // the times in creation order.
  lblWires = AddGridRow(grid, 1, "Шлейфы:", CreateWiresButton("btnWires"));
  TimeDelay = AddTimeRow(grid, 2, "seTimeDelay", "Время задержки:");
  TimeWork = AddTimeRow(grid, 3, "seTimeWork", "Время работы:");
  cbOffMode = NewComboBox("cbOffMode", "Отключение:",
                          {"По времени", "По времени или ключу уровня 2", "По времени или ключу уровня 1 или 2"}, this);
  lblOffMode = AddGridRow(grid, 4, "Отключение:", cbOffMode);
  grid->addWidget(btnApply, 5, 1, Qt::AlignLeft);
  grid->setColumnStretch(2, 1);
  grid->setRowStretch(6, 1);
  OrderTabs();

  connect(cbZoneType, &QComboBox::currentIndexChanged, this, [this] {
    UpdateVisibility();
    MarkChanged();
  });
  WatchChanges(cbOffMode);
  // The list starts at item 0, so the new frame shows the type alone.
  UpdateVisibility();
}

void TFrameFireZone::SetElement(TTarvikFireZone* zone) {
  // Wires() reads Zone, so it must be set before the caption is refreshed.
  Zone = zone;
  FillGuard fill(*this);
  SelectItem(cbZoneType, zone ? zone->ZoneType : 0);
  TimeDelay.Edit->SetByte(zone ? zone->DelayTime : 0);
  TimeWork.Edit->SetByte(zone ? zone->WorkTime : 0);
  SelectItem(cbOffMode, zone ? zone->OffMode : 0);
  RefreshWireCaption();
  // Called directly because selecting the item that is already current emits no signal.
  UpdateVisibility();
}

void TFrameFireZone::UpdateVisibility() {
  SetVisible(
      {lblWires, btnWires, TimeDelay.Label, TimeDelay.Edit, TimeWork.Label, TimeWork.Edit, lblOffMode, cbOffMode},
      cbZoneType->currentIndex() == FireZone);
}

void TFrameFireZone::StoreControls() {
  // Hidden controls are stored as well: a zone switched off keeps its times and switch-off mode.
  if (!Zone) return;
  Zone->ZoneType = ItemOr(cbZoneType, Zone->ZoneType);
  Zone->DelayTime = TimeDelay.Edit->Byte();
  Zone->WorkTime = TimeWork.Edit->Byte();
  Zone->OffMode = ItemOr(cbOffMode, Zone->OffMode);
}

void TFrameFireZone::ShowElement(TTarvik* panel, int, int index) {
  TTarvikFire* fire = AsFire(panel);
  SetElement(fire ? fire->Zones.Find(index, false) : nullptr);
}
