/*
 * Edits one wire by copying its fields into plain controls and back. SetElement fills them under a
 * FillGuard, a user's change marks the frame, and StoreControls writes the lot. Zones are numbered
 * from 1 on screen and from 0 in the model, so the two methods must shift by one in opposite
 * directions.
 */
#include "ui/frames/guard/guardwireframe.h"

#include <QComboBox>
#include <QFormLayout>
#include <QPushButton>
#include <QSpinBox>

#include "model/tarvik.h"
#include "ui/frames/framecontrols.h"

TFrameGuardWire::TFrameGuardWire(QWidget* parent) : TEditorFrame("TFrameGuardWire", parent) {
  SetFrameFont(this);
  auto* form = new QFormLayout(this);
  // Item positions are stored as WireType, so new types can only be added at the end, together
  // with the limit of 3 in SetElement.
  cbWireType = NewComboBox("cbWireType", "Тип шлейфа:", {"Отключен", "Охранный", "Охранный 24ч", "Тревожный"}, this);
  cbWireReaction =
      NewComboBox("cbWireReaction", "Время реакции:", {"50 мсек", "250 мсек", "500 мсек", "750 мсек"}, this);
  // Zones 1 to 256 become indexes 0 to 255, which just fill a byte.
  seWireZoneNo = NewSpinBox("seWireZoneNo", "Номер зоны:", 1, 256, this);
  seWireDelayIn = NewSpinBox("seWireDelayIn", "Задержка на вход, сек:", 0, 255, this);
  SetHint(seWireDelayIn, "Задержка на вход в секундах, 0 - нет задержки");
  seWireDelayOut = NewSpinBox("seWireDelayOut", "Задержка на выход, сек:", 0, 255, this);
  SetHint(seWireDelayOut, "Задержка на выход в секундах, 0 - нет задержки");
  // The row label is the control's accessible name, so the visible and the spoken text stay the
  // same.
  for (QWidget* control : std::initializer_list<QWidget*>{cbWireType, cbWireReaction, seWireZoneNo, seWireDelayIn,
                                                          seWireDelayOut}) {
    AddRightRow(form, control->accessibleName(), control);
    WatchChanges(control);
  }
  form->addRow(QString(), btnApply);
  OrderTabs();
}

void TFrameGuardWire::ShowElement(TTarvik* panel, int, int index) {
  SetElement(panel ? panel->Wires.Find(index, false) : nullptr);
}

// A null wire shows the defaults: first items, zone 1 and no delays. A type above 3 is shown as
// the first item.
void TFrameGuardWire::SetElement(TTarvikWire* wire) {
  FillGuard fill(*this);
  Wire = wire;
  cbWireType->setCurrentIndex(wire && wire->WireType <= 3 ? wire->WireType : 0);
  cbWireReaction->setCurrentIndex(wire ? wire->WireReaction() : 0);
  // The sum is an int, so index 255 gives 256 and does not wrap to 0.
  seWireZoneNo->setValue(wire ? wire->ZoneIndex + 1 : 1);
  seWireDelayIn->setValue(wire ? wire->DelayIn : 0);
  seWireDelayOut->setValue(wire ? wire->DelayOut : 0);
}

void TFrameGuardWire::StoreControls() {
  if (!Wire) return;
  Wire->WireType = uint8_t(cbWireType->currentIndex());
  // The reaction goes through the wire's own accessors in both directions; the frame knows only
  // the item position.
  Wire->SetWireReaction(cbWireReaction->currentIndex());
  // One is taken off before the cast: 256 becomes 255, whereas casting 256 first would give 0.
  Wire->ZoneIndex = uint8_t(seWireZoneNo->value() - 1);
  Wire->DelayIn = uint8_t(seWireDelayIn->value());
  Wire->DelayOut = uint8_t(seWireDelayOut->value());
}
