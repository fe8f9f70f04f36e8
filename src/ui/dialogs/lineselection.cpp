/*
 * Fills a tick list from a bit set of wires and reads the ticks back into one. The count has to be
 * set before the mask, since filling lists as many wires as Count holds at that moment and a later
 * change leaves the list alone.
 */
#include "ui/dialogs/lineselection.h"

#include <QPushButton>
#include <algorithm>

namespace {
constexpr int WireColumns = 8;
constexpr int WireItemHeight = 16;
constexpr int MaxWires = int(sizeof(TWireSet) * 8);
}  // namespace

TWireSelectionForm::TWireSelectionForm(QWidget* parent)
    : TCheckSelectionForm(WireColumns, WireItemHeight, QAbstractItemView::ExtendedSelection, parent) {
  setWindowTitle("Шлейфы");
  clbItems->setAccessibleName("Шлейфы");
  QFont tahoma("Tahoma");
  tahoma.setPixelSize(13);
  setFont(tahoma);
  setFixedSize(835, 576);
}

void TWireSelectionForm::SetWireCount(int n) { Count = std::clamp(n, 0, MaxWires); }

void TWireSelectionForm::SetWireMask(const TWireSet& mask) {
  clbItems->clear();
  for (int i = 1; i <= Count; ++i) clbItems->AddItem(QString("№%1").arg(i), BitTest(mask.data(), i - 1));
  clbItems->SetItemsEnabled(!ReadOnly);
}

void TWireSelectionForm::SetReadOnly(bool on) {
  ReadOnly = on;
  for (QPushButton* button : {btnApply, btnSelect, btnSelectAll, btnClearAll}) button->setEnabled(!on);
  clbItems->SetItemsEnabled(!on);
}

void TWireSelectionForm::GetWireMask(TWireSet& mask) const {
  ClearSet(mask);
  // If Count was raised after the fill, this stops at the items that exist.
  const int listed = std::min(Count, clbItems->count());
  for (int i = 1; i <= listed; ++i)
    if (clbItems->Checked(i - 1)) BitSet(mask.data(), i - 1);
}
