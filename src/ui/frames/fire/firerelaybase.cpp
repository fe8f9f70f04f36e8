/*
 * Builds the controls shared by the relay editors and moves their values between the widgets and
 * one relay. SetElement fills them under a guard, then calls FillMore, the caption refresh and
 * UpdateVisibility; StoreControls writes the same fields back and ends with StoreMore. Rows are
 * appended through NextRow, so a derived constructor carries on in the grid where this one
 * stopped.
 */
#include "ui/frames/fire/firerelaybase.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

#include "ui/frames/fire/firecontrols.h"
#include "ui/frames/framecontrols.h"
#include "ui/frames/timebyteedit.h"

TFireRelayBase::TFireRelayBase(const char* name, const TLists& lists, QWidget* parent)
    : TFireWiresFrame(name, parent), Grid(new QGridLayout(this)) {
  cbRelayType = NewComboBox("cbRelayType", lists.TypeLabel, lists.Types, this);
  AddGridRow(Grid, NextRow++, lists.TypeLabel, cbRelayType);
  Grid->addWidget(CreateWiresButton("btnWires"), NextRow++, 1, Qt::AlignLeft);
  if (lists.OffModeFirst) AddOffModeRow(lists.OffModes);
  TimeDelay = AddTimeRow(Grid, NextRow++, "seTimeDelay", "Время задержки:");
  TimeWork = AddTimeRow(Grid, NextRow++, "seTimeWork", "Время работы:");
  if (!lists.OffModeFirst) AddOffModeRow(lists.OffModes);
  Grid->setColumnStretch(2, 1);

  // UpdateVisibility is still pure virtual while this constructor runs, so it is only connected
  // here; the derived constructors make the first call themselves.
  connect(cbRelayType, &QComboBox::currentIndexChanged, this, [this] {
    UpdateVisibility();
    MarkChanged();
  });
  WatchChanges(cbOffMode);
}

void TFireRelayBase::AddOffModeRow(const QStringList& items) {
  cbOffMode = NewComboBox("cbOffMode", "Отключение:", items, this);
  lblOffMode = AddGridRow(Grid, NextRow++, "Отключение:", cbOffMode);
}

void TFireRelayBase::SetElement(TTarvikRelay* relay) {
  // Set before the fill, because FillMore and the caption refresh read Relay.
  Relay = relay;
  FillGuard fill(*this);
  SelectItem(cbRelayType, relay ? ItemOfType(relay->RelayType) : 0);
  SelectItem(cbOffMode, relay ? relay->OffMode : 0);
  TimeDelay.Edit->SetByte(relay ? relay->DelayTime : 0);
  TimeWork.Edit->SetByte(relay ? relay->WorkTime : 0);
  FillMore();
  RefreshWireCaption();
  UpdateVisibility();
}

uint8_t TFireRelayBase::TypeOfItem(uint8_t stored) const { return ItemOr(cbRelayType, stored); }

void TFireRelayBase::StoreControls() {
  // StoreMore overrides may use Relay without a check because of this return.
  if (!Relay) return;
  Relay->RelayType = TypeOfItem(Relay->RelayType);
  Relay->OffMode = ItemOr(cbOffMode, Relay->OffMode);
  Relay->DelayTime = TimeDelay.Edit->Byte();
  Relay->WorkTime = TimeWork.Edit->Byte();
  StoreMore();
}
