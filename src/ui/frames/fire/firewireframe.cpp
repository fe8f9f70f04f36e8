/*
 * Edits one wire, with the type list driving the other controls. A change of type sets the
 * reaction and then runs the mode handler, which decides whether verification is offered and marks
 * the frame as changed. Filling from a wire bypasses both handlers, so stored values appear even
 * where the rules of a change would have produced others.
 */
#include "ui/frames/fire/firewireframe.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include "model/tarvikfire.h"
#include "ui/frames/fire/firecontrols.h"
#include "ui/frames/framecontrols.h"

namespace {

constexpr int SmokeWire = 2;
constexpr int FourStates = 0;
// The reaction each wire type gets: 50, 250 and 750 ms.
constexpr int ReactionOfType[] = {0, 1, 3};

}  // namespace

TFrameFireWire::TFrameFireWire(QWidget* parent) : TEditorFrame("TFrameFireWire", parent) {
  auto* grid = new QGridLayout(this);
  cbWireType =
      NewComboBox("cbWireType", "Тип шлейфа:", {"Отключен", "Пожарный на обрыв", "Дымовой двухпроводный"}, this);
  AddGridRow(grid, 0, "Тип шлейфа:", cbWireType);
  cbWireReaction =
      NewComboBox("cbWireReaction", "Время реакции:", {"50 мсек", "250 мсек", "500 мсек", "750 мсек"}, this);
  lblWireReaction = AddGridRow(grid, 1, "Время реакции:", cbWireReaction);
  // The list only displays the reaction; its value comes from the wire or from the type chosen.
  cbWireReaction->setEnabled(false);
  lblWireReaction->setEnabled(false);
  cbWireMode = NewComboBox("cbWireMode", "Режим:", {"4 состояния", "5 состояний"}, this);
  AddGridRow(grid, 2, "Режим:", cbWireMode);
  chkWireVerification = new QCheckBox("Верификация", this);
  chkWireVerification->setObjectName("chkWireVerification");
  chkWireVerification->setAccessibleName("Верификация");
  grid->addWidget(chkWireVerification, 3, 1);
  grid->addWidget(btnApply, 4, 1, Qt::AlignLeft);
  grid->setColumnStretch(2, 1);
  grid->setRowStretch(5, 1);
  OrderTabs();

  // Filling the lists from a wire applies none of the rules of a change.
  connect(cbWireType, &QComboBox::currentIndexChanged, this, [this] {
    if (!Filling) cbWireTypeChange();
  });
  connect(cbWireMode, &QComboBox::currentIndexChanged, this, [this] {
    if (!Filling) cbWireModeChange();
  });
  WatchChanges(chkWireVerification);
}

void TFrameFireWire::SetElement(TTarvikWire* wire) {
  Wire = wire;
  // Selecting items emits the change signals. The guard must stand before the first of them, or
  // merely showing a wire would run the handlers and mark it as edited.
  FillGuard fill(*this);
  SelectItem(cbWireType, wire ? wire->WireType : 0);
  SelectItem(cbWireReaction, wire ? wire->WireReaction() : 0);
  SelectItem(cbWireMode, wire ? wire->WireMode() : 0);
  chkWireVerification->setChecked(wire && wire->Verification);
  // What is stored is shown as it is; only the offer follows the type and mode.
  chkWireVerification->setEnabled(VerificationOffered());
}

bool TFrameFireWire::VerificationOffered() const {
  return cbWireType->currentIndex() == SmokeWire && cbWireMode->currentIndex() == FourStates;
}

void TFrameFireWire::cbWireTypeChange() {
  const int type = cbWireType->currentIndex();
  // Indexed by list item, so the table needs an entry for each type. Type 2 gives item 3, "750
  // мсек"; item 2 is never set from here. An index of -1 must not reach the table.
  if (type >= 0) cbWireReaction->setCurrentIndex(ReactionOfType[type]);
  cbWireModeChange();
}

void TFrameFireWire::cbWireModeChange() {
  const bool offered = VerificationOffered();
  chkWireVerification->setEnabled(offered);
  // A disabled box would still be stored as checked, so it is cleared on a change. SetElement does
  // not clear it: a verification already stored with another type or mode survives Apply until the
  // type or mode is changed.
  if (!offered) chkWireVerification->setChecked(false);
  MarkChanged();
}

void TFrameFireWire::StoreControls() {
  if (!Wire) return;
  // With no item chosen, the wire's own value is passed as the fallback and written back.
  Wire->WireType = ItemOr(cbWireType, Wire->WireType);
  Wire->SetWireReaction(ItemOr(cbWireReaction, Wire->WireReaction()));
  Wire->SetWireMode(ItemOr(cbWireMode, Wire->WireMode()));
  Wire->Verification = chkWireVerification->isChecked();
}

void TFrameFireWire::ShowElement(TTarvik* panel, int, int index) {
  SetElement(panel ? panel->Wires.Find(index, false) : nullptr);
}
