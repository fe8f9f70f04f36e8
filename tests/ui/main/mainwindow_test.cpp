// The main window: start-up state, the configuration tree, the element views of a
// node, files through the dialog service, applied edits and the key checks, the wire
// dialogs, the changes mark, the keys it previews, help and the window state.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QStatusTipEvent>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QSplitter>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <fstream>

#include "adapters/ftdivirtual.h"
#include "files/configarchive.h"
#include "files/configfile.h"
#include "logger/logger.h"
#include "model/tarvikfire.h"
#include "model/tarvikguard.h"
#include "ui/scripteddialogs.h"
#include "ui/settingsfolder.h"
#include "ui/dialogs/about.h"
#include "ui/main/apptitle.h"
#include "ui/widgets/changeslabel.h"
#include "ui/dialogs/dt.h"
#include "ui/dialogs/enterkey.h"
#include "ui/dialogs/selfenra.h"
#include "ui/views/itemsgrid.h"
#include "ui/views/itemslist.h"
#include "ui/dialogs/lineselection.h"
#include "ui/main/main.h"
#include "ui/services/settings.h"
#include "ui/main/statuspanel.h"

namespace {

// Takes direct children only, so the key levels below Ключи do not appear in the list of kinds.
QStringList ChildTexts(const QTreeWidgetItem* node) {
  QStringList texts;
  for (int i = 0; i < node->childCount(); ++i) texts << node->child(i)->text(0);
  return texts;
}

QStringList RowHeaders(const TItemsGrid& grid) {
  QStringList headers;
  for (int row = 0; row < grid.rowCount(); ++row) headers << grid.verticalHeaderItem(row)->text();
  return headers;
}

// The current cell is set first because setting it resets the selection to that one cell; the
// range is then added while the cursor stays on its left end. Row 1 with columns 0 to 3 selects
// elements 16 to 19 in a grid of 16 columns, with 16 as the cursor.
void SelectCells(TItemsGrid& grid, int row, int left, int right) {
  grid.setCurrentCell(row, left);
  grid.setRangeSelected(QTableWidgetSelectionRange(row, left, row, right), true);
}

void WriteBytes(const QString& path, const std::string& bytes) {
  std::ofstream(path.toStdString(), std::ios::binary) << bytes;
}

// Starts with the windows created but no panel object and an empty tree. Guard() and Fire()
// therefore need a configuration or panel of that variant first; with the other variant the
// reference cast throws std::bad_cast.
class MainWindow : public ::testing::Test {
protected:
  MainWindow() { Form.CreateWindows(); }

  TTarvikGuard& Guard() { return dynamic_cast<TTarvikGuard&>(*Form.Panel); }
  TTarvikFire& Fire() { return dynamic_cast<TTarvikFire&>(*Form.Panel); }
  QString Path(const QString& name) const { return Files.filePath(name); }
  QTreeWidgetItem* Root() const { return Form.tvConfig->topLevelItem(0); }
  void Select(const QString& text) {
    // The match is on the whole text at any depth, so Ключи finds the parent node and not Ключи
    // ХОЗ. Exactly one hit is required, otherwise the test could go on with the wrong node.
    const auto found = Form.tvConfig->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_EQ(found.size(), 1) << text.toStdString();
    Form.tvConfig->setCurrentItem(found[0]);
  }
  // The reference points into Script.Messages and is good only until that list changes.
  const TScriptedDialogs::TShownMessage& OnlyMessage() const {
    EXPECT_EQ(Script.Messages.size(), 1u);
    return Script.Messages.back();
  }

  // Settings, Script and Devices are declared before Form, so they are in place when the window is
  // built and outlive it at the end.
  TSettingsFolder Settings;
  QTemporaryDir Files;
  TScriptedDialogs Script;
  TVirtualFtBackend Devices;
  TMainForm Form{Devices};
};

TEST_F(MainWindow, StartsWithoutConfigurationAndDeviceCommandsOff) {
  EXPECT_EQ(Form.windowTitle(), "Конфигуратор Тарвик");
  EXPECT_TRUE(Form.pnlMain->isHidden());
  for (QAction* action : {Form.actLoadFromDevice, Form.actSaveToDevice, Form.actDevEventsLog, Form.actDevDateTime,
                          Form.actDevDiag})
    EXPECT_FALSE(action->isEnabled()) << action->objectName().toStdString();
  for (QToolButton* button : {Form.btnReadDevice, Form.btnWriteDevice, Form.btnJournal, Form.btnDateTime, Form.btnDiag})
    EXPECT_FALSE(button->isEnabled()) << button->objectName().toStdString();
  // Opening stays enabled without a panel object; the command then answers with a warning, as
  // NothingToSaveOrNoPanelTypeIsAWarning shows.
  EXPECT_TRUE(Form.btnOpen->isEnabled());
  EXPECT_TRUE(Form.actHelp->isEnabled());
  EXPECT_EQ(Form.actHelp->shortcut(), QKeySequence(Qt::Key_F1));
  EXPECT_TRUE(Form.PingEnabled);
  EXPECT_TRUE(Form.actFenraPingEnabled->isChecked());

  EXPECT_EQ(Form.StatusText(0), "        Фенра: не выбран");
  EXPECT_EQ(Form.StatusText(1), "        Rx/Tx");
  EXPECT_EQ(Form.StatusText(2), "");
  const int widths[] = {350, 70, 300};
  // The minimum size hints are compared instead of the real widths, as the window is never shown
  // here and has no final layout.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Form.StatusPanels[i]->minimumSizeHint().width(), widths[i]);
  EXPECT_EQ(Form.AdapterIcon(), 25);
  EXPECT_EQ(Form.ActivityIcon(), 28);
  EXPECT_EQ(Form.StatusPanels[0]->Icon()->toolTip(), "Фенра");
  EXPECT_EQ(Form.StatusPanels[1]->Icon()->toolTip(), "Прием/передача по шине CAN");

  // Separators are written as a dash, so one comparison covers the texts, their order and the
  // grouping.
  QStringList adapterMenu;
  for (QAction* action : Form.pmFenra->actions()) adapterMenu << (action->isSeparator() ? "-" : action->text());
  EXPECT_EQ(adapterMenu, QStringList({"Выбрать Фенра", "Сброс Фенра", "Журнал Фенра", "Пингование Фенра", "-",
                                      "Запись журнала", "-", "Выбрать Кейро"}));
  // With this policy Qt emits a signal on a right click and leaves it to the window to show the
  // menu.
  EXPECT_EQ(Form.btnFenra->contextMenuPolicy(), Qt::CustomContextMenu);
  EXPECT_EQ(Form.btnFenra->text(), "Выбрать Фенра");
  EXPECT_EQ(Form.btnOpen->toolTip(), "Прочитать конфигурацию из файла");
  EXPECT_EQ(Form.btnWriteDevice->toolTip(), "Записать конфигурацию в устройство");
  EXPECT_TRUE(Form.btnKeypad->isHidden());
  EXPECT_EQ(Form.phDetails->text(), "Свойства");
}

TEST_F(MainWindow, HintsShowInTheStatusBarAndTheStripKeepsTheElementCount) {
  Form.actNewConfGuard->trigger();
  Select("Шлейфы");
  ASSERT_EQ(Form.phDetails->text(), "Шлейфы: 0");
  // This feedback is set before the hint, as it is the text that must come back once the hint
  // ends.
  Form.SetStatusMessage("Команда отправлена");

  // Qt sends this event when the pointer rests on an action or widget with a status tip; sending
  // it directly needs no pointer. An empty tip is Qt's way to say that the pointer has left.
  QStatusTipEvent tip("Элементы в виде списка");
  QApplication::sendEvent(&Form, &tip);
  EXPECT_EQ(Form.StatusMessage(), "Элементы в виде списка");
  EXPECT_EQ(Form.phDetails->text(), "Шлейфы: 0");
  // The pointer leaves: the last feedback is back.
  QStatusTipEvent none("");
  QApplication::sendEvent(&Form, &none);
  EXPECT_EQ(Form.StatusMessage(), "Команда отправлена");
  EXPECT_EQ(Form.phDetails->text(), "Шлейфы: 0");
  for (TStatusPanel* panel : Form.StatusPanels) EXPECT_FALSE(panel->isHidden());
}

TEST_F(MainWindow, PanelObjectEnablesDeviceCommandsButWriteUntilANodeIsChosen) {
  // CreatePanel makes the panel object without a configuration. The type alone is enough to read,
  // show the log, set the time and run diagnostics, but writing needs something to write.
  Form.CreatePanel(TPanelVariant::Fire);
  EXPECT_EQ(Form.windowTitle(), "Конфигуратор Тарвик-Ф");
  for (QAction* action : {Form.actLoadFromDevice, Form.actDevDateTime, Form.actDevEventsLog, Form.actDevDiag})
    EXPECT_TRUE(action->isEnabled()) << action->objectName().toStdString();
  EXPECT_FALSE(Form.actSaveToDevice->isEnabled());
  EXPECT_TRUE(Form.btnReadDevice->isEnabled());
  EXPECT_FALSE(Form.btnWriteDevice->isEnabled());
  // A panel heard on the bus shows no tree until a configuration exists.
  EXPECT_TRUE(Form.pnlMain->isHidden());
  EXPECT_EQ(Form.tvConfig->topLevelItemCount(), 0);

  // ShowConfiguration is the step that turns the bare panel object into a shown configuration and
  // so allows writing.
  Form.ShowConfiguration();
  EXPECT_TRUE(Form.actSaveToDevice->isEnabled());
  EXPECT_TRUE(Form.btnWriteDevice->isEnabled());
}

TEST_F(MainWindow, GuardTreeHasTheKindsAndTheFourKeyLevels) {
  Form.actNewConfGuard->trigger();
  EXPECT_EQ(Form.windowTitle(), "Конфигуратор Тарвик");
  EXPECT_FALSE(Form.pnlMain->isHidden());
  ASSERT_EQ(Form.tvConfig->topLevelItemCount(), 1);
  EXPECT_EQ(Root()->text(0), "Новый объект");
  EXPECT_EQ(Form.tvConfig->currentItem(), Root());
  EXPECT_EQ(Form.SelectedCode(), 0);
  // Only the first level is compared here; the four key levels are children of the last node,
  // which is why it is fetched as child 4.
  EXPECT_EQ(ChildTexts(Root()), QStringList({"Шлейфы", "Зоны ШС", "Внутренние СЗО", "Реле", "Ключи"}));
  QTreeWidgetItem* keys = Root()->child(4);
  EXPECT_EQ(ChildTexts(keys), QStringList({"Ключи ХОЗ", "Ключи ГЗ", "Ключи МОНТЕР", "Ключи МАСТЕР"}));
  EXPECT_TRUE(Root()->isExpanded());
  EXPECT_TRUE(keys->isExpanded());
  // In the Guard tree the code is the position plus one. This does not hold for the Fire tree.
  const int codes[] = {1, 2, 3, 4, 5};
  for (int i = 0; i < 5; ++i) {
    Form.tvConfig->setCurrentItem(Root()->child(i));
    EXPECT_EQ(Form.SelectedCode(), codes[i]);
  }
  for (int level = 0; level < 4; ++level) {
    Form.tvConfig->setCurrentItem(keys->child(level));
    // The key levels continue at 9, so ХОЗ is 9, ГЗ 10, МОНТЕР 11 and МАСТЕР 12. The level number
    // is the one FindByLevel takes, 0 to 3.
    EXPECT_EQ(Form.SelectedCode(), 9 + level);
  }
}

TEST_F(MainWindow, FireTreeHasSevenKindsInOrderAndNoKeyLevels) {
  Form.actNewConfFire->trigger();
  EXPECT_EQ(Form.windowTitle(), "Конфигуратор Тарвик-Ф");
  EXPECT_EQ(ChildTexts(Root()), QStringList({"Шлейфы", "Зоны оповещения", "Выносные СЗО", "Внутренние СЗО", "Реле",
                                             "Реле QD", "Ключи"}));
  for (int i = 0; i < Root()->childCount(); ++i) EXPECT_EQ(Root()->child(i)->childCount(), 0);
  // Kinds shared with the Guard tree keep their codes there: Внутренние СЗО is 3, Реле 4 and Ключи
  // 5. The two kinds added for Fire take 6 and 7 although they stand in between, so a node's
  // position must not be used as its code.
  const int codes[] = {1, 2, 6, 3, 4, 7, 5};
  for (int i = 0; i < 7; ++i) {
    Form.tvConfig->setCurrentItem(Root()->child(i));
    EXPECT_EQ(Form.SelectedCode(), codes[i]);
  }
}

TEST_F(MainWindow, NodeShowsItsGridAndStripOrHidesTheItemsArea) {
  struct TCase {
    TPanelVariant Variant;
    QString Node;
    bool Items;
    int Columns, Rows;  // with the header column and row
    QString Strip;
  };
  // Columns and Rows count the headers too. Guard's Шлейфы with 17 by 17 is 16 by 16 cells, or 256
  // wires; Ключи МОНТЕР with 15 by 2 is one row of 14 keys. Rows without an items area leave both
  // at 0, as they are not looked at.
  const TCase cases[] = {
      {TPanelVariant::Guard, "Новый объект", false, 0, 0, ""},
      {TPanelVariant::Guard, "Ключи", false, 0, 0, ""},
      {TPanelVariant::Guard, "Внутренние СЗО", true, 3, 2, "Внутренние СЗО: 0"},
      {TPanelVariant::Guard, "Ключи МОНТЕР", true, 15, 2, "Ключи МОНТЕР: 14"},
      {TPanelVariant::Guard, "Ключи МАСТЕР", true, 3, 2, "Ключи МАСТЕР: 1"},  // the default МАСТЕР code
      {TPanelVariant::Guard, "Шлейфы", true, 17, 17, "Шлейфы: 0"},
      {TPanelVariant::Fire, "Зоны оповещения", true, 17, 5, "Зоны оповещения: 0"},
      {TPanelVariant::Fire, "Реле QD", true, 17, 7, "Реле QD: 0"},
      {TPanelVariant::Fire, "Ключи", true, 17, 2, "Ключи: 1"},
      {TPanelVariant::Fire, "Новый объект", false, 0, 0, ""},
  };
  for (const TCase& item : cases) {
    SCOPED_TRACE(item.Node.toStdString());
    // A new configuration for each row keeps counts and selection of the row before from leaking
    // in.
    Form.NewConfiguration(item.Variant);
    Select("Шлейфы");  // the items area is shown, then maybe hidden again
    Select(item.Node);
    EXPECT_EQ(!Form.pnlDetails->isHidden(), item.Items);
    // Handle 1 is the bar between the first two widgets of the splitter. It has to go with the
    // items area, or a bar with nothing to drag would remain.
    EXPECT_EQ(!Form.splMiddle->handle(1)->isHidden(), item.Items);
    if (!item.Items) continue;
    // The grid does not count its header column and header row, hence the one added to each.
    EXPECT_EQ(Form.sgItems->columnCount() + 1, item.Columns);
    EXPECT_EQ(Form.sgItems->rowCount() + 1, item.Rows);
    EXPECT_EQ(Form.phDetails->text(), item.Strip);
  }
  Form.NewConfiguration(TPanelVariant::Guard);
  Select("Внутренние СЗО");
  EXPECT_EQ(RowHeaders(*Form.sgItems), QStringList({"0"}));
  // Column 1 is headed +2: the row header 0 plus 2 gives the number 2 for the element with index
  // 1, so indexes start at 0 and shown numbers at 1.
  EXPECT_EQ(Form.sgItems->horizontalHeaderItem(1)->text(), "+2");
  Form.NewConfiguration(TPanelVariant::Fire);
  Select("Реле QD");
  // The headers start again at 0 in the fifth row: four rows of 16 make a first run of 64 relays
  // and two more rows a second run of 32, so a row header alone does not identify a relay here.
  EXPECT_EQ(RowHeaders(*Form.sgItems), QStringList({"0", "16", "32", "48", "0", "16"}));
}

TEST_F(MainWindow, StripCountsWhatTheLabelsShow) {
  Form.actNewConfGuard->trigger();
  // Three wires get a type, so the strip must say 3. Wire 17 is at row 17 / 16 = 1 and column 17 %
  // 16 = 1, the cell read below; the 1 in brackets is its zone index 0 plus one.
  for (int i : {0, 1, 17}) Guard().Wires.Find(i, false)->WireType = 1;
  // Level 2 is МОНТЕР. Giving key 3 its digits changes the strip of that node from 14 to 13, and
  // the key's cell reads Есть.
  Guard().Keys.FindByLevel(2, 3, false)->Digits = "123";
  Select("Шлейфы");
  EXPECT_EQ(Form.phDetails->text(), "Шлейфы: 3");
  EXPECT_EQ(Form.sgItems->item(1, 1)->text(), "Охр [1]");
  Select("Ключи МОНТЕР");
  EXPECT_EQ(Form.phDetails->text(), "Ключи МОНТЕР: 13");
  EXPECT_EQ(Form.sgItems->item(0, 3)->text(), "Есть");
}

TEST_F(MainWindow, ListPageFollowsTheGridCursor) {
  Form.actNewConfGuard->trigger();
  Select("Реле");
  // Row 1, column 4 is relay 1 * 16 + 4 = 20. The list has no such rows and columns, so the window
  // has to carry the index over when the page changes.
  Form.sgItems->setCurrentCell(1, 4);
  EXPECT_EQ(Form.CurrentItemIndex(), 20);
  Form.actItemsList->trigger();
  EXPECT_EQ(Form.pgcItems->currentWidget(), Form.lvItems);
  EXPECT_EQ(Form.lvItems->Count(), 64);
  EXPECT_EQ(Form.lvItems->SelectedIndex(), 20);
  EXPECT_EQ(Form.CurrentItemIndex(), 20);
  Form.actItemsGrid->trigger();
  EXPECT_EQ(Form.pgcItems->currentWidget(), Form.sgItems);
}

class MainWindowFiles : public MainWindow {
protected:
  QString Documents() const { return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation); }
  // Queues the dialog's next outcome. An empty name becomes an empty path, which stands for a
  // cancelled dialog; any other name is placed in the temporary folder. Call it before triggering
  // the command, since the dialog is answered while the command runs.
  void Answer(const QString& name) { Script.FileAnswers.push_back(name.isEmpty() ? QString() : Path(name)); }
};

TEST_F(MainWindowFiles, ConfigurationsOfBothVariantsRoundTrip) {
  struct TCase {
    TPanelVariant Variant;
    QString Title;
  };
  for (const TCase& item : {TCase{TPanelVariant::Guard, "Конфигуратор Тарвик"}, TCase{TPanelVariant::Fire, "Конфигуратор Тарвик-Ф"}}) {
    SCOPED_TRACE(VariantNumber(item.Variant));
    // The requests of the first variant are dropped so that index 0 is the save and index 1 the
    // open in both passes.
    Script.FileRequests.clear();
    WriteSetting(SettingCurrentFolder, Files.path());
    Form.NewConfiguration(item.Variant);
    Form.Panel->ObjectName = "Склад №3";
    Form.Panel->Wires.Find(7, false)->WireType = 1;
    Answer("object.cfg");
    Form.actSaveToFile->trigger();
    ASSERT_EQ(Script.FileRequests.size(), 1u);
    const TFileDialogRequest& save = Script.FileRequests[0];
    EXPECT_EQ(save.Folder, Files.path());
    // Saving offers two filters, opening a third one for memory dumps: a dump can be read but not
    // written through this dialog.
    EXPECT_EQ(save.Filters, QStringList({"Конфигурационный файл (*.cfg)", "Ключи ГЗ / Монтера (*.keys)"}));
    // The filter index starts at 1, so 1 is the configuration file and 2 the key file.
    EXPECT_EQ(save.FilterIndex, 1);
    EXPECT_EQ(save.DefaultSuffix, "cfg");
    EXPECT_EQ(Form.windowTitle(), item.Title + " - object.cfg");
    EXPECT_EQ(ReadSetting(SettingCurrentFolder), Files.path());

    // The new configuration clears the name, the wire and the title, so whatever is found after
    // the load can only have come from the file.
    Form.NewConfiguration(item.Variant);
    EXPECT_EQ(Form.windowTitle(), item.Title);
    Answer("object.cfg");
    Form.actLoadFromFile->trigger();
    ASSERT_EQ(Script.FileRequests.size(), 2u);
    const TFileDialogRequest& open = Script.FileRequests[1];
    EXPECT_EQ(open.Folder, Files.path());
    EXPECT_EQ(open.Filters, QStringList({"Конфигурационный файл (*.cfg)", "Ключи ГЗ / Монтера (*.keys)",
                                         "Дамп памяти (*.bin)"}));
    EXPECT_EQ(open.FilterIndex, 1);
    EXPECT_EQ(open.DefaultSuffix, "cfg");
    EXPECT_EQ(Form.Panel->ObjectName, "Склад №3");
    EXPECT_EQ(Form.Panel->Wires.Find(7, false)->WireType, 1);
    EXPECT_EQ(Root()->text(0), "Склад №3");
    EXPECT_EQ(Form.windowTitle(), item.Title + " - object.cfg");
  }
  EXPECT_TRUE(Script.Messages.empty());
}

TEST_F(MainWindowFiles, GuardKeysGoToAKeyFileAndComeBackToTheGzNode) {
  Form.actNewConfGuard->trigger();
  // Level 1 is ГЗ, the level whose node must be selected after reading. The code uses the full 14
  // digits, so a shortened one would be noticed.
  Guard().Keys.FindByLevel(1, 2, false)->Digits = "12345678901234";
  Answer("staff.keys");
  Form.actDevSaveKeys->trigger();
  EXPECT_EQ(Script.FileRequests[0].FilterIndex, 2);
  EXPECT_EQ(Script.FileRequests[0].DefaultSuffix, "keys");
  EXPECT_EQ(Form.windowTitle(), "Конфигуратор Тарвик - staff.keys");

  // Without a new configuration the key would still be in memory and the load would prove nothing.
  Form.actNewConfGuard->trigger();
  Answer("staff.keys");
  Form.actDevReadKeys->trigger();
  EXPECT_EQ(Script.FileRequests[1].FilterIndex, 2);
  EXPECT_EQ(Script.FileRequests[1].Filters.size(), 3);
  EXPECT_EQ(Guard().Keys.FindByLevel(1, 2, false)->Digits, "12345678901234");
  EXPECT_EQ(Form.tvConfig->currentItem()->text(0), "Ключи ГЗ");

  // Whatever the dialog's outcome, the ГЗ keys are shown.
  Select("Реле");
  // No file answer was queued for this dialog, yet the selection must move from Реле to Ключи ГЗ.
  Form.actDevReadKeys->trigger();
  EXPECT_EQ(Form.tvConfig->currentItem()->text(0), "Ключи ГЗ");
}

TEST_F(MainWindowFiles, FireKeysCommandSavesTheWholeConfiguration) {
  Form.actNewConfFire->trigger();
  Form.Panel->ObjectName = "Котельная";
  Answer("fire.keys");
  Form.actDevSaveKeys->trigger();
  EXPECT_EQ(Form.windowTitle(), "Конфигуратор Тарвик-Ф - fire.keys");
  // The file is read into a separate object with the loader for whole Fire configurations. The
  // object name coming back shows that the .keys ending did not reduce the content to keys.
  TTarvikFire loaded;
  loaded.NewConfiguration();
  EXPECT_TRUE(LoadFireConfig(&loaded, Path("fire.keys").toStdString()).Ok());
  EXPECT_EQ(loaded.ObjectName, "Котельная");
}

TEST_F(MainWindowFiles, DumpIsReadOnlyUnderItsLowerCaseExtension) {
  Form.actNewConfGuard->trigger();
  Form.Panel->Wires.Find(5, false)->WireType = 2;
  Form.Panel->Wires.Find(5, false)->ZoneIndex = 3;
  // Image holds the encoded bytes only after this call. They are copied out at once, because the
  // next new configuration starts the panel afresh.
  Form.Panel->EncodeForWrite();
  const std::string image(Form.Panel->Image.begin(), Form.Panel->Image.end());
  // Both files get the same bytes, so a different outcome can only come from the case of the
  // extension.
  WriteBytes(Path("panel.bin"), image);
  WriteBytes(Path("panel.BIN"), image);

  Form.actNewConfGuard->trigger();
  Answer("panel.bin");
  Form.actLoadFromFile->trigger();
  EXPECT_TRUE(Script.Messages.empty());
  EXPECT_EQ(Form.Panel->Wires.Find(5, false)->WireType, 2);
  EXPECT_EQ(Form.Panel->Wires.Find(5, false)->ZoneIndex, 3);
  // Unlike a configuration file, a dump leaves no file name in the title.
  EXPECT_EQ(Form.windowTitle(), "Конфигуратор Тарвик");

  Answer("panel.BIN");
  Form.actLoadFromFile->trigger();
  const auto& message = OnlyMessage();
  EXPECT_EQ(message.Kind, TMessageKind::Error);
  EXPECT_EQ(message.Title, ApplicationTitle);
  EXPECT_EQ(message.Text, "Не удалось прочитать конфигурацию из файла.\r\nВероятно, не совпадает версия или тип прибора.");
  // The object was reset before reading; the title stays.
  EXPECT_EQ(Form.Panel->Wires.Find(5, false)->WireType, 0);
  EXPECT_EQ(Form.windowTitle(), "Конфигуратор Тарвик");
}

TEST_F(MainWindowFiles, BadValueIsALoadErrorAndTheTreeStays) {
  // The value 300 does not fit into a byte, which ends at 255. The name and the wire count before
  // it are well formed, so reading gets past them before it fails.
  const std::string ini =
      "[System]\r\nObjectName=Broken\r\nWireCount=1\r\n[Wire1]\r\nWireIndex=0\r\nWireType=300\r\n";
  // The text is packed as the tarvik.ini entry of a proper archive, so the error comes from the
  // value and not from an unreadable file.
  ASSERT_TRUE(WriteSingleEntryArchive(Path("bad.cfg").toStdString(), "tarvik.ini", ini).Ok());
  Form.actNewConfGuard->trigger();
  Answer("bad.cfg");
  Form.actLoadFromFile->trigger();
  EXPECT_EQ(OnlyMessage().Text.toStdString(), LoadErrorMessage);
  // After this failure the model and the tree differ: the name read before the bad value is in the
  // panel object, while the root node keeps its old text, as the tree is rebuilt only after a
  // successful load.
  EXPECT_EQ(Form.Panel->ObjectName, "Broken");
  EXPECT_EQ(Root()->text(0), "Новый объект");
  EXPECT_EQ(Form.windowTitle(), "Конфигуратор Тарвик");
}

TEST_F(MainWindowFiles, CancelledDialogsChangeNothing) {
  Form.actNewConfGuard->trigger();
  Form.Panel->ObjectName = "Не тронуто";
  Answer("");
  Form.actSaveToFile->trigger();
  Answer("");
  Form.actLoadFromFile->trigger();
  EXPECT_EQ(Script.FileRequests.size(), 2u);
  // The default comes back only if the setting was never stored, so a cancelled dialog must not
  // record a folder.
  EXPECT_EQ(ReadSetting(SettingCurrentFolder, "unset"), "unset");
  EXPECT_EQ(Form.Panel->ObjectName, "Не тронуто");
  EXPECT_EQ(Form.windowTitle(), "Конфигуратор Тарвик");
  EXPECT_TRUE(Script.Messages.empty());
}

TEST_F(MainWindowFiles, FailedSaveIsReportedAndKeepsTheTitle) {
  Form.actNewConfGuard->trigger();
  // The folder missing does not exist inside the temporary one, so the file cannot be created. The
  // path is queued directly and nothing makes the folder.
  Script.FileAnswers.push_back(Path("missing/object.cfg"));
  Form.actSaveToFile->trigger();
  const auto& message = OnlyMessage();
  EXPECT_EQ(message.Kind, TMessageKind::Error);
  EXPECT_EQ(message.Title, ApplicationTitle);
  EXPECT_FALSE(message.Text.isEmpty());
  EXPECT_EQ(Form.windowTitle(), "Конфигуратор Тарвик");
  EXPECT_FALSE(QFileInfo::exists(Path("missing/object.cfg")));
}

TEST_F(MainWindowFiles, NothingToSaveOrNoPanelTypeIsAWarning) {
  struct TCase {
    const char* Name;
    TPanelVariant Variant;  // None: no panel object
    // A pointer to member is used because each case builds its own window, whose actions do not
    // exist yet when the table is written.
    QAction* TMainForm::*Action;
    QString Text;
  };
  const QString nothing = "Нечего сохранять: сначала создайте конфигурацию.";
  const QString noType = "Не определен тип прибора! Подключитесь к прибору или создайте новую конфигурацию.";
  const TCase cases[] = {
      {"save without panel", TPanelVariant::None, &TMainForm::actSaveToFile, nothing},
      {"save keys without panel", TPanelVariant::None, &TMainForm::actDevSaveKeys, nothing},
      {"save of a panel without configuration", TPanelVariant::Guard, &TMainForm::actSaveToFile, nothing},
      {"open without panel", TPanelVariant::None, &TMainForm::actLoadFromFile, noType},
  };
  for (const TCase& item : cases) {
    SCOPED_TRACE(item.Name);
    // A new window is needed, as a panel object left by an earlier case would make the cases
    // without a panel meaningless.
    TMainForm form(Devices);
    if (item.Variant != TPanelVariant::None) form.CreatePanel(item.Variant);
    Script.Messages.clear();
    (form.*item.Action)->trigger();
    ASSERT_EQ(Script.Messages.size(), 1u);
    EXPECT_EQ(Script.Messages[0].Kind, TMessageKind::Warning);
    EXPECT_EQ(Script.Messages[0].Title, ApplicationTitle);
    EXPECT_EQ(Script.Messages[0].Text, item.Text);
    // The warning must come in place of the file dialog, not after the user has chosen a file.
    EXPECT_TRUE(Script.FileRequests.empty());
  }
}

TEST_F(MainWindow, AppliedWireGoesToEverySelectedWire) {
  Form.actNewConfGuard->trigger();
  Select("Шлейфы");
  SelectCells(*Form.sgItems, 1, 0, 3);  // wires 16 to 19, the cursor on 16
  // The test writes into the model directly, in the place of the editor. CopyToSelection then
  // takes the element under the cursor, wire 16, as the source for the rest of the selection.
  TTarvikWire& edited = *Guard().Wires.Find(16, false);
  edited.WireType = 2;
  edited.Verification = true;
  edited.SetWireReaction(3);
  edited.SetWireMode(1);
  edited.ZoneIndex = 4;
  edited.DelayIn = 10;
  edited.DelayOut = 20;
  Form.CopyToSelection(ekWires);
  for (int index : {17, 18, 19}) {
    SCOPED_TRACE(index);
    const TTarvikWire& wire = *Guard().Wires.Find(index, false);
    EXPECT_EQ(wire.WireType, 2);
    EXPECT_TRUE(wire.Verification);
    EXPECT_EQ(wire.WireReaction(), 3);
    EXPECT_EQ(wire.WireMode(), 1);
    EXPECT_EQ(wire.ZoneIndex, 4);
    EXPECT_EQ(wire.DelayIn, 10);
    EXPECT_EQ(wire.DelayOut, 20);
  }
  // Wires 15 and 20 are the neighbours on both ends of the selection, so a range that is one too
  // long on either side is caught.
  EXPECT_EQ(Guard().Wires.Find(20, false)->WireType, 0);
  EXPECT_EQ(Guard().Wires.Find(15, false)->WireType, 0);
  // Column 3 of row 1 is wire 19. Its label shows type 2 as Охр24 and zone index 4 as 5, so the
  // grid was refreshed along with the model.
  EXPECT_EQ(Form.sgItems->item(1, 3)->text(), "Охр24 [5]");
  EXPECT_EQ(Form.phDetails->text(), "Шлейфы: 4");
}

TEST_F(MainWindow, AppliedExternalSirenKeepsTheDelaysOfTheOthers) {
  Form.actNewConfFire->trigger();
  Select("Выносные СЗО");
  SelectCells(*Form.sgItems, 0, 0, 1);
  TTarvikFireExtSiren& edited = *Fire().ExtSirens.Find(0, false);
  edited.SirenType = 1;
  edited.ZoneIndex = 6;
  edited.DelayTime = 3;
  // The target gets a delay that differs from the source's 3, so a copied delay would be visible.
  // Type and zone are taken over, the delay stays with each siren.
  Fire().ExtSirens.Find(1, false)->DelayTime = 1;
  Form.CopyToSelection(ekExtSirens);
  const TTarvikFireExtSiren& other = *Fire().ExtSirens.Find(1, false);
  EXPECT_EQ(other.SirenType, 1);
  EXPECT_EQ(other.ZoneIndex, 6);
  EXPECT_EQ(other.DelayTime, 1);
}

TEST_F(MainWindow, AppliedGuardKeyGivesOnlyItsZoneAndOnlyToHozKeys) {
  Form.actNewConfGuard->trigger();
  Select("Ключи ХОЗ");
  SelectCells(*Form.sgItems, 0, 0, 2);
  TTarvikKey& edited = *Guard().Keys.FindByLevel(0, 0, false);
  edited.ZoneIndex = 7;
  // The source gets digits only to show that they are not copied: a code belongs to one key, and
  // the same code on several would make duplicates.
  edited.Digits = "111";
  Form.CopyToSelection(ekHozKeys);
  for (int index : {1, 2}) {
    const TTarvikKey& key = *Guard().Keys.FindByLevel(0, index, false);
    EXPECT_EQ(key.ZoneIndex, 7);
    EXPECT_EQ(key.Digits, "");
  }
  // Key 3 is the first one past the selection.
  EXPECT_EQ(Guard().Keys.FindByLevel(0, 3, false)->ZoneIndex, 0);

  Select("Ключи ГЗ");
  SelectCells(*Form.sgItems, 0, 0, 2);
  Guard().Keys.FindByLevel(1, 0, false)->ZoneIndex = 5;
  // The master key is removed so that the key checks have something to report. The message below
  // then proves that they ran, even though no zone was copied at this level.
  Guard().Keys.FindByLevel(3, 0, false)->Digits.clear();
  Form.CopyToSelection(ekGzKeys);
  EXPECT_EQ(Guard().Keys.FindByLevel(1, 1, false)->ZoneIndex, 0);
  // The key checks follow every applied key.
  EXPECT_EQ(Form.Panel->ResultText, "!Не назначен ключ МАСТЕР!");
}

TEST_F(MainWindow, AppliedFireKeyGivesItsLevel) {
  Form.actNewConfFire->trigger();
  Select("Ключи");
  SelectCells(*Form.sgItems, 0, 0, 1);
  // For Fire keys it is the level that is handed on, while the digits again stay with the source
  // key.
  Fire().Keys.Find(0, false)->Level = 2;
  Fire().Keys.Find(0, false)->Digits = "77";
  Form.CopyToSelection(ekKeys);
  EXPECT_EQ(Fire().Keys.Find(1, false)->Level, 2);
  EXPECT_EQ(Fire().Keys.Find(1, false)->Digits, "");
  EXPECT_EQ(Form.Panel->ResultText, "");
}

TEST_F(MainWindow, KeyChecksFindAMissingOrDuplicatedMasterKey) {
  // For Guard the level and the index together find the key. For Fire the index alone does, and
  // Level is the value to be written into it.
  struct TKeySet {
    int Level, Index;
    std::string Digits;
  };
  struct TCase {
    const char* Name;
    TPanelVariant Variant;
    std::vector<TKeySet> Keys;
    std::string Result;  // without the description of a duplicate
    // A level of -1 means that no duplicate is expected; otherwise the pair names the key whose
    // description ends the message.
    int DuplicateLevel = -1, DuplicateIndex = -1;
  };
  // Zeros at either end do not tell codes apart: 0012300 equals 123, and 77 equals 770. One filled
  // master key out of two is enough, and a code of spaces counts as none. For Fire a match with a
  // level 0 key is no duplicate, and taking the level from key 15 leaves no level 3 key at all.
  const TCase cases[] = {
      {"guard default", TPanelVariant::Guard, {}, ""},
      {"guard without master", TPanelVariant::Guard, {{3, 0, ""}}, "!Не назначен ключ МАСТЕР!"},
      {"guard master of spaces", TPanelVariant::Guard, {{3, 0, "   "}}, "!Не назначен ключ МАСТЕР!"},
      {"guard second master", TPanelVariant::Guard, {{3, 0, ""}, {3, 1, "12345"}, {1, 0, "54321"}}, ""},
      {"guard duplicate", TPanelVariant::Guard, {{3, 0, "0012300"}, {0, 4, "999"}, {2, 5, "123"}}, "!Дубликат ключа МАСТЕР!\r\n", 2, 5},
      {"guard duplicate of the second master", TPanelVariant::Guard, {{3, 0, ""}, {3, 1, "77"}, {0, 9, "770"}},
       "!Дубликат ключа МАСТЕР!\r\n", 0, 9},
      {"fire default", TPanelVariant::Fire, {}, ""},
      {"fire duplicate", TPanelVariant::Fire, {{1, 3, "00862"}}, "!Дубликат ключа уровня 3!\r\n", 1, 3},
      {"fire level 0 is not compared", TPanelVariant::Fire, {{0, 3, "0862"}}, ""},
      {"fire without level 3", TPanelVariant::Fire, {{0, 15, "0862"}}, "!Не назначен ключ уровня 3!"},
  };
  for (const TCase& item : cases) {
    SCOPED_TRACE(item.Name);
    // Each case starts from the default keys, which supply the master or level 3 key wherever the
    // row does not set one.
    Form.NewConfiguration(item.Variant);
    for (const TKeySet& set : item.Keys) {
      TTarvikKey* key = item.Variant == TPanelVariant::Guard ? Form.Panel->Keys.FindByLevel(set.Level, set.Index, false)
                                          : Form.Panel->Keys.Find(set.Index, false);
      ASSERT_NE(key, nullptr);
      // For a Guard key this writes back the level it was found by; only Fire keys can really
      // change here.
      key->Level = uint8_t(set.Level);
      key->Digits = set.Digits;
    }
    Form.CheckKeys();
    std::string expected = item.Result;
    if (item.DuplicateLevel >= 0) {
      const TTarvikKey* duplicate = item.Variant == TPanelVariant::Guard
                                        ? Form.Panel->Keys.FindByLevel(item.DuplicateLevel, item.DuplicateIndex, false)
                                        : Form.Panel->Keys.Find(item.DuplicateIndex, false);
      // The description is taken from the model's own function, so the test fixes which key is
      // named and not the wording.
      expected += KeyDescription(*duplicate, item.Variant);
    }
    EXPECT_EQ(Form.Panel->ResultText, expected);
  }
}

class MainWindowWires : public MainWindow {
protected:
  // Ticks wire rows in the dialog and answers with result; remembers what it showed.
  void AnswerWires(std::vector<int> tick, int result) {
    // The picks and the result are captured by value, because the handler runs later, when the
    // dialog is executed. It stays in force until another one is set.
    Script.OnExec = [this, tick, result](QDialog& dialog) {
      auto& wires = dynamic_cast<TWireSelectionForm&>(dialog);
      Caption = wires.windowTitle();
      ApplyEnabled = wires.btnApply->isEnabled();
      // The ticks are recorded before the handler adds its own, so Shown holds just what the
      // window had put into the dialog.
      Shown.clear();
      for (int row = 0; row < wires.clbItems->count(); ++row)
        if (wires.clbItems->Checked(row)) Shown.push_back(row);
      for (int row : tick) wires.clbItems->SetChecked(row, true);
      return result;
    };
  }
  QString Caption;
  bool ApplyEnabled = false;
  std::vector<int> Shown;
};

TEST_F(MainWindowWires, PickedRelayWiresGoIntoEverySelectedRelay) {
  Form.actNewConfGuard->trigger();
  Select("Реле");
  SelectCells(*Form.sgItems, 0, 2, 4);
  // Relay 2 is the cursor and already has wire 0, which the dialog must show ticked. With wire 9
  // added, the set {0, 9} goes to relays 2, 3 and 4, so the other two get wire 0 as well.
  BitSet(Guard().Relays.Find(2, false)->WiresMask.data(), 0);
  AnswerWires({9}, QDialog::Accepted);
  Form.PickRelayWires();
  EXPECT_EQ(Caption, "Шлейфы сигнализации");
  EXPECT_TRUE(ApplyEnabled);
  EXPECT_EQ(Shown, std::vector<int>({0}));
  TWireSet expected{};
  BitSet(expected.data(), 0);
  BitSet(expected.data(), 9);
  for (int index : {2, 3, 4}) EXPECT_EQ(Guard().Relays.Find(index, false)->WiresMask, expected) << index;
  EXPECT_EQ(Guard().Relays.Find(5, false)->WiresMask, TWireSet{});

  // The tick on wire 20 is made and then refused, so the relays must keep {0, 9}.
  AnswerWires({20}, QDialog::Rejected);
  Form.PickRelayWires();
  for (int index : {2, 3, 4}) EXPECT_EQ(Guard().Relays.Find(index, false)->WiresMask, expected) << index;
}

TEST_F(MainWindowWires, FireZoneWiresGoIntoEverySelectedZone) {
  Form.actNewConfFire->trigger();
  Select("Зоны оповещения");
  SelectCells(*Form.sgItems, 0, 5, 6);
  // No zone had wires before, so the tick alone makes the expected set, and zone 7 next to the
  // selection stays empty.
  AnswerWires({3}, QDialog::Accepted);
  Form.PickElementWires(ekZones);
  EXPECT_EQ(Caption, "Шлейфы");
  TWireSet expected{};
  BitSet(expected.data(), 3);
  EXPECT_EQ(Fire().Zones.Find(5, false)->WiresMask, expected);
  EXPECT_EQ(Fire().Zones.Find(6, false)->WiresMask, expected);
  EXPECT_EQ(Fire().Zones.Find(7, false)->WiresMask, TWireSet{});
}

TEST_F(MainWindowWires, ZoneWiresAreShownReadOnlyOnADoubleClick) {
  Form.actNewConfGuard->trigger();
  // Only wires 2 and 5 belong to the list of zone 0: wire 7 names that zone but has type 0, and
  // wire 8 lies in zone 1.
  const struct {
    int Wire, Type, Zone;
  } wires[] = {{2, 1, 0}, {5, 3, 0}, {7, 0, 0}, {8, 1, 1}};
  for (const auto& set : wires) {
    Guard().Wires.Find(set.Wire, false)->WireType = uint8_t(set.Type);
    Guard().Wires.Find(set.Wire, false)->ZoneIndex = uint8_t(set.Zone);
  }
  Select("Зоны ШС");
  Form.sgItems->setCurrentCell(0, 0);
  AnswerWires({}, QDialog::Accepted);
  Form.sgItemsDblClick(false);
  EXPECT_EQ(Script.ModalCount, 1);
  EXPECT_EQ(Caption, "Шлейфы сигнализации");
  // The disabled Apply button is what makes this view read-only, as a wire's zone is changed at
  // the wire and not here.
  EXPECT_FALSE(ApplyEnabled);
  EXPECT_EQ(Shown, std::vector<int>({2, 5}));

  // Elsewhere a double click opens nothing.
  Select("Реле");
  Form.sgItemsDblClick(false);
  EXPECT_EQ(Script.ModalCount, 1);
}

// An editor frame of the test: the Apply button sits one panel deep.
struct TTestFrame {
  // Inner and Apply are deleted by Qt through their parent Frame, so the plain pointers own
  // nothing. The extra level matters because the mark has to find the button deeper down and move
  // to that button's parent.
  TTestFrame() {
    Inner = new QWidget(&Frame);
    Apply = new QPushButton("Применить", Inner);
    Apply->setObjectName("btnApplyWire");
    Apply->setGeometry(10, 30, 80, 24);
  }
  QWidget Frame;
  QWidget* Inner;
  QPushButton* Apply;
};

TEST_F(MainWindow, ChangesMarkBlinksUnderTheEnabledApplyButton) {
  TTestFrame test;
  Form.ShowFrame(&test.Frame);
  EXPECT_TRUE(Form.panItem->isAncestorOf(&test.Frame));
  // A disabled Apply button means that nothing is waiting to be applied, so the mark stays hidden.
  test.Apply->setEnabled(false);
  Form.UpdateChangesLabel();
  EXPECT_TRUE(Form.lblChanges->isHidden());

  Form.EnableApply();
  EXPECT_TRUE(test.Apply->isEnabled());
  std::string pattern;
  // Each call advances the blinking by one step: six visible, four hidden. Twenty-one steps cover
  // two full rounds and the start of a third.
  for (int step = 0; step < 21; ++step) {
    Form.UpdateChangesLabel();
    pattern += Form.lblChanges->isHidden() ? '.' : '#';
  }
  EXPECT_EQ(pattern, "######....######....#");
  // The mark becomes a child of the button's own parent, so both use the same coordinates: x is
  // 10, and y is 30 + 24 + 4 = 58, four pixels below the button.
  EXPECT_EQ(Form.lblChanges->parentWidget(), test.Inner);
  EXPECT_EQ(Form.lblChanges->pos(), QPoint(10, 30 + 24 + 4));
  EXPECT_EQ(Form.lblChanges->text(), "есть изменения");
  EXPECT_EQ(Form.lblChanges->palette().color(QPalette::WindowText), QColor(Qt::red));

  test.Apply->setEnabled(false);
  Form.UpdateChangesLabel();
  EXPECT_TRUE(Form.lblChanges->isHidden());
  // Qt deletes children along with their parent, so the mark has to return to the window whenever
  // it is not needed; left inside a frame, it would be destroyed with it.
  EXPECT_EQ(Form.lblChanges->parentWidget(), &Form);

  test.Apply->setEnabled(true);
  Form.UpdateChangesLabel();
  // Taking the frame away while the mark is showing must rescue the mark and also leave the frame
  // without a parent, as the frame belongs to the test.
  Form.ShowFrame(nullptr);
  EXPECT_EQ(Form.lblChanges->parentWidget(), &Form);
  EXPECT_EQ(test.Frame.parentWidget(), nullptr);
  Form.UpdateChangesLabel();
  EXPECT_TRUE(Form.lblChanges->isHidden());
}

TEST_F(MainWindow, SeveralCellsSelectedEnableApply) {
  Form.actNewConfGuard->trigger();
  Select("Шлейфы");
  QWidget* apply = FindApplyButton(Form.CurrentFrame());
  ASSERT_NE(apply, nullptr);
  // One selected cell with nothing edited gives nothing to apply. Two cells do, even without an
  // edit, because applying copies the current element to the others.
  Form.sgItems->setCurrentCell(0, 0);
  Form.sgItemsClick();
  EXPECT_FALSE(apply->isEnabled());
  SelectCells(*Form.sgItems, 0, 0, 1);
  Form.sgItemsClick();
  EXPECT_TRUE(apply->isEnabled());
}

// Keeps every frame the panel object sends.
struct TFrameLog : TFrameSink {
  // Returning true tells the panel object that the frame went out, so it goes on as with a working
  // adapter.
  bool SendFrame(const TCanFrame& frame) override {
    Frames.push_back(frame);
    return true;
  }
  std::vector<TCanFrame> Frames;
};

TEST_F(MainWindow, DeviceMenuAppliesTypedKeysInTheirModes) {
  Form.actNewConfFire->trigger();
  TFrameLog sent;
  // The panel only borrows this pointer. The log is local and the window outlives it, so the real
  // adapter is put back at the end of the test.
  Form.Panel->Adapter = &sent;
  Script.OnExec = [](QDialog& dialog) {
    dynamic_cast<TEnterKeyForm&>(dialog).SetKeyText("1a2b");
    return int(QDialog::Accepted);
  };
  const std::pair<QAction*, int> actions[] = {{Form.actDevApplyKey, 2},
                                              {Form.actDevApplyKeyTest, 8},
                                              {Form.actDevApplyKeyAutostartOff, 9},
                                              {Form.actDevApplyKeyAutostartOn, 10}};
  for (const auto& [action, mode] : actions) {
    SCOPED_TRACE(mode);
    sent.Frames.clear();
    // Each round leaves the operation set to ApplyKey; it is cleared so that the check below sees
    // the effect of this action.
    Form.PendingOperation = TPendingOperation::None;
    action->trigger();
    ASSERT_EQ(sent.Frames.size(), 1u);
    // The four actions send the same typed key and differ in the mode, carried by the last of the
    // eight data bytes.
    EXPECT_EQ(sent.Frames[0].Data[7], mode);
    EXPECT_EQ(Form.PendingOperation, TPendingOperation::ApplyKey);
    // The key is put into capitals and filled up with zeros on the right to 14 characters: 1a2b
    // gives 1A2B and ten zeros.
    EXPECT_EQ(Form.Panel->PendingKey, "1A2B0000000000");
    // Only a presented key waits for the panel's answer, and nothing else goes out meanwhile.
    EXPECT_EQ(Form.Panel->KeyChecking, mode == 2);
    if (mode != 2) continue;
    Script.Messages.clear();
    // A second command during the key check must be refused with a message, and the frame count
    // must stay at 1.
    Form.actDevApplyKeyTest->trigger();
    EXPECT_EQ(sent.Frames.size(), 1u);
    ASSERT_EQ(Script.Messages.size(), 1u);
    EXPECT_TRUE(Script.Messages[0].Text.startsWith("Прибор занят: выполняется проверка ключа."));
    // The check has to be ended here, or the next round's command would be refused as well.
    Form.Panel->EndKeyCheck();
  }
  // A cancelled key dialog must send nothing.
  Script.OnExec = [](QDialog&) { return int(QDialog::Rejected); };
  sent.Frames.clear();
  Form.actDevApplyKey->trigger();
  EXPECT_TRUE(sent.Frames.empty());
  Form.Panel->Adapter = Form.Adapter.get();
}

// A device that never answers, enough to be listed and chosen.
struct TSilentDevice : TByteDeviceModel {
  void HostWrite(const uint8_t*, size_t) override {}
  void Pump() override {}
  size_t HostAvailable() const override { return 0; }
  size_t HostRead(uint8_t*, size_t) override { return 0; }
};

TEST_F(MainWindow, ChosenAdapterBecomesTheOneToConnect) {
  // One silent model stands behind both serial numbers, as only the listing and the choice are
  // tested and nothing is exchanged.
  const auto device = std::make_shared<TSilentDevice>();
  Devices.Plug("FA000001", "Fenra USB-CAN", device);
  Devices.Plug("FA000002", "Fenra USB-CAN", device);
  Form.SelectedSerial = "FA000001";
  Script.OnExec = [](QDialog& dialog) {
    auto& form = dynamic_cast<TFenraForm&>(dialog);
    // Row 1 is the second adapter listed. The choice must replace the serial number set above,
    // which belongs to row 0.
    form.lstFenra->setCurrentRow(1);
    return int(QDialog::Accepted);
  };
  Form.actFenraSelect->trigger();
  EXPECT_EQ(Form.SelectedSerial, "FA000002");
  // A cancelled choice keeps the adapter in use.
  Script.OnExec = [](QDialog&) { return int(QDialog::Rejected); };
  Form.actFenraSelect->trigger();
  EXPECT_EQ(Form.SelectedSerial, "FA000002");
}

TEST_F(MainWindow, DateAndTimeNeedTheAdapter) {
  Form.actNewConfGuard->trigger();
  Form.actDevDateTime->trigger();
  EXPECT_EQ(OnlyMessage().Text, "Фенра не подключен.");
  // The check comes before the dialog: no modal window is run, only the message is shown.
  EXPECT_EQ(Script.ModalCount, 0);
}

TEST_F(MainWindow, CtrlKReleasedAppliesAKey) {
  QSignalSpy applied(Form.actDevApplyKey, &QAction::triggered);
  // The key goes to the tree and not to the window, so this passes only if the window sees the
  // keys of its children first.
  QTest::keyRelease(Form.tvConfig, Qt::Key_K, Qt::ControlModifier);
  EXPECT_EQ(applied.count(), 1);
  // Ctrl+Shift+K, a plain K and the press of Ctrl+K must all be ignored. If the press counted as
  // well as the release, one stroke would apply the key twice.
  QTest::keyRelease(Form.tvConfig, Qt::Key_K, Qt::ControlModifier | Qt::ShiftModifier);
  QTest::keyRelease(Form.tvConfig, Qt::Key_K, Qt::NoModifier);
  QTest::keyPress(Form.tvConfig, Qt::Key_K, Qt::ControlModifier);
  EXPECT_EQ(applied.count(), 1);
  // Other windows keep their keys.
  QWidget other;
  QTest::keyRelease(&other, Qt::Key_K, Qt::ControlModifier);
  EXPECT_EQ(applied.count(), 1);
}

TEST_F(MainWindow, HelpOpensThePageOfTheShownTopic) {
  EXPECT_EQ(Form.HelpKeyword(), "ConfigTarvik_Introduction");
  struct TCase {
    TPanelVariant Variant;
    QString Node, Keyword;
  };
  // The key levels share the page of their parent node. Выносные СЗО and Реле QD have no page of
  // their own and fall back to the introduction.
  const TCase cases[] = {
      {TPanelVariant::Guard, "Новый объект", "ConfigTarvik_Object"}, {TPanelVariant::Guard, "Шлейфы", "ConfigTarvik_Lines"},
      {TPanelVariant::Guard, "Зоны ШС", "ConfigTarvik_Zones"},       {TPanelVariant::Guard, "Внутренние СЗО", "ConfigTarvik_IntSZO"},
      {TPanelVariant::Guard, "Реле", "ConfigTarvik_Relays"},         {TPanelVariant::Guard, "Ключи", "ConfigTarvik_Keys"},
      {TPanelVariant::Guard, "Ключи МАСТЕР", "ConfigTarvik_Keys"},   {TPanelVariant::Fire, "Ключи", "ConfigTarvik_Keys"},
      {TPanelVariant::Fire, "Выносные СЗО", "ConfigTarvik_Introduction"}, {TPanelVariant::Fire, "Реле QD", "ConfigTarvik_Introduction"},
  };
  for (const TCase& item : cases) {
    SCOPED_TRACE(item.Node.toStdString());
    Form.NewConfiguration(item.Variant);
    Select(item.Node);
    EXPECT_EQ(Form.HelpKeyword(), item.Keyword);
    const QUrl page = Form.HelpPage();
    EXPECT_TRUE(page.isLocalFile());
    EXPECT_EQ(QFileInfo(page.toLocalFile()).fileName(), item.Keyword + ".htm");
    // The page must exist on disk, so a new keyword also needs its .htm file.
    EXPECT_TRUE(QFileInfo::exists(page.toLocalFile()));
  }
  Form.AboutBox->show();
  EXPECT_EQ(Form.HelpKeyword(), "ConfigTarvik_Introduction");
  // The About box is still open at this point, so the topic of the date and time window takes
  // precedence over it.
  Form.FormDateTime->show();
  EXPECT_EQ(Form.HelpKeyword(), "ConfigTarvik_DateTime");
  Form.FormDateTime->hide();
  Form.AboutBox->hide();
}

TEST_F(MainWindow, MaximisedStateIsStoredOnCloseAndRestoredOnActivation) {
  Form.FormActivate();
  EXPECT_FALSE(Form.isMaximized());
  // Closing only hides the window, which is a member of the fixture, so the same object can be
  // used again below.
  Form.close();
  EXPECT_EQ(ReadSetting(SettingMainFormMaximize), "0");

  Form.setWindowState(Qt::WindowMaximized);
  Form.close();
  // True is stored as -1 and not as 1; code that reads this setting has to accept that.
  EXPECT_EQ(ReadSetting(SettingMainFormMaximize), "-1");
  // Restored by hand, the window is maximised again when it is next activated.
  Form.setWindowState(Qt::WindowNoState);
  Form.FormActivate();
  EXPECT_TRUE(Form.isMaximized());

  // The stored value works in both directions: 0 brings a maximised window back to its normal size
  // on activation.
  WriteSetting(SettingMainFormMaximize, "0");
  Form.FormActivate();
  EXPECT_FALSE(Form.isMaximized());
}

TEST_F(MainWindow, LoggingSwitchSetsTheApplicationLogLevel) {
  EXPECT_EQ(AppLogger().Settings().LogLevel, 0);
  EXPECT_EQ(AppLogger().Settings().WrapCount, 0);
  // Only the file name is compared, since the folder depends on where the test runs.
  EXPECT_EQ(QFileInfo(QString::fromStdString(AppLogger().Settings().FileBase)).fileName(), "conf.log");
  Form.actLogging->trigger();
  EXPECT_TRUE(Form.actLogging->isChecked());
  EXPECT_EQ(AppLogger().Settings().LogLevel, 7);
  Form.actLogging->trigger();
  EXPECT_EQ(AppLogger().Settings().LogLevel, 0);
}

TEST_F(MainWindow, AdapterTrafficLogHasNoFileWithoutTheDebugMarker) {
  // The test relies on a current folder without the marker; a leftover one would switch the log on
  // and spoil the checks that follow.
  ASSERT_FALSE(QFileInfo::exists("DEBUG_Fenra"));
  EXPECT_FALSE(Form.Adapter->LogEnabled());
  // The menu command below can still enable the log, but with an empty file base there is no file
  // for it.
  EXPECT_EQ(Form.Adapter->Logger.Settings().FileBase, "");
  Form.actFenraLogEnabled->trigger();
  EXPECT_TRUE(Form.Adapter->LogEnabled());
  EXPECT_TRUE(Form.actFenraLogEnabled->isChecked());

  // The marker in the current folder switches the traffic log on from the start.
  const QString previous = QDir::currentPath();
  // The current folder must be changed before the second window is built, because the marker is
  // looked for during construction.
  ASSERT_TRUE(QDir::setCurrent(Files.path()));
  WriteBytes(Path("DEBUG_Fenra"), "");
  {
    // The window lives in a block of its own, so it is gone before the folder is changed back and
    // the temporary one is removed.
    TMainForm debugging(Devices);
    EXPECT_TRUE(debugging.Adapter->LogEnabled());
    EXPECT_TRUE(debugging.actFenraLogEnabled->isChecked());
    EXPECT_NE(debugging.Adapter->Logger.Settings().FileBase, "");
  }
  // The current folder belongs to the whole process, so later tests would otherwise run in a
  // folder that no longer exists.
  QDir::setCurrent(previous);
}

}  // namespace
