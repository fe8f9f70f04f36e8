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
    : TFireWiresFrame(name, "btnWires", parent), Grid(new QGridLayout(this)), OffModeFirst(lists.OffModeFirst) {
  cbRelayType = NewComboBox("cbRelayType", lists.TypeLabel, lists.Types, this);
  AddGridRow(Grid, NextRow++, lists.TypeLabel, cbRelayType);
  Grid->addWidget(btnWires, NextRow++, 1, Qt::AlignLeft);
  cbOffMode = NewComboBox("cbOffMode", "Отключение:", lists.OffModes, this);
  if (OffModeFirst) lblOffMode = AddGridRow(Grid, NextRow++, "Отключение:", cbOffMode);
  TimeDelay = AddTimeRow(Grid, NextRow++, "seTimeDelay", "Время задержки:");
  TimeWork = AddTimeRow(Grid, NextRow++, "seTimeWork", "Время работы:");
  if (!OffModeFirst) lblOffMode = AddGridRow(Grid, NextRow++, "Отключение:", cbOffMode);
  Grid->setColumnStretch(2, 1);

  connect(cbRelayType, &QComboBox::currentIndexChanged, this, [this] {
    UpdateVisibility();
    MarkChanged();
  });
  WatchChanges(cbOffMode);
}

QList<QWidget*> TFireRelayBase::CommonTabOrder() const {
  QList<QWidget*> order = {cbRelayType, btnWires};
  if (OffModeFirst) order << cbOffMode;
  order << TimeDelay.Edit->Minutes << TimeDelay.Edit->Seconds << TimeWork.Edit->Minutes << TimeWork.Edit->Seconds;
  if (!OffModeFirst) order << cbOffMode;
  return order;
}

void TFireRelayBase::SetElement(TTarvikRelay* relay) {
  Relay = relay;
  FillGuard fill(*this);
  SelectItem(cbRelayType, relay ? ItemOfType(relay->RelayType) : 0);
  SelectItem(cbOffMode, relay ? relay->OffMode : 0);
  TimeDelay.Edit->SetByte(relay ? relay->DelayTime : 0);
  TimeWork.Edit->SetByte(relay ? relay->WorkTime : 0);
  FillMore();
  RefreshWires();
  UpdateVisibility();
}

uint8_t TFireRelayBase::TypeOfItem(uint8_t stored) const { return ItemOr(cbRelayType, stored); }

void TFireRelayBase::StoreControls() {
  if (!Relay) return;
  Relay->RelayType = TypeOfItem(Relay->RelayType);
  Relay->OffMode = ItemOr(cbOffMode, Relay->OffMode);
  Relay->DelayTime = TimeDelay.Edit->Byte();
  Relay->WorkTime = TimeWork.Edit->Byte();
  StoreMore();
}
