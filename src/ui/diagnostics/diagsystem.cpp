// The system tab of the diagnostics window: its lamps, the report, the module tree
// and the state of the module selected in it.
#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QTabWidget>
#include <QTreeWidget>

#include "adapters/fenra.h"
#include "diagnostics/tarvikdiag.h"
#include "support/fenrapacket.h"
#include "ui/diagnostics/diag.h"
#include "ui/diagnostics/diagmodels.h"
#include "ui/diagnostics/stategrid.h"

namespace {

// Inclusive range of the types RebuildTree walks; each value also indexes the module table, so the
// table needs a row for number 12.
constexpr int FirstListedType = 1, LastListedType = 12;
// At 16 cells a row these give grids of 16 rows for guard zones and 4 rows for fire zones.
constexpr int GuardZoneCount = 256, FireZoneCount = 64;

enum TLampIndex {
  // The values index TDiagForm::Lamps, so they run from 0 without gaps up to 14 and must stay in
  // step with LampCount.
  lmMainPower, lmBatteryFound, lmBatteryCharge, lmAlarm, lmAttention, lmFire, lmTrouble, lmSZU1, lmSZU2,
  lmTroubleSZU1, lmTroubleSZU2, lmTroubleExtSZU, lmTroubleUD, lmCAN1, lmCAN2,
};

// A lamp: its status field, and the pictures for a set and a clear field.
struct TLampRow {
  int Lamp;
  int (*Value)(const TPanelStatus&);
  int Set, Clear;
};

// ShowLamps treats any nonzero value as set, so a line fault of 1 or 2 lights the same yellow
// picture. Main power and battery presence are inverted against the fault rows: set is green, and
// clear is red for power and yellow for the battery.
const TLampRow LampRows[] = {
    {lmMainPower, [](const TPanelStatus& s) { return int(s.MainPower); }, 1, 4},
    {lmBatteryFound, [](const TPanelStatus& s) { return int(s.BatteryPresent); }, 1, 3},
    {lmBatteryCharge, [](const TPanelStatus& s) { return int(s.ChargerOk); }, 1, 0},
    {lmAlarm, [](const TPanelStatus& s) { return int(s.Alarm); }, 4, 0},
    {lmAttention, [](const TPanelStatus& s) { return int(s.Attention); }, 3, 0},
    {lmFire, [](const TPanelStatus& s) { return int(s.Fire); }, 4, 0},
    {lmTrouble, [](const TPanelStatus& s) { return int(s.Trouble); }, 3, 0},
    {lmSZU1, [](const TPanelStatus& s) { return int(s.Siren1On); }, 4, 0},
    {lmSZU2, [](const TPanelStatus& s) { return int(s.Siren2On); }, 4, 0},
    {lmTroubleSZU1, [](const TPanelStatus& s) { return int(s.Siren1Line); }, 3, 0},
    {lmTroubleSZU2, [](const TPanelStatus& s) { return int(s.Siren2Line); }, 3, 0},
    {lmTroubleExtSZU, [](const TPanelStatus& s) { return int(s.ExtSirenFault); }, 3, 0},
    {lmTroubleUD, [](const TPanelStatus& s) { return int(s.IndicatorFault); }, 3, 0},
    {lmCAN1, [](const TPanelStatus& s) { return int(s.Can1Fault); }, 3, 0},
    {lmCAN2, [](const TPanelStatus& s) { return int(s.Can2Fault); }, 3, 0},
};

// Looks through direct children only and compares the whole text, which is how RebuildTree avoids
// adding a node twice; nullptr when there is no match.
QTreeWidgetItem* ChildWithText(QTreeWidgetItem* parent, const QString& text) {
  for (int i = 0; i < parent->childCount(); ++i)
    if (parent->child(i)->text(0) == text) return parent->child(i);
  return nullptr;
}

// The parent is expanded on each addition so that a new node is visible. RebuildTree adds missing
// nodes only, so a branch the user collapsed stays collapsed until something new appears in it.
QTreeWidgetItem* AddChild(QTreeWidgetItem* parent, const QString& text) {
  auto* item = new QTreeWidgetItem(parent, {text});
  parent->setExpanded(true);
  return item;
}

// The channel mode the adapter works in: the one asked of it, or, while it is left as it
// is, the one its last state reply stands for; -1 (no item) without an adapter or before
// that reply.
int AdapterChannelMode(const TFenra* adapter) {
  if (!adapter) return -1;
  const int setting = adapter->ChannelSetting();
  if (setting >= 0 && setting < FenraChannelModes) return setting;
  const std::string version = adapter->AdapterVersion();
  // A version text starting with 'V' is taken as the sign that the state bits have been received;
  // until then they are not interpreted.
  if (version.empty() || version[0] != 'V') return -1;
  return ChannelModeOfState(adapter->StateBits());
}

}  // namespace

bool StatusChanged(const TPanelStatus& a, const TPanelStatus& b) { return !(a == b); }

// Lamp must be an index below LampCount whose Image label already exists. Picture starts at -1, so
// the first call draws in any case, and later calls with the same picture cost nothing.
void TDiagForm::SetIndicator(int lamp, int picture) {
  TLamp& entry = Lamps[size_t(lamp)];
  if (entry.Picture == picture) return;
  entry.Picture = picture;
  entry.Image->setPixmap(LampPixmap(picture));
  entry.Image->setProperty("picture", picture);
}

// 1 short, 2 open; another value leaves the label as it was.
void TDiagForm::SetFaultLabel(QLabel* label, int value) {
  if (value == 0) label->clear();
  if (value == 1) label->setText("КЗ");
  if (value == 2) label->setText("Обрыв");
}

// The lamps show only whether a line is at fault; the labels add which fault it is. For example,
// Siren1Line == 2 gives a yellow lamp with "Обрыв" beside it, and 0 turns the lamp grey and
// empties the label.
void TDiagForm::ShowLamps(const TPanelStatus& status) {
  for (const TLampRow& row : LampRows) SetIndicator(row.Lamp, row.Value(status) ? row.Set : row.Clear);
  SetFaultLabel(lblTroubleSZU1, status.Siren1Line);
  SetFaultLabel(lblTroubleSZU2, status.Siren2Line);
  SetFaultLabel(lblTroubleUD, status.IndicatorFault);
}

QTreeWidgetItem* TDiagForm::PanelNode() const { return tvModules->topLevelItem(0); }

// Adds listeners without dropping earlier ones, so AttachPanel clears BoundListeners first;
// otherwise each event would be handled twice. The grid pointers are copied into the handlers
// here, so the grids must have been created by now.
void TDiagForm::SetPanelEvents(TTarvik& panel) {
  const auto rebuild = [this](TTarvik&) { RebuildTree(); };
  const auto intoGrid = [](TStateGrid* grid) {
    return [grid](TTarvik&, int index, const std::string& text) {
      if (grid) grid->SetStateCell(index, QString::fromStdString(text));
    };
  };
  // Zone events go to the grid of the panel's variant. For another variant the pointer is null,
  // and the check inside the handler then ignores the event.
  TStateGrid* zones = panel.Variant == TPanelVariant::Guard  ? sgGuardZones
                      : panel.Variant == TPanelVariant::Fire ? sgZones
                                                             : nullptr;
  BoundListeners.push_back(panel.OnStatus.Subscribe(rebuild));
  BoundListeners.push_back(panel.OnModule.Subscribe(rebuild));
  BoundListeners.push_back(panel.OnWireState.Subscribe(intoGrid(sgLines)));
  BoundListeners.push_back(panel.OnRelayState.Subscribe(intoGrid(sgRelays)));
  BoundListeners.push_back(panel.OnZoneState.Subscribe(intoGrid(zones)));
  BoundListeners.push_back(panel.OnOutputState.Subscribe(intoGrid(sgSZU)));
  BoundListeners.push_back(
      panel.OnFrameSent.Subscribe([this](TTarvik&, const TCanFrame& frame) { AddCanFrame(frame, TCanDirection::Sent); }));
}

// The old listeners go first, so that no event of the previous panel reaches the window once Bound
// has changed. With nullptr the views keep their last contents; because Bound is then null,
// attaching any panel afterwards, even the same one, counts as another and clears them. Attaching
// the panel that is already bound keeps the tree and report but empties the zone grid again.
void TDiagForm::AttachPanel(TTarvik* panel) {
  BoundListeners.clear();
  const bool another = panel && panel != Bound;
  Bound = panel;
  TroubleRows->SetPanel(panel);
  if (!panel) return;
  // What the window showed of another panel object does not belong to this one.
  if (another) {
    tvModules->clear();
    stModuleState->clear();
    ReportLines.clear();
  }
  ModelName = panel->ModelName();
  const bool guard = panel->Variant == TPanelVariant::Guard;
  pcStates->setTabVisible(pcStates->indexOf(tsGuardZones), guard);
  pcStates->setTabVisible(pcStates->indexOf(tsZones), !guard);
  // The grid is sized before the listeners are added, because the grid drops states for elements
  // outside its current size.
  if (guard)
    sgGuardZones->PrepareStateGrid(GuardZoneCount);
  else
    sgZones->PrepareStateGrid(FireZoneCount);
  SetPanelEvents(*panel);
  ShowAdapterChannel();
}

// Mode -1 leaves the list without a selected item. While the drop-down is open nothing is changed,
// and the index is set only when it differs.
void TDiagForm::ShowAdapterChannel() {
  if (cbFenraChan->view()->isVisible()) return;  // the user is choosing
  const int mode = AdapterChannelMode(Adapter);
  if (cbFenraChan->currentIndex() != mode) cbFenraChan->setCurrentIndex(mode);
}

// Draws from a copy of the status, and compares it with the copy of the previous call. A change
// moves the selection to the panel node, which brings the system report back even if a module was
// being viewed.
void TDiagForm::RefreshSystemState() {
  if (!Bound) return;
  StatusCopy = Bound->Status;
  if (StatusChanged(StatusCopy, PreviousStatus) && PanelNode()) {
    tvModules->setCurrentItem(PanelNode());
    tvModules->scrollToItem(PanelNode());
  }
  ShowLamps(StatusCopy);
  const QString header = QString::fromStdString(ModelName) + ": версия " + QString::number(StatusCopy.FirmwareMajor) +
                         "." + QString::number(StatusCopy.FirmwareMinor) + "\rМодулей в системе: " +
                         QString::number(Bound->Modules.Count()) + "\r\r";
  QTreeWidgetItem* selected = tvModules->currentItem();
  // Only the panel node, or no selection, shows the system report; with a type or module node
  // current, the caption and ReportLines belong to that node and are left alone.
  if (!selected || !selected->parent()) {
    stModuleState->setText(QString(header).replace('\r', '\n'));
    BuildSystemReport(Bound, &ReportLines);
  }
  // Stored last, so until this point the whole call compares against the status shown before it.
  PreviousStatus = StatusCopy;
}

// Merges the found modules into the tree instead of building it anew, which keeps the selection
// and the expanded branches. Nothing is removed here: a node of a module that is gone stays until
// RefreshModules or AttachPanel clears the tree. Modules of one type at addresses 3 and 7 become
// "№ 3" and "№ 7" under a single type node.
void TDiagForm::RebuildTree() {
  if (!Bound) return;
  RefreshSystemState();
  const TModuleCollection& modules = Bound->Modules;
  // Painting is held back while nodes are added and must be turned on again on every way out of
  // the loops below.
  tvModules->setUpdatesEnabled(false);
  QTreeWidgetItem* root = PanelNode();
  if (!root) root = new QTreeWidgetItem(tvModules);
  root->setText(0, QString::fromStdString(ModelName) + " [" + QString::number(modules.Count()) + "]");
  for (int type = FirstListedType; type <= LastListedType; ++type) {
    const QString name = QString::fromStdString(modules.Table()[size_t(type)].Name);
    if (name.isEmpty()) continue;
    for (int i = 0; i < modules.Count(); ++i) {
      const TTarvikModule* module = modules.Items(i);
      if (module->Type != type) continue;
      // The type node is created on its first module, so types with no modules do not appear.
      QTreeWidgetItem* typeNode = ChildWithText(root, name);
      if (!typeNode) typeNode = AddChild(root, name);
      const QString caption = "№ " + QString::number(module->Address);
      if (!ChildWithText(typeNode, caption)) AddChild(typeNode, caption);
    }
  }
  tvModules->setUpdatesEnabled(true);
}

// The node's depth decides what is shown: the panel at the top, a module type below it, a module
// at the third level. The selection is zeroed first, so it stays 0 for every node that does not
// resolve to a module.
void TDiagForm::tvModulesChange() {
  SelectedModuleType = 0;
  SelectedModuleAddress = 0;
  if (!Bound) return;
  QTreeWidgetItem* node = tvModules->currentItem();
  if (!node) {
    stModuleState->clear();
  } else if (!node->parent()) {
    RefreshSystemState();
  } else if (!node->parent()->parent()) {
    stModuleState->setText("Выберите нужный модуль " + node->text(0));
    ReportLines.clear();
  } else {
    // The lookup uses the texts RebuildTree gave the nodes, so a change to the "№ " caption there
    // affects this search too.
    const TTarvikModule* module =
        Bound->Modules.FindByName(node->parent()->text(0).toStdString(), node->text(0).toStdString());
    if (module) {
      SelectedModuleType = module->Type;
      SelectedModuleAddress = module->Address;
    }
    ShowModuleState();
  }
}

// The module is looked up again by type and address on each call, since the collection can be
// cleared between calls and a kept pointer would dangle. When it is not found, the last shown
// state stays.
void TDiagForm::ShowModuleState() {
  if (!Bound || SelectedModuleType == 0) return;
  const TTarvikModule* module = Bound->Modules.FindModule(SelectedModuleType, SelectedModuleAddress);
  if (!module) return;
  stModuleState->setText(
      QString::fromStdString(ModuleDescription(SelectedModuleType, SelectedModuleAddress)).replace("\r\n", "\n"));
  ReportLines.clear();
  ModuleStateLines(Bound->Modules, *module, ReportLines);
}

// Without a panel the first test ends the call, so MayRequest gives no message. The collection and
// the tree are both emptied before polling, because RebuildTree only adds nodes; the tree grows
// again through the OnModule listener.
void TDiagForm::RefreshModules() {
  if (!Bound || !MayRequest(true)) return;
  Bound->Modules.Clear();
  tvModules->clear();
  stModuleState->clear();
  Bound->PollModules();
}

// The configuration's module addresses become exactly the modules found.
void TDiagForm::ApplyAddresses() {
  if (!Bound) return;
  TTarvik& panel = *Bound;
  const auto apply = [&panel] {
    // Clearing all masks first drops addresses of modules that were not found; with no modules at
    // all, every mask ends up 0.
    panel.ModuleMasks.fill(0);
    for (int i = 0; i < panel.Modules.Count(); ++i) {
      const TTarvikModule* module = panel.Modules.Items(i);
      if (module->Type >= panel.ModuleMasks.size() || module->Address == 0) continue;
      // Addresses count from 1 and bits from 0: address 1 sets bit 0 and address 5 sets bit 4
      // (0x10). Address 0 was skipped above, as it has no bit.
      panel.ModuleMasks[module->Type] |= 1u << ((module->Address - 1) % 32);
    }
  };
  if (RunConfigEdit)
    RunConfigEdit(apply);
  else
    apply();
}

// Applying the addresses is offered on the panel node of a tree with modules, when
// the panel object holds a configuration.
void TDiagForm::UpdateModuleMenu() {
  QTreeWidgetItem* node = tvModules->currentItem();
  // Counts the panel node and its type nodes, not the modules: a bare panel node gives 1, and one
  // type under it gives 2, enough to offer the action.
  const int nodes = tvModules->topLevelItemCount() + (PanelNode() ? PanelNode()->childCount() : 0);
  actApplyAddresses->setVisible(Bound && Bound->HasConfig && nodes > 1 && node && !node->parent());
}

// The point is in the coordinates of the tree's viewport. Visibility is settled before the popup
// opens, as it depends on the node current at that moment.
void TDiagForm::ShowModuleMenu(const QPoint& at) {
  UpdateModuleMenu();
  pmModules->popup(tvModules->viewport()->mapToGlobal(at));
}
