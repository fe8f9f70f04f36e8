#include "ui/frames/guard/guardrelayframe.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidgetItem>
#include <QPushButton>
#include <QSpinBox>

#include "model/tarvik.h"
#include "model/tarvikeditvalues.h"
#include "ui/frames/framecontrols.h"
#include "ui/frames/timebyteedit.h"
#include "ui/widgets/checklistbox.h"


namespace {

// The guard relay never switches on these troubles.
constexpr int DisabledTroubles[] = {3, 7};
// One item for each bit of the 8-bit TroublesMask. Loading and storing walk items 0 to 7, so the
// list must hold at least that many.
constexpr int TroubleCount = 8;
// Used both for the items and for the minimum height of the list: 18 * 9 = 162 pixels plus the
// frame on both sides.
constexpr int TroubleItemHeight = 18;

}  // namespace

TFrameGuardRelay::TFrameGuardRelay(QWidget* parent) : TEditorFrame("TFrameGuardRelay", parent) {
  SetFrameFont(this);
  // The trouble list stands beside the settings rather than under them, so that the
  // frame with all its rows fits the property area and "Применить" is never scrolled away.
  auto* columns = new QHBoxLayout(this);
  auto* form = new QFormLayout;
  columns->addLayout(form);
  cbRelayType =
      NewComboBox("cbRelayType", "Функция реле:", {"Отключено", "По тревоге в ШС", "По неисправности в ШС"}, this);
  btnWires = NewButton("btnWires", "Шлейфы", this);
  cbOffMode = NewComboBox("cbOffMode", "Отключение:",
                          {"По времени", "По времени или ключу ГЗ", "По времени или ключу ГЗ или ХОЗ", "По состоянию"},
                          this);
  TimeDelay = new TTimeByteEdit("seTimeDelay", "Время задержки:", this);
  TimeWork = new TTimeByteEdit("seTimeWork", "Время работы:", this);
  chklbEventRelays = new TCheckListBox(1, TroubleItemHeight, this);
  chklbEventRelays->setObjectName("chklbEventRelays");
  chklbEventRelays->setAccessibleName("Неисправности");
  SetHint(chklbEventRelays, "Выберите неисправности из списка");
  for (const std::string& text : RelayTroubleTexts) chklbEventRelays->AddItem(QString::fromStdString(text), false);
  // All items in one column, with room to spare for the frame and margins.
  chklbEventRelays->setMinimumHeight(TroubleItemHeight * (TroubleCount + 1) + 2 * chklbEventRelays->frameWidth());
  for (int bit : DisabledTroubles) {
    QListWidgetItem* item = chklbEventRelays->item(bit);
    item->setFlags(item->flags() & ~Qt::ItemIsEnabled);
  }
  AddRow(form, "Функция реле:", cbRelayType);
  form->addRow(QString(), btnWires);
  QLabel* offLabel = AddRow(form, "Отключение:", cbOffMode);
  QLabel* delayLabel = AddRow(form, "Время задержки:", TimeDelay);
  delayLabel->setBuddy(TimeDelay->Minutes);
  QLabel* workLabel = AddRow(form, "Время работы:", TimeWork);
  workLabel->setBuddy(TimeWork->Minutes);
  form->addRow(QString(), btnApply);
  chklbEventRelays->setMinimumWidth(chklbEventRelays->sizeHintForColumn(0) + 2 * chklbEventRelays->frameWidth());
  columns->addWidget(chklbEventRelays, 1, Qt::AlignTop);
  TimedRows = {btnWires, offLabel, cbOffMode, delayLabel, TimeDelay, workLabel, TimeWork};

  connect(cbRelayType, &QComboBox::currentIndexChanged, this, [this] {
    ApplyVisibility();
    if (!Filling && cbRelayType->currentIndex() == 2) LoadTroubles(Relay ? Relay->TroublesMask : 0);
    MarkChanged();
  });
  WatchChanges(cbOffMode);
  for (TTimeByteEdit* pair : {TimeDelay, TimeWork}) connect(pair, &TTimeByteEdit::Changed, this, &TEditorFrame::MarkChanged);
  connect(chklbEventRelays, &QListWidget::itemChanged, this, [this] { MarkChanged(); });
  connect(btnWires, &QPushButton::clicked, this, [this] { SelectWires(); });
  OrderTabs();
}

void TFrameGuardRelay::ShowElement(TTarvik* panel, int, int index) {
  SetElement(panel ? panel->Relays.Find(index, false) : nullptr);
}

// Values outside the lists fall back to the first item: type 5 is shown as 0, and so is off mode
// 4. A null relay shows zeros everywhere. Relay is set first because the handlers and the caption
// read it.
void TFrameGuardRelay::SetElement(TTarvikRelay* relay) {
  FillGuard fill(*this);
  Relay = relay;
  cbRelayType->setCurrentIndex(relay && relay->RelayType <= 2 ? relay->RelayType : 0);
  cbOffMode->setCurrentIndex(relay && relay->OffMode <= 3 ? relay->OffMode : 0);
  TimeDelay->SetByte(relay ? relay->DelayTime : 0);
  TimeWork->SetByte(relay ? relay->WorkTime : 0);
  // An unchanged index sends no signal, so the rows are set here as well.
  ApplyVisibility();
  // Troubles count for type 2 only; any other type shows none ticked.
  LoadTroubles(relay && relay->RelayType == 2 ? relay->TroublesMask : 0);
  RefreshWireCaption();
}

// Signals are blocked so that setting ticks from code does not mark the frame as changed. The
// second loop clears the disabled troubles, which the user could not untick: mask 137 has bits 0,
// 3 and 7, and only item 0 ends up ticked.
void TFrameGuardRelay::LoadTroubles(uint8_t mask) {
  const QSignalBlocker quiet(chklbEventRelays);
  for (int bit = 0; bit < TroubleCount; ++bit) chklbEventRelays->SetChecked(bit, (mask >> bit) & 1);
  for (int bit : DisabledTroubles) chklbEventRelays->SetChecked(bit, false);
}

// Type 0 hides all the rows in TimedRows and the troubles, type 1 shows the timed rows only, and
// type 2 shows both.
void TFrameGuardRelay::ApplyVisibility() {
  const int type = cbRelayType->currentIndex();
  for (QWidget* widget : TimedRows) widget->setVisible(type == 1 || type == 2);
  chklbEventRelays->setVisible(type == 2);
}

void TFrameGuardRelay::RefreshWireCaption() {
  btnWires->setText(WireButtonCaption(Relay ? &Relay->WiresMask : nullptr));
  btnWires->setAccessibleName(btnWires->text());
}

// Item number is bit number: ticks on items 0 and 2 give 1 + 4 = 5. Bits 3 and 7 come out as 0,
// because LoadTroubles clears them and the user cannot set them. WiresMask is not written, as no
// control here holds a copy of it.
void TFrameGuardRelay::StoreControls() {
  if (!Relay) return;
  Relay->RelayType = uint8_t(cbRelayType->currentIndex());
  uint8_t troubles = 0;
  for (int bit = 0; bit < TroubleCount; ++bit)
    if (chklbEventRelays->Checked(bit)) troubles |= uint8_t(1 << bit);
  Relay->TroublesMask = troubles;
  Relay->DelayTime = TimeDelay->Byte();
  Relay->WorkTime = TimeWork->Byte();
  Relay->OffMode = uint8_t(cbOffMode->currentIndex());
}
