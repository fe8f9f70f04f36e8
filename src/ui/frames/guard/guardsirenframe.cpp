/*
 * Edits one internal siren as a checkable group with a list of conditions and a work time. The
 * model has no separate flag for use: SetElement ticks the group when any condition bit is set,
 * and unticking the group clears the conditions, so that StoreControls writes 0. The list and the
 * mask share one numbering, with the item position as the bit.
 */
#include "ui/frames/guard/guardsirenframe.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "model/tarvikguard.h"
#include "ui/frames/framecontrols.h"
#include "ui/frames/timebyteedit.h"
#include "ui/widgets/checklistbox.h"

namespace {

// The position is the bit in SirenType, so reordering would change the meaning of stored values.
// Five items give values from 0 to 31.
const QStringList SirenConditions = {"По тревоге в любом охранном ШС", "По тревоге в любом тревожном ШС",
                                     "По вскрытию прибора или модулей", "По подбору ключа", "По остальным тревогам"};

}  // namespace

TFrameGuardSiren::TFrameGuardSiren(QWidget* parent) : TEditorFrame("TFrameGuardSiren", parent) {
  SetFrameFont(this);
  auto* layout = new QVBoxLayout(this);
  jgbSZO = new QGroupBox(" Использование СЗО: ", this);
  jgbSZO->setObjectName("jgbSZO");
  jgbSZO->setAccessibleName(jgbSZO->title());
  jgbSZO->setCheckable(true);
  auto* form = new QFormLayout(jgbSZO);
  SZOCheckListBox = new TCheckListBox(1, 18, jgbSZO);
  SZOCheckListBox->setObjectName("SZOCheckListBox");
  SZOCheckListBox->setAccessibleName("Условия включения СЗО");
  for (const QString& text : SirenConditions) SZOCheckListBox->AddItem(text, false);
  form->addRow(SZOCheckListBox);
  WorkTime = new TTimeByteEdit("seWorkTimeSZU", "Время работы:", jgbSZO);
  AddRow(form, "Время работы:", WorkTime)->setBuddy(WorkTime->Minutes);
  layout->addWidget(jgbSZO);
  // Placed outside the group on purpose of use: an unticked group disables its children, and the
  // button must still work to apply a siren turned off.
  layout->addWidget(btnApply, 0, Qt::AlignLeft);
  layout->addStretch(1);
  // clicked comes from the user only, while setChecked in SetElement does not send it, so loading
  // never runs the clearing code.
  connect(jgbSZO, &QGroupBox::clicked, this, &TFrameGuardSiren::jgbSZOClick);
  connect(SZOCheckListBox, &QListWidget::itemChanged, this, [this] { MarkChanged(); });
  connect(WorkTime, &TTimeByteEdit::Changed, this, &TEditorFrame::MarkChanged);
  OrderTabs();
}

void TFrameGuardSiren::ShowElement(TTarvik* panel, int, int index) {
  auto* guard = dynamic_cast<TTarvikGuard*>(panel);
  SetElement(guard ? guard->Sirens.Find(index, false) : nullptr);
}

// With SirenType 5 the group and items 0 and 2 are ticked; with 0 or no siren the group is
// unticked. The blocker covers the list alone, while the time pair is set under the FillGuard.
void TFrameGuardSiren::SetElement(TTarvikGuardSiren* siren) {
  FillGuard fill(*this);
  Siren = siren;
  const uint8_t conditions = siren ? siren->SirenType : 0;
  jgbSZO->setChecked(conditions != 0);
  const QSignalBlocker quiet(SZOCheckListBox);
  for (int bit = 0; bit < SirenConditions.size(); ++bit) SZOCheckListBox->SetChecked(bit, (conditions >> bit) & 1);
  WorkTime->SetByte(siren ? siren->WorkTime : 0);
}

// Unticking clears the list and the time, since StoreControls reads those and not the group's own
// tick. The list is cleared with its signals blocked, so the items do not each report a change.
void TFrameGuardSiren::jgbSZOClick(bool ticked) {
  if (!ticked) {
    const QSignalBlocker quiet(SZOCheckListBox);
    SZOCheckListBox->SetAllChecked(false);
    WorkTime->SetByte(0);
  }
  // A siren in use needs at least one condition before it can be applied.
  btnApply->setEnabled(!ticked || Conditions() != 0);
}

// Builds the mask from the ticks: items 1 and 4 give 2 + 16 = 18. It does not look at the group,
// and relies on jgbSZOClick having emptied the list.
uint8_t TFrameGuardSiren::Conditions() const {
  uint8_t conditions = 0;
  for (int bit = 0; bit < SirenConditions.size(); ++bit)
    if (SZOCheckListBox->Checked(bit)) conditions |= uint8_t(1 << bit);
  return conditions;
}

void TFrameGuardSiren::StoreControls() {
  if (!Siren) return;
  Siren->SirenType = Conditions();
  Siren->WorkTime = WorkTime->Byte();
}
