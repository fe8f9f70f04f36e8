/*
 * Edits one external siren of the fire panel. ShowElement finds it and SetElement fills the
 * controls under a FillGuard; StoreControls writes them back on Apply. The chosen function decides
 * whether the other settings show, and both a fill and a user's choice go through
 * UpdateVisibility.
 */
#include "ui/frames/fire/fireextsirenframe.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

#include "model/tarvikfire.h"
#include "model/tarvikfireedit.h"
#include "ui/frames/fire/firecontrols.h"
#include "ui/frames/framecontrols.h"

namespace {

constexpr int ZoneCount = 16;

}  // namespace

TFrameFireExtSiren::TFrameFireExtSiren(QWidget* parent) : TEditorFrame("TFrameFireExtSiren", parent) {
  auto* grid = new QGridLayout(this);
  cbExtSZUType = NewComboBox("cbExtSZUType", "Функция СЗО:", {"Отключено", "По пожару в зоне СЗО"}, this);
  AddGridRow(grid, 0, "Функция СЗО:", cbExtSZUType);
  seExtSzoDelay = new QSpinBox(this);
  seExtSzoDelay->setObjectName("seExtSzoDelay");
  seExtSzoDelay->setRange(0, ExtSirenDelayMaxSeconds);
  seExtSzoDelay->setSingleStep(ExtSirenDelayStep);
  SetHint(seExtSzoDelay, "задержка перед включением с шагом 30 сек. (v1.13/2.10)");
  lblExtSzoDelay = AddGridRow(grid, 1, "Задержка, сек:", seExtSzoDelay);
  seZoneNo = new QSpinBox(this);
  seZoneNo->setObjectName("seZoneNo");
  seZoneNo->setRange(1, ZoneCount);
  lblZoneNo = AddGridRow(grid, 2, "Номер зоны:", seZoneNo);
  grid->addWidget(btnApply, 3, 1, Qt::AlignLeft);
  grid->setColumnStretch(2, 1);
  grid->setRowStretch(4, 1);
  OrderTabs();

  // This list is not given to WatchChanges because its change must also show or hide the other
  // rows.
  connect(cbExtSZUType, &QComboBox::currentIndexChanged, this, [this] {
    UpdateVisibility();
    MarkChanged();
  });
  connect(seExtSzoDelay, &QSpinBox::valueChanged, this, &TFrameFireExtSiren::seExtSzoDelayChange);
  WatchChanges(seZoneNo);
  UpdateVisibility();
}

void TFrameFireExtSiren::SetElement(TTarvikFireExtSiren* siren) {
  Siren = siren;
  FillGuard fill(*this);
  SelectItem(cbExtSZUType, siren ? siren->SirenType : 0);
  // Without a siren the spin boxes keep their last values, which stay out of sight because
  // UpdateVisibility hides them.
  if (siren) {
    seExtSzoDelay->setValue(ExtSirenDelaySeconds(siren->DelayTime));
    seZoneNo->setValue(siren->ZoneIndex + 1);
  }
  UpdateVisibility();
}

void TFrameFireExtSiren::UpdateVisibility() {
  // A stored function the list cannot show gives index -1, which differs from 0, so the settings
  // stay visible for it.
  const bool shown = Siren && cbExtSZUType->currentIndex() != 0;
  SetVisible({lblExtSzoDelay, seExtSzoDelay, lblZoneNo, seZoneNo}, shown);
}

// The panel counts the delay in steps of 30 s; any other value is taken down to one.
void TFrameFireExtSiren::seExtSzoDelayChange(int seconds) {
  const int rounded = RoundExtSirenDelay(seconds);
  // Entering 45 sets 30, which raises valueChanged again; the nested call finds 30 unchanged and
  // ends the chain.
  if (rounded != seconds) seExtSzoDelay->setValue(rounded);
  MarkChanged();
}

void TFrameFireExtSiren::StoreControls() {
  if (!Siren) return;
  Siren->SirenType = ItemOr(cbExtSZUType, Siren->SirenType);
  Siren->DelayTime = ExtSirenDelayTime(seExtSzoDelay->value());
  // Zones are shown from 1 and stored from 0: zone 16 becomes index 15.
  Siren->ZoneIndex = uint8_t(seZoneNo->value() - 1);
}

void TFrameFireExtSiren::ShowElement(TTarvik* panel, int, int index) {
  TTarvikFire* fire = AsFire(panel);
  SetElement(fire ? fire->ExtSirens.Find(index, false) : nullptr);
}
