// The diagnostics window against the simulated panel in virtual time: the panel
// object gets its turns as the main window gives them, every received and sent frame
// reaches the window, and its 100 ms timer is run by the test.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyle>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QToolTip>
#include <QTreeWidget>

#include "model/tarvikfire.h"
#include "sim/panelrig.h"
#include "sim/scenario.h"
#include "ui/canlog/canlogframe.h"
#include "ui/diagnostics/diag.h"
#include "ui/diagnostics/stategrid.h"
#include "ui/scripteddialogs.h"

// It stands outside the unnamed namespace because gtest finds PrintTo by argument-dependent
// lookup, which searches the namespace of QString. With it a failed comparison prints readable
// text.
static void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace {

class Diagnostics : public ::testing::Test {
protected:
  // The scenario is handed to the simulator before the form is attached and shown, so the window
  // follows the bus from the first turn on. Without a scenario the simulator keeps its default
  // state.
  void Start(TPanelVariant variant, const std::string& scenario = "") {
    Rig = std::make_unique<TPanelRig>(variant);
    if (!scenario.empty()) {
      auto steps = std::make_shared<TScenario>();
      std::string error;
      ASSERT_TRUE(ParseScenario(scenario, variant, *steps, error)) << error;
      Rig->Sim.SetScenario(steps);
    }
    Form.AttachPanel(Rig->Panel.get());
    Form.show();
  }
  // ms of bus time in 10 ms turns, the window's timer every 100 ms.
  void Run(unsigned ms) {
    // The time is rounded up to whole turns: with turns of 10 ms, 15 ms take two of them.
    for (unsigned waited = 0; waited < ms; waited += TPanelRig::TurnMs) {
      TCanFrame frame;
      // Frames are drained before the next step, and the window gets each one before the panel
      // object does, so a frame is logged ahead of whatever the panel does in answer to it.
      while (Rig->Port.Receive(frame)) {
        Form.AddCanFrame(frame);
        Rig->Panel->DispatchFrame(frame.Id, frame.Data.data(), frame.Len);
      }
      Rig->Step();
      // True on one turn in ten: at tick 1200 the division gives 120 and the timer runs, at 1210
      // it gives 121 and it does not.
      if ((Tick64() / TPanelRig::TurnMs) % 10 == 0) Form.tmr100msTimer();
    }
  }
  void RunToScenario(double seconds) {
    while (Rig->Sim.ScenarioTimeUs() < uint64_t(seconds * 1e6)) Run(TPanelRig::TurnMs);
    // Ten more turns after the scenario time is reached give the frames time to arrive and include
    // a timer tick that shows them.
    Run(100);
  }
  // The click sends the request, and the 600 ms after it let the modules answer and the tree fill
  // before a test looks for nodes.
  void PollModules() {
    Form.btnModulesRefresh->click();
    Run(600);
  }
  // Finds a type node, or a module node under it when a module is named, by exact text in the
  // first column. The result is null when the tree is empty or nothing matches, so a test can use
  // it to show that a node is absent.
  QTreeWidgetItem* Node(const QString& type, const QString& module = {}) {
    QTreeWidgetItem* root = Form.tvModules->topLevelItem(0);
    for (int i = 0; root && i < root->childCount(); ++i) {
      QTreeWidgetItem* typeNode = root->child(i);
      if (typeNode->text(0) != type) continue;
      if (module.isEmpty()) return typeNode;
      for (int j = 0; j < typeNode->childCount(); ++j)
        if (typeNode->child(j)->text(0) == module) return typeNode->child(j);
    }
    return nullptr;
  }
  // Lists the type nodes in tree order; an empty tree gives an empty list.
  QStringList TypeNodes() {
    QStringList names;
    QTreeWidgetItem* root = Form.tvModules->topLevelItem(0);
    for (int i = 0; root && i < root->childCount(); ++i) names << root->child(i)->text(0);
    return names;
  }
  int SentWith(uint32_t command) const { return int(Rig->SentWith(command).size()); }

  TScriptedDialogs Dialogs;
  std::unique_ptr<TPanelRig> Rig;
  // Declared after the rig, so it is destroyed first, while the panel it is attached to still
  // exists.
  TDiagForm Form{nullptr};
};

TEST_F(Diagnostics, WireSeventeenIsIndexSixteenWithRowMarkAndHint) {
  Start(TPanelVariant::Guard, "1 wire 17 alarm\n");
  RunToScenario(1);
  TStateGridModel& grid = Form.sgLines->Model();
  EXPECT_EQ(grid.rowCount(), 16);
  EXPECT_EQ(grid.columnCount(), 16);
  // Wires count from 1 and cells from 0: wire 17 is index 16, in row 16 / 16 = 1 and column 0.
  EXPECT_EQ(grid.State(16), "ТРЕВ");
  EXPECT_EQ(grid.data(grid.index(1, 0), Qt::DisplayRole).toString(), "ТРЕВ");
  // The mark stands at the row of the latest change. The header number is the row times 16, and
  // adding the column's "+1" gives the wire number, 17.
  EXPECT_EQ(grid.headerData(1, Qt::Vertical, Qt::DisplayRole).toString(), "16 >");
  EXPECT_EQ(grid.headerData(0, Qt::Vertical, Qt::DisplayRole).toString(), "0");
  EXPECT_EQ(grid.headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), "+1");
  EXPECT_EQ(grid.data(grid.index(1, 0), Qt::BackgroundRole).value<QColor>(), QColor(255, 0, 0));
  EXPECT_EQ(grid.Hint(16), "Шлейф №17\n\nТревога");

  // The hint follows the pointer over the grid, shown as the pointer reaches a cell.
  Form.pcStates->setCurrentWidget(Form.tsLines);
  QWidget* viewport = Form.sgLines->viewport();
  // Sends the move straight to the viewport, so the handler has run when sendEvent returns and the
  // tooltip text can be read at once, without moving the real pointer.
  const auto moveTo = [&](int row, int column) {
    const QPoint at = Form.sgLines->visualRect(grid.index(row, column)).center();
    QMouseEvent move(QEvent::MouseMove, at, viewport->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &move);
    return QToolTip::text();
  };
  EXPECT_EQ(moveTo(1, 0), "Шлейф №17\n\nТревога");
  // Row 3, column 4 is index 3 * 16 + 4 = 52, which is wire 53.
  EXPECT_EQ(moveTo(3, 4), "Шлейф №53\n\nНе определен");
  // The tooltip is shared by the whole application, so it is put away before it can reach another
  // test.
  QToolTip::hideText();

  // A change in another row moves the mark.
  grid.SetState(40, "КЗ");
  EXPECT_EQ(grid.headerData(1, Qt::Vertical, Qt::DisplayRole).toString(), "16");
  // Index 40 lies in row 40 / 16 = 2, column 8, so the mark moves to the header that starts at 32.
  EXPECT_EQ(grid.headerData(2, Qt::Vertical, Qt::DisplayRole).toString(), "32 >");
  EXPECT_EQ(grid.data(grid.index(2, 8), Qt::BackgroundRole).value<QColor>(), QColor(255, 255, 0));
}

// The longest codes are shown whole, not cut short, and each grid's 16 columns fit
// the window without a scroll bar.
TEST_F(Diagnostics, CodesAreShownWholeInGridsThatFitTheWindow) {
  // The fire variant is needed because its notification zones tab is one of the three measured
  // here.
  Start(TPanelVariant::Fire);
  const struct {
    TStateGrid* Grid;
    QWidget* Tab;
    QStringList Codes;
  } grids[] = {
      {Form.sgLines, Form.tsLines, {"НОРМ", "П./С.", "П.ТР.", "ДАТЧ", "ТРЕВ"}},
      {Form.sgZones, Form.tsZones, {"Р.НОРМ", "А.НОРМ", "Р.РАБ"}},
      {Form.sgRelays, Form.tsRelays, {"ВКЛ"}},
  };
  const int margin = Form.style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 1;
  for (const auto& [grid, tab, codes] : grids) {
    SCOPED_TRACE(grid->objectName().toStdString());
    Form.pcStates->setCurrentWidget(tab);
    // Layout work for the newly shown tab has to finish before its column widths are read.
    QApplication::processEvents();
    // The cells take their font from the model and not from the widget, so the text is measured
    // with that one.
    const QFont font = grid->model()->index(0, 0).data(Qt::FontRole).value<QFont>();
    EXPECT_GE(font.pixelSize(), TStateGrid::MinCodePixels);
    // The room the view leaves a text: the cell without its grid line and text margins.
    const int room = grid->columnWidth(0) - 1 - 2 * margin;
    for (const QString& code : codes)
      EXPECT_EQ(QFontMetrics(font).elidedText(code, Qt::ElideRight, room), code) << code.toStdString();
    EXPECT_GE(grid->columnWidth(0), TStateGrid::CellWidth);
    EXPECT_FALSE(grid->horizontalScrollBar()->isVisible());
  }
}

TEST_F(Diagnostics, BurstOfAllWireStatesRepaintsOnlyTheirCells) {
  Start(TPanelVariant::Guard);
  Run(100);
  int changedCells = 0, resets = 0;
  // A signal for one cell counts 1 and a signal for a range counts 1000, so a single range repaint
  // already breaks the limit of 256 below.
  QObject::connect(&Form.sgLines->Model(), &QAbstractItemModel::dataChanged,
                   [&](const QModelIndex& from, const QModelIndex& to) { changedCells += from == to ? 1 : 1000; });
  QObject::connect(&Form.sgLines->Model(), &QAbstractItemModel::modelReset, [&] { ++resets; });
  // Sixteen blocks of eight bytes carry 256 wires, two to a byte. Each half of 0x55 is 5, the
  // state shown as "ТРЕВ".
  for (int block = 0; block < 16; ++block) {
    const uint8_t data[8] = {0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55};
    Rig->Panel->DispatchFrame(0x10100000 + uint32_t(block), data, 8);
  }
  Form.tmr100msTimer();
  for (int wire = 0; wire < 256; ++wire) ASSERT_EQ(Form.sgLines->Model().State(wire), "ТРЕВ") << wire;
  EXPECT_EQ(resets, 0);
  EXPECT_LE(changedCells, 256);
  EXPECT_GT(changedCells, 240);  // the default wires already in alarm stay as they are
}

TEST_F(Diagnostics, LampsReportAndPanelNode) {
  // Both faults come at five seconds, which leaves time to check the sound panel and a kept
  // selection before the status changes.
  Start(TPanelVariant::Guard, "5 power main off\n5 siren 1 short\n");
  Run(1500);
  EXPECT_EQ(Form.LampPicture(0), 1);  // mains present
  EXPECT_EQ(Form.tvModules->topLevelItem(0)->text(0), "Тарвик [0]");
  PollModules();
  EXPECT_TRUE(Form.tvModules->topLevelItem(0)->text(0).startsWith("Тарвик ["));
  EXPECT_EQ(TypeNodes(), (QStringList{"QT-1", "QT-2", "QG-1", "QL-2", "QR-2"}));

  Form.tvModules->setCurrentItem(Form.tvModules->topLevelItem(0));
  Form.tmr100msTimer();
  EXPECT_TRUE(Form.stModuleState->text().startsWith("Тарвик: версия 3.12\nМодулей в системе: "));
  EXPECT_EQ(Form.lvModuleState->model()->rowCount(), int(Form.ReportLines.size()));
  EXPECT_EQ(Form.lvModuleState->model()->index(0, 0).data().toString(), "Версия: Тарвик v.3.12");

  // A module node selected, a status message that repeats the same fields keeps it.
  QTreeWidgetItem* keypad = Node("QT-2", "№ 1");
  // The node is used right after this, so a missing one has to stop the test here.
  ASSERT_NE(keypad, nullptr);
  Form.tvModules->setCurrentItem(keypad);
  EXPECT_EQ(Form.SelectedModuleType, 2);
  EXPECT_EQ(Form.SelectedModuleAddress, 1);
  EXPECT_TRUE(Form.stModuleState->text().startsWith("Клавиатура светодиодная №1"));
  Run(1000);
  EXPECT_EQ(Form.tvModules->currentItem(), keypad);
  // Any other change of the status brings the panel node back.
  RunToScenario(5);
  EXPECT_EQ(Form.tvModules->currentItem(), Form.tvModules->topLevelItem(0));
  // Lamp 0 was at picture 1 while mains power was present; the first scenario step takes the power
  // away and changes the picture.
  EXPECT_EQ(Form.LampPicture(0), 4);
  EXPECT_EQ(Form.LampPicture(9), 3);
  EXPECT_EQ(Form.lblTroubleSZU1->text(), "КЗ");
  EXPECT_NE(std::find(Form.ReportLines.begin(), Form.ReportLines.end(), "Основное питание: !Отсутствует"),
            Form.ReportLines.end());

  // A type node stands for no single module, so a prompt takes the place of the report and the old
  // lines must be gone.
  Form.tvModules->setCurrentItem(Node("QT-2"));
  EXPECT_EQ(Form.stModuleState->text(), "Выберите нужный модуль QT-2");
  EXPECT_TRUE(Form.ReportLines.empty());
}

TEST_F(Diagnostics, ModuleLinesAreRebuiltAtMostOnceASecond) {
  Start(TPanelVariant::Guard, "3 module set QT-2 1 errors 50\n");
  PollModules();
  Form.tmr100msTimer();
  Form.tvModules->setCurrentItem(Node("QT-2", "№ 1"));
  // Returns the whole report line that starts with the CAN error label, or an empty string when
  // the report has none.
  const auto errors = [&] {
    for (const std::string& line : Form.ReportLines)
      if (line.rfind("Ошибок CAN: ", 0) == 0) return line;
    return std::string();
  };
  EXPECT_EQ(errors(), "Ошибок CAN: +0");
  const uint64_t before = Tick64();
  RunToScenario(3);
  // The module collection already holds the new count, so if the line still shows the old one, the
  // delay lies in the window and not on the bus.
  ASSERT_EQ(Rig->Panel->Modules.FindModule(2, 1)->CanErrors, 50);
  // Shown again on the first tick a second after the last rebuild, not before.
  std::string shown = errors();
  while (shown == "Ошибок CAN: +0") {
    // Advances by single turns, so the loop stops at the first turn that shows a new line.
    Run(TPanelRig::TurnMs);
    shown = errors();
  }
  EXPECT_EQ(shown, "Ошибок CAN: *50");
  EXPECT_GE(Tick64() - before, 1000u);
  EXPECT_EQ(Form.tvModules->currentItem(), Node("QT-2", "№ 1")) << "the status stayed the same";
}

TEST_F(Diagnostics, TreeListsTypesOneToTwelveOnlyAndKeepsItsNodes) {
  Start(TPanelVariant::Guard);
  PollModules();
  // Byte 0 is the module type and byte 1 its address, and the low half of the frame id repeats
  // both: type 13, address 1 goes with 0D01, and type 12, address 4 with 0C04.
  const uint8_t ql3[8] = {13, 1, 0, 0, 0, 0, 0, 100};
  const uint8_t qx1[8] = {12, 4, 0, 0, 0, 0, 0, 100};
  Rig->Panel->DispatchFrame(0x08510D01, ql3, 8);
  Rig->Panel->DispatchFrame(0x08510C04, qx1, 8);
  EXPECT_FALSE(TypeNodes().contains("QL-3"));
  EXPECT_NE(Node("QX-1", "№ 4"), nullptr);
  // The collection forgets a module, the tree does not; "Обновить" empties both first.
  Rig->Panel->Modules.Clear();
  // Another module report makes the window look at the emptied collection, and the QX-1 node has
  // to stay through that.
  Rig->Panel->DispatchFrame(0x08510D01, ql3, 8);
  EXPECT_NE(Node("QX-1", "№ 4"), nullptr);
  PollModules();
  // The QX-1 report was injected by the test and no simulated module answers for it, so after a
  // new poll it is gone, while QR-2 answers and returns.
  EXPECT_EQ(Node("QX-1"), nullptr);
  EXPECT_NE(Node("QR-2", "№ 1"), nullptr);
}

TEST_F(Diagnostics, ApplyAddressesItemAndItsMasks) {
  Start(TPanelVariant::Guard);
  Run(100);
  // With a configuration present, the missing modules are the one reason left for the menu item to
  // be hidden.
  Rig->Panel->HasConfig = true;
  Form.RebuildTree();
  Form.tvModules->setCurrentItem(Form.tvModules->topLevelItem(0));
  Form.UpdateModuleMenu();
  EXPECT_FALSE(Form.actApplyAddresses->isVisible()) << "only the panel node";
  PollModules();
  const uint8_t far[8] = {2, 35, 0, 0, 0, 0, 0, 100};
  // Type 2 and address 35, which is 23 in hex, give the low half 0223 of the id.
  Rig->Panel->DispatchFrame(0x08510223, far, 8);
  Form.tvModules->setCurrentItem(Form.tvModules->topLevelItem(0));
  Form.UpdateModuleMenu();
  EXPECT_TRUE(Form.actApplyAddresses->isVisible());
  Form.tvModules->setCurrentItem(Node("QT-2"));
  Form.UpdateModuleMenu();
  EXPECT_FALSE(Form.actApplyAddresses->isVisible()) << "a type node";
  Form.tvModules->setCurrentItem(Node("QT-2", "№ 35"));
  Form.UpdateModuleMenu();
  EXPECT_FALSE(Form.actApplyAddresses->isVisible()) << "a module node";
  Rig->Panel->HasConfig = false;
  Form.tvModules->setCurrentItem(Form.tvModules->topLevelItem(0));
  Form.UpdateModuleMenu();
  EXPECT_FALSE(Form.actApplyAddresses->isVisible()) << "no configuration";

  // Every bit is set beforehand, so the zeros expected below show that the action replaces the old
  // masks and does not merely add bits to them.
  Rig->Panel->ModuleMasks.fill(0xFFFFFFFF);
  Form.actApplyAddresses->trigger();
  const auto& masks = Rig->Panel->ModuleMasks;
  EXPECT_EQ(masks[0], 1u);
  EXPECT_EQ(masks[1], 1u);
  EXPECT_EQ(masks[2], 1u | 1u << 2) << "QT-2 №1 and №35 (bit (35 - 1) mod 32)";
  EXPECT_EQ(masks[5], 1u);
  EXPECT_EQ(masks[6], 0u);
  EXPECT_EQ(masks[9], 0u);
}

TEST_F(Diagnostics, RelayOnIsRedWithItsHintAndOnlyTabsAsk) {
  Start(TPanelVariant::Guard, "1 relay 2 on\n");
  RunToScenario(1);
  // Requests may have gone out already, so the test counts from here: opening the relays tab must
  // add exactly one.
  const int before = SentWith(cmdRelayStatesRequest);
  Form.pcStates->setCurrentWidget(Form.tsRelays);
  EXPECT_EQ(SentWith(cmdRelayStatesRequest), before + 1);
  Run(200);
  TStateGridModel& grid = Form.sgRelays->Model();
  EXPECT_EQ(grid.rowCount(), 4);
  EXPECT_EQ(grid.State(1), "ВКЛ");
  EXPECT_EQ(grid.data(grid.index(0, 1), Qt::BackgroundRole).value<QColor>(), QColor(255, 0, 0));
  EXPECT_EQ(grid.Hint(1), "Реле №2\n\nВключено");
  EXPECT_EQ(grid.Hint(0), "Реле №1\n\nОтключено");
  EXPECT_EQ(grid.data(grid.index(0, 0), Qt::BackgroundRole).value<QColor>(), QColor(166, 202, 240));
  // Four rows of 16 cells are 64 relays, so index 63 is the last one.
  EXPECT_EQ(grid.Hint(63), "Реле №64\n\nОтключено");
  // The timer asks for nothing on any tab.
  const size_t sent = Rig->Sent.size();
  // Neither opening these tabs nor 1500 ms of timer turns on each may put a frame on the bus.
  for (QWidget* tab : {Form.tsSystem, Form.tsLines, Form.tsTroubles}) {
    Form.pcStates->setCurrentWidget(tab);
    Run(1500);
  }
  EXPECT_EQ(Rig->Sent.size(), sent);
}

TEST_F(Diagnostics, FirePanelShowsNotificationZonesAndSounders) {
  Start(TPanelVariant::Fire, "1 zone 1 auto-run\n1 sounder 2 on\n");
  EXPECT_TRUE(Form.pcStates->isTabVisible(Form.pcStates->indexOf(Form.tsZones)));
  EXPECT_FALSE(Form.pcStates->isTabVisible(Form.pcStates->indexOf(Form.tsGuardZones)));
  RunToScenario(1);
  Form.pcStates->setCurrentWidget(Form.tsZones);
  // The states come in answer to the requests made when the tab opens, so the replies need some
  // bus time.
  Run(300);
  EXPECT_EQ(Form.sgZones->Model().State(0), "А.РАБ");
  EXPECT_EQ(Form.sgZones->Model().Hint(0), "Зона оповещения №1\n\nРаботает в автоматическом режиме");
  EXPECT_EQ(Form.sgZones->Model().rowCount(), 4);
  EXPECT_EQ(Form.sgSZU->Model().State(1), "ВКЛ");
  EXPECT_EQ(Form.sgSZU->Model().Hint(1), "Выносное СЗО №2\n\nВключено");
  // 256 sounders in four blocks of 64 end at index 255; a value there means that the last block
  // was asked for and answered.
  EXPECT_EQ(Form.sgSZU->Model().State(255), "-") << "the chain walked all four blocks";
}

TEST_F(Diagnostics, TroublesAreReadAndClearedInTheProgramOnly) {
  Start(TPanelVariant::Guard, "1 trouble QT-2 1 code 05 \"Обрыв линии\"\n1 trouble panel code 03 \"Нет 220В\"\n");
  PollModules();
  RunToScenario(1);
  Form.pcStates->setCurrentWidget(Form.tsTroubles);
  Form.btnTroublesRead->click();
  Run(1000);
  QAbstractItemModel& rows = *Form.lvTroubles->model();
  ASSERT_EQ(rows.rowCount(), 2);
  EXPECT_EQ(rows.headerData(0, Qt::Horizontal).toString(), "Модуль");
  // The panel's own trouble comes first, although the scenario names the module's trouble before
  // it.
  EXPECT_EQ(rows.index(0, 0).data().toString(), "ПКП");
  EXPECT_EQ(rows.index(0, 3).data().toString(), "Нет 220В");
  EXPECT_EQ(rows.index(1, 0).data().toString(), "QT-2 №1");
  EXPECT_EQ(rows.index(1, 1).data().toString(), "05");
  EXPECT_EQ(rows.index(1, 2).data().toString(), "0001");
  EXPECT_EQ(rows.index(1, 3).data().toString(), "Обрыв линии");
  const size_t sent = Rig->Sent.size();
  Form.btnTroublesClear->click();
  Run(100);
  EXPECT_EQ(rows.rowCount(), 0);
  // An unchanged count shows that clearing the list sent nothing to the panel, whose own troubles
  // stay.
  EXPECT_EQ(Rig->Sent.size(), sent);
}

TEST_F(Diagnostics, ServiceModeKeypadChannelAndCanLog) {
  Start(TPanelVariant::Guard, "1 display \"ТРЕВОГА ШС 4\" \"ЗОНА 1\"\n");
  EXPECT_FALSE(Form.btnKeyPlus->isVisible());
  EXPECT_FALSE(Form.panFenra->isVisible());
  EXPECT_FALSE(Form.pcStates->isTabVisible(Form.pcStates->indexOf(Form.tsCanLog)));
  RunToScenario(1);
  // Both display lines are padded with blanks to 16 characters: the first text has 12 and gets 4,
  // the second has 6 and gets 10.
  EXPECT_EQ(Form.lblDisplay->text(), "ТРЕВОГА ШС 4    \nЗОНА 1          ");
  // The font asked for: which family the system finds for it is not the program's.
  const QFont display = Form.lblDisplay->font();
  EXPECT_TRUE(display.bold());
  EXPECT_TRUE(display.fixedPitch());
  EXPECT_EQ(display.styleHint(), QFont::Monospace);
  EXPECT_EQ(Form.lblDisplay->palette().color(QPalette::Window), QColor(192, 220, 192));

  // A double click on the bottom panel switches service mode on, which reveals the key buttons,
  // the adapter controls and the log tab that were hidden above.
  QTest::mouseDClick(Form.pnlBottom, Qt::LeftButton, {}, QPoint(5, 5));
  ASSERT_TRUE(Form.ServiceMode());
  EXPECT_TRUE(Form.panFenra->isVisible());
  EXPECT_EQ(Form.pcStates->currentWidget(), Form.tsCanLog);
  ASSERT_NE(Form.CanLog, nullptr);
  EXPECT_EQ(Form.cbFenraChan->count(), 4);
  EXPECT_EQ(Form.cbFenraChan->itemText(3), "Автовыбор (250 сек)");
  Run(1500);
  const size_t received = Form.CanLog->ShownItems().Count();
  EXPECT_GT(received, 0u) << "status messages";

  Form.pcStates->setCurrentWidget(Form.tsSystem);
  ASSERT_TRUE(Form.btnKeyPlus->isVisible());
  Form.btnKeyPlus->click();
  EXPECT_EQ(SentWith(cmdKeypadButton), 1);
  Run(200);
  EXPECT_TRUE(Form.lblDisplay->text().startsWith("ТАРВИК v3.12")) << Form.lblDisplay->text().toStdString();
  EXPECT_TRUE(Form.lblDisplay->text().contains("Шлейфов:"));
  // The id carries more than the command, so it is masked before the comparison with the keypad
  // command.
  bool keySeen = false;
  for (size_t i = 0; i < Form.CanLog->ShownItems().Count(); ++i)
    keySeen |= (Form.CanLog->ShownItems()[i].Id & CanCommandMask) == cmdKeypadButton;
  EXPECT_TRUE(keySeen) << "a sent frame in the log";

  // Hidden, the window's timer does nothing.
  Form.hide();
  Form.btnKeyC->click();
  // Run still delivers frames and calls the timer while the window is hidden, so the old text
  // staying on the label shows that the timer returned without updating it.
  Run(300);
  EXPECT_TRUE(Form.lblDisplay->text().contains("Шлейфов:"));
  Form.show();
  // One timer turn after the window is shown again is enough to bring the display up to date.
  Form.tmr100msTimer();
  EXPECT_EQ(Form.lblDisplay->text(), "ТРЕВОГА ШС 4    \nЗОНА 1          ");
}

TEST_F(Diagnostics, BusyPanelTakesNoRequests) {
  Start(TPanelVariant::Guard);
  // Set by hand to stand for a read in progress, so no real transfer is needed.
  Rig->Panel->Reading = true;
  const size_t sent = Rig->Sent.size();
  Form.pcStates->setCurrentWidget(Form.tsRelays);
  Form.btnModulesRefresh->click();
  Form.btnTroublesRead->click();
  EXPECT_EQ(Rig->Sent.size(), sent);
  // Three actions are refused but two messages appear: the buttons explain themselves, while the
  // change of tab skips its request silently.
  ASSERT_EQ(Dialogs.Messages.size(), 2u);
  EXPECT_TRUE(Dialogs.Messages[0].Text.startsWith("Прибор занят: выполняется чтение данных из прибора."));
  Rig->Panel->Reading = false;
  Form.btnTroublesRead->click();
  // The same click goes through once the flag is down, so it was the flag that held the request
  // back.
  EXPECT_EQ(Rig->Sent.size(), sent + 1);
}

TEST_F(Diagnostics, RebindingMovesTheEvents) {
  Start(TPanelVariant::Guard);
  PollModules();
  // The rig still owns the old panel after the window moves on, so its listener lists can be
  // examined.
  TTarvik& old = *Rig->Panel;
  auto next = std::make_unique<TTarvikFire>();
  Form.AttachPanel(next.get());
  EXPECT_FALSE(old.OnStatus.HasListeners());
  EXPECT_FALSE(old.OnWireState.HasListeners());
  EXPECT_FALSE(old.OnOutputState.HasListeners());
  EXPECT_TRUE(next->OnStatus.HasListeners());
  // The module tree belonged to the old panel, so it is emptied when the window is bound to
  // another one.
  EXPECT_EQ(Form.tvModules->topLevelItemCount(), 0);
  EXPECT_TRUE(Form.pcStates->isTabVisible(Form.pcStates->indexOf(Form.tsZones)));
  // The second panel is local to this test and is destroyed before the fixture's form, so the
  // window has to let go of it here.
  Form.AttachPanel(nullptr);
  EXPECT_FALSE(next->OnStatus.HasListeners());
  EXPECT_EQ(Form.Panel(), nullptr);
}

// The window is one listener among others: the rig, standing for the main window,
// hears the module reports and the frames sent while the window listens to them too,
// and the frames still once the window lets go.
TEST_F(Diagnostics, WindowAndOtherListenersAllHearThePanel) {
  Start(TPanelVariant::Guard);
  PollModules();
  ASSERT_NE(Node("QT-2", "№ 1"), nullptr);
  EXPECT_GT(Rig->ModuleReports, 0);
  EXPECT_FALSE(Rig->SentWith(cmdModulesRequest).empty());
  Form.AttachPanel(nullptr);
  // Counted after the window is detached, so the one additional frame was heard through the rig's
  // own subscription.
  const size_t sent = Rig->Sent.size();
  Rig->Panel->RequestSystemUid();
  EXPECT_EQ(Rig->Sent.size(), sent + 1);
}

}  // namespace
