// Accessible names across the windows, and choices made through the accessibility
// interface acting as clicks: a tree node, a grid cell, a combo box item and a check
// list item.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QAccessibleInterface>
#include <QAction>
#include <QCalendarWidget>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QToolButton>
#include <QTreeWidget>
#include <functional>

#include "adapters/ftdivirtual.h"
#include "ui/dialogs/about.h"
#include "ui/dialogs/dt.h"
#include "ui/dialogs/enterkey.h"
#include "ui/dialogs/helpform.h"
#include "ui/dialogs/keyroselectform.h"
#include "ui/dialogs/lineselection.h"
#include "ui/dialogs/progress.h"
#include "ui/dialogs/selection.h"
#include "ui/dialogs/selfenra.h"
#include "ui/diagnostics/diag.h"
#include "ui/main/main.h"
#include "ui/main/statuspanel.h"
#include "ui/qtprint.h"
#include "ui/scripteddialogs.h"
#include "ui/services/icons.h"
#include "ui/settingsfolder.h"
#include "ui/views/itemsgrid.h"
#include "ui/widgets/checklistbox.h"

namespace {

// Controls that Qt builds inside its own composite controls (a combo box's list, a spin
// box's editor, a calendar's parts, a view's headers) are named by Qt, not by the program.
bool InsideComposite(const QWidget& widget, const QWidget& window) {
  // The walk starts at the parent and stops below the window, so a combo box itself is still
  // checked while the line edit inside it is passed over.
  for (const QWidget* up = widget.parentWidget(); up && up != &window; up = up->parentWidget())
    if (qobject_cast<const QComboBox*>(up) || qobject_cast<const QAbstractSpinBox*>(up) ||
        qobject_cast<const QCalendarWidget*>(up) || qobject_cast<const QAbstractItemView*>(up))
      return true;
  // Qt gives its own helper widgets, such as the viewport of a scroll area, object names that
  // begin with this prefix.
  return widget.objectName().startsWith("qt_");
}

// Asks the accessibility interface rather than accessibleName(), because a label with no name of
// its own reports its text there. A widget without an interface gives an empty string, which
// Unnamed then lists as a missing name.
QString InterfaceName(QWidget& widget) {
  QAccessibleInterface* face = QAccessible::queryAccessibleInterface(&widget);
  return face ? face->text(QAccessible::Name) : QString();
}

// One kind of control to check. Is goes by qobject_cast, so subclasses match as well; Name only
// appears in the failure text.
struct TNamedClass {
  const char* Name;
  std::function<bool(QWidget&)> Is;
  // The name a screen reader hears: the accessible name, or for a label its text.
  std::function<QString(QWidget&)> NameOf;
};

// All rows but the last demand a name set with setAccessibleName: a button with a visible caption
// but no such name is still listed. These Qt classes do not derive from one another, so a widget
// matches one row at most, and a plain panel matches none and is ignored.
const TNamedClass NamedClasses[] = {
    {"button", [](QWidget& w) { return qobject_cast<QAbstractButton*>(&w) != nullptr; },
     [](QWidget& w) { return w.accessibleName(); }},
    {"view", [](QWidget& w) { return qobject_cast<QAbstractItemView*>(&w) != nullptr; },
     [](QWidget& w) { return w.accessibleName(); }},
    {"line edit", [](QWidget& w) { return qobject_cast<QLineEdit*>(&w) != nullptr; },
     [](QWidget& w) { return w.accessibleName(); }},
    {"spin box", [](QWidget& w) { return qobject_cast<QAbstractSpinBox*>(&w) != nullptr; },
     [](QWidget& w) { return w.accessibleName(); }},
    {"combo box", [](QWidget& w) { return qobject_cast<QComboBox*>(&w) != nullptr; },
     [](QWidget& w) { return w.accessibleName(); }},
    {"label", [](QWidget& w) { return qobject_cast<QLabel*>(&w) != nullptr; }, InterfaceName},
};

// Every named control of the window, as "class objectName (text)" for each one without a name.
QStringList Unnamed(QWidget& window) {
  QStringList unnamed;
  QList<QWidget*> widgets = window.findChildren<QWidget*>();
  for (QWidget* widget : widgets) {
    // findChildren goes down through all levels, so the contents of menu popups owned by the
    // window turn up too; a widget whose top-level window is a menu is left out.
    if (InsideComposite(*widget, window) || qobject_cast<QMenu*>(widget->window())) continue;
    for (const TNamedClass& named : NamedClasses)
      if (named.Is(*widget) && named.NameOf(*widget).trimmed().isEmpty())
        unnamed << QString("%1 %2 %3 (%4)")
                       .arg(named.Name, widget->metaObject()->className(), widget->objectName(),
                            widget->parentWidget() ? widget->parentWidget()->metaObject()->className() : "");
  }
  return unnamed;
}

// Searches depth first, testing each child before its own children, and compares the whole name,
// so "№4" does not match "№40". A null parent gives null, which lets callers pass a query result
// straight in and leave the failure to Choose.
QAccessibleInterface* FindChild(QAccessibleInterface* parent, const QString& name) {
  if (!parent) return nullptr;
  for (int i = 0; i < parent->childCount(); ++i) {
    QAccessibleInterface* child = parent->child(i);
    if (!child) continue;
    if (child->text(QAccessible::Name) == name) return child;
    if (QAccessibleInterface* found = FindChild(child, name)) return found;
  }
  return nullptr;
}

// Performs the toggle action on the item without sending any mouse event. The assertions return
// from this helper only: after a failure here the calling test runs on, and its later expectations
// fail as well.
void Choose(QAccessibleInterface* item) {
  ASSERT_NE(item, nullptr);
  ASSERT_NE(item->actionInterface(), nullptr);
  item->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
}

// Member order matters. The settings path is redirected and the scripted dialogs are registered
// before the main window is built, and Devices exists before Form takes a reference to it.
// Destruction runs in reverse, so the window goes first.
class Accessibility : public ::testing::Test {
protected:
  Accessibility() { Form.CreateWindows(); }

  TSettingsFolder Settings;
  TScriptedDialogs Script;
  TVirtualFtBackend Devices;
  TMainForm Form{Devices};
};

TEST_F(Accessibility, EveryControlOfEveryWindowHasAName) {
  Form.actNewConfGuard->trigger();
  ASSERT_TRUE(Form.SelectNodeContaining("Шлейфы"));
  const std::pair<const char*, QWidget*> windows[] = {
      {"main window", &Form},
      {"module addresses", static_cast<QWidget*>(Form.FormModuleSelection)},
      {"wires", static_cast<QWidget*>(Form.FormLineSelection)},
      {"date and time", static_cast<QWidget*>(Form.FormDateTime)},
      {"progress", static_cast<QWidget*>(Form.FormProgress)},
      {"about", static_cast<QWidget*>(Form.AboutBox)},
      {"key entry", static_cast<QWidget*>(Form.FormEnterKey)},
      {"help", static_cast<QWidget*>(Form.FormHelp)},
      {"diagnostics", static_cast<QWidget*>(Form.FormDiag)},
  };
  // Lives on the test's stack, so it is destroyed before the fixture's Form that it was given.
  TFormKeyroSelect keyro(&Form);
  EXPECT_EQ(Unnamed(keyro).join("; ").toStdString(), "") << "key reader choice";
  for (const auto& [name, window] : windows) EXPECT_EQ(Unnamed(*window).join("; ").toStdString(), "") << name;
  // The marker makes the last check fail if the command never opens a dialog; an empty list here
  // would pass unnoticed.
  QStringList adapterDialog{"not shown"};
  // The names are collected while the dialog is being executed, since nothing here promises that
  // it exists afterwards.
  Script.OnExec = [&adapterDialog](QDialog& dialog) {
    adapterDialog = Unnamed(dialog);
    return int(QDialog::Rejected);
  };
  Form.actFenraSelect->trigger();
  EXPECT_EQ(adapterDialog.join("; ").toStdString(), "");
}

TEST_F(Accessibility, IconOnlyButtonsCarryTheirActionsCaptionAndFieldsTheirLabels) {
  EXPECT_EQ(Form.btnSave->accessibleName(), "Сохранить");
  EXPECT_EQ(Form.btnReadDevice->accessibleName(), "Прочитать конфигурацию");
  EXPECT_EQ(Form.FormEnterKey->findChild<QLineEdit*>("ceKeyPIN")->accessibleName(), "Ключ / пин");
  QString channel, serial;
  Script.OnExec = [&](QDialog& dialog) {
    // A cast to a reference throws if some other dialog arrives, so the test fails instead of
    // reading the wrong type.
    auto& form = dynamic_cast<TFenraForm&>(dialog);
    channel = form.cbFenraChan->accessibleName();
    serial = form.lbSerial->accessibleName();
    return int(QDialog::Rejected);
  };
  Form.actFenraSelect->trigger();
  EXPECT_EQ(channel, "Канал Фенра");
  EXPECT_EQ(serial, "Серийный номер");
}

TEST_F(Accessibility, AdapterMenuCommandsAreAlsoInTheDeviceMenu) {
  QMenu* device = nullptr;
  for (QAction* menu : Form.menuBar()->actions())
    if (menu->text() == "Прибор") device = menu->menu();
  ASSERT_NE(device, nullptr);
  for (QAction* action : Form.pmFenra->actions()) {
    if (!action->isSeparator()) {
      EXPECT_TRUE(device->actions().contains(action)) << action->text().toStdString();
    }
  }
}

TEST_F(Accessibility, StatusIconsTellTheirState) {
  QLabel* adapter = Form.StatusPanels[0]->Icon();
  EXPECT_EQ(adapter->accessibleName(), "Фенра: не подключен");
  Form.SetAdapterIcon(siAdapterConnected);
  EXPECT_EQ(adapter->accessibleName(), "Фенра: подключен");
  Form.SetActivityIcon(siCanBoth);
  EXPECT_EQ(Form.StatusPanels[1]->Icon()->accessibleName(), "Прием/передача по шине CAN: прием и передача");
}

TEST_F(Accessibility, ChoosingATreeNodeOrAGridCellActsAsAClick) {
  Form.actNewConfGuard->trigger();
  Form.show();
  // Qt's tree cells select by their row under their parent node, not their row in the
  // tree; choosing goes through the tree's own row selection instead.
  QAccessibleTableInterface* tree = QAccessible::queryAccessibleInterface(Form.tvConfig)->tableInterface();
  ASSERT_NE(tree, nullptr);
  // Stays -1 when no row has that name. The check below asks for more than 0, so a match on the
  // very first row would be refused too.
  int relays = -1;
  for (int row = 0; row < tree->rowCount(); ++row)
    if (tree->cellAt(row, 0)->text(QAccessible::Name) == "Реле") relays = row;
  ASSERT_GT(relays, 0);
  tree->selectRow(relays);
  EXPECT_EQ(Form.SelectedCode(), ekRelays);
  EXPECT_EQ(Form.phDetails->text(), "Реле: 0");

  // Created after the tree choice, so only the choice of the cell is counted.
  QSignalSpy clicks(Form.sgItems, &TItemsGrid::ItemClicked);
  QAccessibleTableInterface* table = QAccessible::queryAccessibleInterface(Form.sgItems)->tableInterface();
  ASSERT_NE(table, nullptr);
  // Row 2, column 3 of a grid 16 cells wide is element 2 * 16 + 3 = 35.
  Choose(table->cellAt(2, 3));
  EXPECT_EQ(Form.CurrentItemIndex(), 35);
  EXPECT_EQ(Form.SelectedItems(), std::vector<int>{35});
  EXPECT_EQ(clicks.count(), 1);
  Form.hide();
}

TEST_F(Accessibility, ChoosingAComboItemOrACheckListItemActsAsAClick) {
  int channelSetting = -1;
  Script.OnExec = [&](QDialog& dialog) {
    auto& form = dynamic_cast<TFenraForm&>(dialog);
    // The handler replaces the modal loop, so nothing else shows the dialog; the handler has to
    // show and hide it itself.
    form.show();
    Choose(FindChild(QAccessible::queryAccessibleInterface(form.cbFenraChan), "Основной CAN1"));
    // Read before the dialog is rejected, which proves that the choice takes effect at once and
    // does not wait for the dialog to be accepted.
    channelSetting = Form.Adapter->ChannelSetting();
    form.hide();
    return int(QDialog::Rejected);
  };
  Form.actFenraSelect->trigger();
  EXPECT_EQ(channelSetting, 1);

  TFormModuleSelection& modules = *Form.FormModuleSelection;
  modules.FillAddresses(8, 0);
  modules.show();
  // Addresses count from 1 and rows from 0, so "№4" is address 4 on row 3.
  Choose(FindChild(QAccessible::queryAccessibleInterface(modules.clbItems), "№4"));
  EXPECT_EQ(modules.LastAddress(), 4);
  EXPECT_EQ(modules.clbItems->currentRow(), 3);
  modules.hide();
}

}  // namespace
