// The configuration tree: one node per element kind of the current panel object,
// and what selecting a node shows.
#include <QAction>
#include <QSplitter>
#include <QTreeWidget>

#include "model/tarvikitems.h"
#include "ui/services/icons.h"
#include "ui/main/main.h"

namespace {

// Each node keeps its element kind under this role in column 0. CodeOf reads it back, so finding a
// kind does not depend on the caption.
constexpr int CodeRole = Qt::UserRole;

// The constructor attaches the node to parent, which then owns it; clearing the tree deletes it.
QTreeWidgetItem* AddNode(QTreeWidgetItem* parent, const QString& text, int code) {
  auto* node = new QTreeWidgetItem(parent, {text});
  node->setData(0, CodeRole, code);
  node->setIcon(0, SmallIcon(code));
  return node;
}

// -1 stands for "no node", so callers can pass currentItem() without testing it first.
int CodeOf(const QTreeWidgetItem* node) { return node ? node->data(0, CodeRole).toInt() : -1; }

}  // namespace

void TMainForm::BuildTree() {
  ForgetFrames();
  tvConfig->clear();
  if (!Panel) return;
  auto* root = new QTreeWidgetItem(tvConfig, {QString::fromStdString(Panel->ObjectName)});
  root->setData(0, CodeRole, int(ekObject));
  root->setIcon(0, SmallIcon(ekObject));
  tvConfig->setCurrentItem(root);
  tvConfig->scrollToItem(root);
  if (Panel->Variant == TPanelVariant::Guard) {
    for (int code : {ekWires, ekZones, ekIntSirens, ekRelays}) AddNode(root, NodeText(code), code);
    QTreeWidgetItem* keys = AddNode(root, NodeText(ekKeys), ekKeys);
    for (int code : {ekHozKeys, ekGzKeys, ekMonterKeys, ekMasterKeys}) AddNode(keys, NodeText(code), code);
  } else {
    for (int code : {ekWires, ekZones, ekExtSirens, ekIntSirens, ekRelays, ekQdRelays, ekKeys})
      AddNode(root, NodeText(code), code);
  }
}

QString TMainForm::NodeText(int code) const {
  const bool guard = Panel && Panel->Variant == TPanelVariant::Guard;
  switch (code) {
    case ekWires: return "Шлейфы";
    case ekZones: return guard ? "Зоны ШС" : "Зоны оповещения";
    case ekIntSirens: return "Внутренние СЗО";
    case ekRelays: return "Реле";
    case ekKeys: return "Ключи";
    case ekExtSirens: return "Выносные СЗО";
    case ekQdRelays: return "Реле QD";
    case ekHozKeys: return "Ключи ХОЗ";
    case ekGzKeys: return "Ключи ГЗ";
    case ekMonterKeys: return "Ключи МОНТЕР";
    case ekMasterKeys: return "Ключи МАСТЕР";
    default: return {};
  }
}

void TMainForm::tvConfigChange(QTreeWidgetItem* node) {
  if (!Panel || !node) return;
  actSaveToDevice->setEnabled(true);
  CopyActionStates();
  const int code = CodeOf(node);
  TEditorFrame* frame = FrameOf(Panel->Variant, code);
  // A kind may have no frame; the null is still passed on to ShowFrame below.
  if (frame) frame->SetPanelObject(Panel.get());
  const bool items = HasItemsArea(code);
  if (items) {
    // The grid gets its size first, then its labels, and only then is the click handled, so the
    // handler meets a grid that already fits this kind.
    PrepareGrid(ElementCount(Panel->Variant, code), RowRestart(Panel->Variant, code));
    RefreshItems();
    sgItemsClick();
  }
  ShowFrame(frame);
  ShowItemsArea(items);
  update();
}

bool TMainForm::HasItemsArea(int code) const {
  if (code == ekObject) return false;
  // The guard "Ключи" node shows the overview of the four key levels instead.
  return !(Panel->Variant == TPanelVariant::Guard && code == ekKeys);
}

void TMainForm::ShowItemsArea(bool visible) {
  pnlDetails->setVisible(visible);
  // Handle 1 lies between the splitter's first two widgets; handle 0 is one that Qt keeps hidden.
  splMiddle->handle(1)->setVisible(visible);
}

int TMainForm::SelectedCode() const { return CodeOf(tvConfig->currentItem()); }

// The first match from the top wins, parents before children: "Ключи" finds the keys node before
// "Ключи ХОЗ". The root's ObjectName is searched as well. Without a match the selection stays.
bool TMainForm::SelectNodeContaining(const QString& text) {
  for (QTreeWidgetItemIterator it(tvConfig); *it; ++it)
    if ((*it)->text(0).contains(text)) {
      tvConfig->setCurrentItem(*it);
      return true;
    }
  return false;
}

// Compares whole codes, so overlapping captions such as "Реле" and "Реле QD" cannot be confused.
bool TMainForm::SelectNodeOfCode(int code) {
  for (QTreeWidgetItemIterator it(tvConfig); *it; ++it)
    if (CodeOf(*it) == code) {
      tvConfig->setCurrentItem(*it);
      return true;
    }
  return false;
}
