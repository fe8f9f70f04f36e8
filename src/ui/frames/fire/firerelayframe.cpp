/*
 * Adds the trouble list, the version warning and the Apply button below the common relay rows. The
 * function list is not stored by position: ItemOfType and TypeOfItem translate between the stored
 * type and the list item in both directions. The item chosen decides which controls are visible,
 * while the trouble mask is filled and stored whichever function is selected.
 */
#include "ui/frames/fire/firerelayframe.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

#include "model/tarvikfire.h"
#include "model/tarvikeditvalues.h"
#include "model/tarvikfireedit.h"
#include "ui/frames/fire/firecontrols.h"
#include "ui/frames/framecontrols.h"
#include "ui/frames/timebyteedit.h"
#include "ui/services/dialogservice.h"
#include "ui/widgets/checklistbox.h"

namespace {

constexpr int TroubleItemHeight = 17;

// Items of the function list.
constexpr int TroubleItem = 3;
constexpr int AutomaticsItem = 4;

}  // namespace

TFrameFireRelay::TFrameFireRelay(QWidget* parent)
    : TFireRelayBase(
          "TFrameFireRelay",
          {"Функция реле:",
           {"Отключено", "ШС \"пожар\"", "ШС \"внимание\"", "ШС \"неисправность\"", "По запуску автоматики ПДЗ",
            "Сброс дымовых извещателей"},
           {"По времени", "По времени или ключу уровня 2", "По времени или ключу уровня 1 или 2", "По состоянию"},
           true},
          parent) {
  chklbEventRelays = new TCheckListBox(1, TroubleItemHeight, this);
  chklbEventRelays->setObjectName("chklbEventRelays");
  chklbEventRelays->setAccessibleName("Неисправности");
  SetHint(chklbEventRelays, "Выберите неисправности из списка");
  // The same eight troubles as the guard relays, all of them offered.
  for (const std::string& text : RelayTroubleTexts) chklbEventRelays->AddItem(QString::fromStdString(text), false);
  // Room for every row without scrolling: eight texts of 17 pixels plus 4 make 140.
  chklbEventRelays->setMinimumHeight(int(RelayTroubleTexts.size()) * TroubleItemHeight + 4);
  Grid->addWidget(chklbEventRelays, NextRow++, 0, 1, 3);
  lblWarning = new QLabel(MessageBoxText("функция реле \"по запуску пожарной автоматики ПДЗ\"\r\n"
                                         "доступна только для версии ППКП 1.13 / 2.10 и выше"),
                          this);
  lblWarning->setObjectName("lblWarning");
  lblWarning->setStyleSheet("color: red");
  Grid->addWidget(lblWarning, NextRow++, 0, 1, 3);
  Grid->addWidget(btnApply, NextRow++, 1, Qt::AlignLeft);
  // NextRow is not advanced here: the empty row after the last one takes the spare height and
  // keeps the controls at the top.
  Grid->setRowStretch(NextRow, 1);
  OrderTabs();

  connect(chklbEventRelays, &QListWidget::itemChanged, this, &TFrameFireRelay::MarkChanged);
  // The derived part now exists, so this call reaches the override below and sets the state for
  // the initial item.
  UpdateVisibility();
}

int TFrameFireRelay::ItemOfType(uint8_t type) const { return FireRelayTypeItem(type); }

uint8_t TFrameFireRelay::TypeOfItem(uint8_t stored) const {
  // With no item chosen the index is -1, and the stored type goes back unchanged.
  const int item = cbRelayType->currentIndex();
  return item >= 0 ? FireRelayTypeOfItem(item) : stored;
}

// The troubles always come from the relay shown, so that a relay of another function
// keeps its own when applied.
void TFrameFireRelay::FillMore() {
  // Row number equals bit number: a mask of 5 (binary 101) checks rows 0 and 2. Without a relay
  // every row is cleared.
  for (int bit = 0; bit < chklbEventRelays->count(); ++bit)
    chklbEventRelays->SetChecked(bit, Relay && (Relay->TroublesMask >> bit & 1));
}

void TFrameFireRelay::StoreMore() {
  // The mask is rebuilt from nothing, so an unchecked row clears its bit. Rows 0 and 2 give 1 | 4
  // = 5; eight rows are the most the byte can hold.
  uint8_t mask = 0;
  for (int bit = 0; bit < chklbEventRelays->count(); ++bit)
    if (chklbEventRelays->Checked(bit)) mask |= uint8_t(1 << bit);
  Relay->TroublesMask = mask;
}

void TFrameFireRelay::UpdateVisibility() {
  const int item = cbRelayType->currentIndex();
  // Items 1 to 3 work from wires. Item 4 keeps the times and the switch-off mode but has no wire
  // button, and items 0 and 5 show none of these.
  btnWires->setVisible(item >= 1 && item <= 3);
  SetVisible({lblOffMode, cbOffMode, TimeDelay.Label, TimeDelay.Edit, TimeWork.Label, TimeWork.Edit},
             item >= 1 && item <= 4);
  chklbEventRelays->setVisible(item == TroubleItem);
  lblWarning->setVisible(item == AutomaticsItem);
}

void TFrameFireRelay::ShowElement(TTarvik* panel, int, int index) {
  SetElement(panel ? panel->Relays.Find(index, false) : nullptr);
}
