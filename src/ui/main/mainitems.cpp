// The elements of the selected kind as a grid or a list, the element under the
// cursor and the selection, and the wire dialogs opened from the editor.
#include <QAbstractItemView>
#include <QLabel>
#include <QStackedWidget>

#include "model/tarvikfire.h"
#include "model/tarvikitems.h"
#include "ui/services/dialogservice.h"
#include "ui/views/itemsgrid.h"
#include "ui/views/itemslist.h"
#include "ui/dialogs/lineselection.h"
#include "ui/main/main.h"

namespace {

constexpr int WireCount = 256;
// Page numbers follow the order in which CreateItemViews adds the two views; swapping the
// addWidget calls would swap their meaning.
constexpr int GridPage = 0;
constexpr int ListPage = 1;

// Shows a mask in the wire dialog; true when the user applied a (possibly new) mask.
bool RunWireDialog(TWireSelectionForm& dialog, const QString& caption, bool readOnly, TWireSet& mask) {
  // One dialog object serves editing and viewing alike, so count, mask, caption and read-only
  // state are set anew on every run.
  dialog.SetWireCount(WireCount);
  dialog.SetWireMask(mask);
  dialog.setWindowTitle(caption);
  dialog.SetReadOnly(readOnly);
  // On cancel the caller's mask is left untouched.
  if (Dialogs().Exec(dialog) != QDialog::Accepted) return false;
  dialog.GetWireMask(mask);
  return true;
}

// The pointer leads into the element itself, so writing through it changes the configuration; null
// when the list has no such element.
template <class TList>
TWireSet* MaskOf(TList& list, int index) {
  auto* element = list.Find(index, false);
  return element ? &element->WiresMask : nullptr;
}

}  // namespace

void TMainForm::CreateItemViews() {
  sgItems = new TItemsGrid(pgcItems);
  sgItems->setObjectName("sgItems");
  lvItems = new TItemsList(pgcItems);
  lvItems->setObjectName("lvItems");
  sgItems->setAccessibleName("Элементы: таблица");
  lvItems->setAccessibleName("Элементы: список");
  pgcItems->addWidget(sgItems);
  pgcItems->addWidget(lvItems);
  // The texts look up Panel and the selected node at each call, so the views need no new
  // connection when the panel object is replaced.
  const TItemText description = [this](int index) {
    return Panel ? ItemDescription(*Panel, SelectedCode(), index) : std::string();
  };
  sgItems->SetDescriptionSource(description);
  lvItems->SetTexts([this](int index) { return Panel ? CellLabel(*Panel, SelectedCode(), index) : std::string(); },
                    description);
  connect(sgItems, &TItemsGrid::ItemClicked, this, &TMainForm::sgItemsClick);
  connect(sgItems, &TItemsGrid::ItemDoubleClicked, this, &TMainForm::sgItemsDblClick);
  connect(sgItems, &TItemsGrid::HeaderPressed, this, &TMainForm::EnableApply);
  // A choice in the list moves the grid's selection too, which is why SelectedItems can ask the
  // grid whichever view is in front.
  connect(lvItems, &TItemsList::ItemSelected, sgItems, &TItemsGrid::SelectElement);
}

void TMainForm::PrepareGrid(int count, int restart) { sgItems->PrepareGrid(count, restart); }

// Renews the labels and then the editor frame; RefreshItemLabels alone leaves the frame as it is.
void TMainForm::RefreshItems() {
  if (RefreshItemLabels()) sgItemsClick();
}

bool TMainForm::RefreshItemLabels() {
  const int code = SelectedCode();
  if (!Panel || code < 0) return false;
  if (Panel->Variant == TPanelVariant::Guard && code == ekZones) CountZoneWires(*Panel);
  const std::vector<std::string> labels = CellLabels(*Panel, code);
  lvItems->SetCount(int(labels.size()));
  sgItems->SetLabels(labels);
  phDetails->setText(NodeText(code) + ": " + QString::number(UsedCount(Panel->Variant, code, labels)));
  return true;
}

void TMainForm::sgItemsClick() {
  ShowCurrentElement();
  // With several cells selected the settings shown can be applied to all of them at once.
  if (sgItems->SelectionSpans()) EnableApply();
}

// On a selection of several cells a double click only enables applying. On a single zone it first
// puts the zone into the editor, then opens its wires for viewing.
void TMainForm::sgItemsDblClick(bool spansSeveral) {
  if (spansSeveral) {
    EnableApply();
    return;
  }
  if (SelectedCode() != ekZones) return;
  sgItemsClick();
  ShowZoneWires(CurrentItemIndex());
}

int TMainForm::CurrentItemIndex() const {
  if (pgcItems->currentIndex() == GridPage) return sgItems->CurrentItemIndex();
  const int selected = lvItems->SelectedIndex();
  // With nothing chosen in the list, SelectedIndex is negative and the first element, 0, stands
  // in.
  return selected >= 0 ? selected : 0;
}

std::vector<int> TMainForm::SelectedItems() const { return sgItems->SelectedItems(); }

void TMainForm::actItemsListExecute() {
  // Must come before the page switch: CurrentItemIndex asks the page in front, so afterwards it
  // would ask the list instead of the grid.
  lvItems->SetSelectedIndex(CurrentItemIndex());
  pgcItems->setCurrentIndex(ListPage);
}

// True only when the user accepted a mask and it was stored; the caller passes this result to
// RunFrameEdit.
bool TMainForm::PickRelayWires() {
  if (!Panel || !FormLineSelection) return false;
  FormLineSelection->clbItems->clear();
  TTarvikRelay* relay = Panel->Relays.Find(CurrentItemIndex(), false);
  if (!relay) return false;
  // The dialog works on a copy, so cancelling leaves the relay as it was.
  TWireSet mask = relay->WiresMask;
  if (!RunWireDialog(*FormLineSelection, "Шлейфы сигнализации", false, mask)) return false;
  relay->WiresMask = mask;
  for (int index : SelectedItems())
    if (TTarvikRelay* other = Panel->Relays.Find(index, false)) other->WiresMask = mask;
  MarkModified();
  return true;
}

// The cast gives null for a guard panel and for no panel at all, so this works for fire panels
// only.
bool TMainForm::PickElementWires(int code) {
  auto* fire = dynamic_cast<TTarvikFire*>(Panel.get());
  if (!fire || !FormLineSelection) return false;
  // One lookup for three lists of different element types; any other node code yields null and
  // ends the edit before the dialog opens.
  const auto maskOf = [fire, code](int index) -> TWireSet* {
    switch (code) {
      case ekZones: return MaskOf(fire->Zones, index);
      case ekIntSirens: return MaskOf(fire->IntSirens, index);
      case ekQdRelays: return MaskOf(fire->QdRelays, index);
      default: return nullptr;
    }
  };
  const TWireSet* edited = maskOf(CurrentItemIndex());
  if (!edited) return false;
  TWireSet mask = *edited;
  if (!RunWireDialog(*FormLineSelection, "Шлейфы", false, mask)) return false;
  // The targets are looked up afresh after the dialog closes, and each takes the whole mask.
  for (int index : SelectedItems())
    if (TWireSet* target = maskOf(index)) *target = mask;
  MarkModified();
  return true;
}

void TMainForm::ShowZoneWires(int zone) {
  if (!Panel || !FormLineSelection) return;
  // A throwaway mask gathered from the zone; the dialog is read-only, so its result is ignored.
  TWireSet mask = ZoneWiresMask(*Panel, zone);
  RunWireDialog(*FormLineSelection, "Шлейфы сигнализации", true, mask);
}
