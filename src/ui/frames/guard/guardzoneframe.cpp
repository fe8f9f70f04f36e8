/*
 * Edits a zone's confirmation time and button, which count only as a pair. Each box reports its
 * change with the other box as the argument, so that BoxChanged can zero the partner and refresh
 * both marks. SetElement loads the values as they are, without this coupling, and then updates the
 * caption and marks itself. The zone's wires are only counted here and shown through a callback.
 */
#include "ui/frames/guard/guardzoneframe.h"

#include <QFormLayout>
#include <QPushButton>
#include <QSpinBox>

#include "model/tarvikguard.h"
#include "ui/frames/errormark.h"
#include "ui/frames/framecontrols.h"

namespace {

const char* const NoConfirmation = "Без подтверждения";

}  // namespace

TFrameGuardZone::TFrameGuardZone(QWidget* parent) : TEditorFrame("TFrameGuardZone", parent) {
  SetFrameFont(this);
  auto* form = new QFormLayout(this);
  seTimeAck = NewSpinBox("seTimeAck", "Интервал ожидания нажатия кнопки подтверждения / снятия, сек:", 0, 255, this);
  seBtnAckNo = NewSpinBox("seBtnAckNo", "Номер кнопки подтверждения / снятия:", 0, 32, this);
  TimeAckMark = new TErrorMark("TimeAckMark", seTimeAck, this);
  BtnAckMark = new TErrorMark("BtnAckMark", seBtnAckNo, this);
  AddMarkedRow(form, seTimeAck->accessibleName(), seTimeAck, TimeAckMark);
  AddMarkedRow(form, seBtnAckNo->accessibleName(), seBtnAckNo, BtnAckMark);
  btnWiresZones = NewButton("btnWiresZones", "Шлейфы", this);
  form->addRow(QString(), btnWiresZones);
  form->addRow(QString(), btnApply);
  // Each box passes its partner, not itself; BoxChanged works out from that which one was changed.
  connect(seTimeAck, &QSpinBox::valueChanged, this, [this] { BoxChanged(seBtnAckNo); });
  connect(seBtnAckNo, &QSpinBox::valueChanged, this, [this] { BoxChanged(seTimeAck); });
  // The callback is optional. The caption is refreshed even without it.
  connect(btnWiresZones, &QPushButton::clicked, this, [this] {
    if (OnShowZoneWires) OnShowZoneWires();
    RefreshWireCaption();
  });
  OrderTabs();
}

void TFrameGuardZone::ShowElement(TTarvik* panel, int, int index) {
  auto* guard = dynamic_cast<TTarvikGuard*>(panel);
  SetElement(guard ? guard->Zones.Find(index, false) : nullptr);
}

// The inner block ends the fill before the caption and marks are updated. UpdateMarks must be
// called here, because a box set to the value it already has sends no signal, as when a zone with
// zeros is shown first.
void TFrameGuardZone::SetElement(TTarvikGuardZone* zone) {
  {
    FillGuard fill(*this);
    Zone = zone;
    seTimeAck->setValue(zone ? zone->AckTime : 0);
    seBtnAckNo->setValue(zone ? zone->AckButtonIndex : 0);
  }
  RefreshWireCaption();
  UpdateMarks();
}

// With time 30 and button 5, setting the button to 0 also sets the time to 0. The reverse is not
// forced: from 0 and 0, entering time 30 leaves the button at 0, and the marks stay until it is
// set too.
void TFrameGuardZone::BoxChanged(QSpinBox* other) {
  if (!Filling) {
    // A zone is with confirmation only when both are set.
    const auto* changed = other == seTimeAck ? seBtnAckNo : seTimeAck;
    if (changed->value() == 0) {
      // Without the blocker, zeroing the partner would call BoxChanged again from inside itself.
      const QSignalBlocker quiet(other);
      other->setValue(0);
    }
    MarkChanged();
  }
  UpdateMarks();
}

// Both marks get the same text, even when only one of the values is 0.
void TFrameGuardZone::UpdateMarks() {
  const bool without = seTimeAck->value() == 0 || seBtnAckNo->value() == 0;
  for (TErrorMark* mark : {TimeAckMark, BtnAckMark}) mark->SetError(without ? NoConfirmation : "");
}

void TFrameGuardZone::RefreshWireCaption() {
  btnWiresZones->setText(Zone ? "Шлейфы - [" + QString::number(Zone->WireCount) + "]" : "Шлейфы");
  btnWiresZones->setAccessibleName(btnWiresZones->text());
}

// The button number is stored unshifted, since 0 stands for no button. WireCount is only read by
// this frame.
void TFrameGuardZone::StoreControls() {
  if (!Zone) return;
  Zone->AckTime = uint8_t(seTimeAck->value());
  Zone->AckButtonIndex = uint8_t(seBtnAckNo->value());
}
