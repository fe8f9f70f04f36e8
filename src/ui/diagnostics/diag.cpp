#include "ui/diagnostics/diag.h"

#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "adapters/fenra.h"
#include "support/ticks.h"
#include "ui/canlog/canlogframe.h"
#include "ui/main/apptitle.h"
#include "ui/services/dialogservice.h"
#include "ui/diagnostics/diagmodels.h"
#include "ui/diagnostics/stategrid.h"
#include "ui/widgets/reportlist.h"

namespace {

constexpr int ClientWidth = 837, ClientHeight = 525;
constexpr int FontPixels = 13;
constexpr int TimerMs = 100;
constexpr int GuardZoneCount = 256, FireZoneCount = 64, WireCount = 256, SounderCount = 256, RelayCount = 64;
const QColor MoneyGreen(192, 220, 192);

// An index here is at once the lamp's number, its row in the status grid and its place in
// LampNames, so both arrays must keep the same order. CreateStatusGroup also relies on fixed rows:
// 9, 10, 11 and 12 are the faults of СЗУ1, СЗУ2, ШО and УД.
const char* const LampLabels[TDiagForm::LampCount] = {
    "Сеть 220B (ПКП/ИПС):", "Наличие АКБ (ПКП/ИПС):", "Заряд АКБ (ПКП):", "Тревога:", "Внимание:",
    "Пожар:", "Авария:", "СЗУ1:", "СЗУ2:", "Неисправность СЗУ1:", "Неисправность СЗУ2:", "Неисправность ШО:",
    "Неисправность УД:", "Неисправность CAN1:", "Неисправность CAN2:",
};
const char* const LampNames[TDiagForm::LampCount] = {
    "iMainPower", "iBatteryFound", "iBatteryCharge", "iAlarm", "iAttention", "iFire", "iTrouble", "iSZU1",
    "iSZU2", "iTroubleSZU1", "iTroubleSZU2", "iTroubleExtSZU", "iTroubleUD", "iCAN1", "iCAN2",
};
// The position in this list is the mode handed to SetChannelSetting: choosing "Резервный CAN2"
// sends 2.
const char* const ChannelItems[] = {"Автовыбор (5 сек)", "Основной CAN1", "Резервный CAN2", "Автовыбор (250 сек)"};

// The keypad's two lines, one under the other.
QString KeypadText(const TTarvik& panel) {
  QString text = QString::fromStdString(panel.DisplayLines());
  text.replace("\r\n", "\n");
  // With CR LF now a single LF, cutting one character removes a closing line end, which would
  // otherwise show as a third, empty line.
  text.chop(1);
  return text;
}

QPushButton* NewButton(const char* name, const QString& caption, QWidget* parent) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(name);
  button->setAccessibleName(caption);
  return button;
}

QAction* NewAction(const char* name, const QString& caption, QObject* parent) {
  auto* action = new QAction(caption, parent);
  action->setObjectName(name);
  return action;
}

}  // namespace

TDiagForm::TDiagForm(TFenra* adapter, QWidget* parent) : QDialog(parent), Adapter(adapter) {
  setObjectName("DiagForm");
  setWindowTitle("Состояние системы");
  setModal(false);
  QFont tahoma("Tahoma");
  tahoma.setPixelSize(FontPixels);
  setFont(tahoma);
  // The tables take these models in CreateControls, so they must exist before it.
  ReportRows = new TReportModel(ReportLines, this);
  TroubleRows = new TTroublesModel(this);
  CreateControls();
  setFixedSize(ClientWidth, ClientHeight);
  // Lamps and grids get their starting state here, after CreateControls has made them.
  for (int lamp = 0; lamp < LampCount; ++lamp) SetIndicator(lamp, 0);
  sgLines->PrepareStateGrid(WireCount);
  sgSZU->PrepareStateGrid(SounderCount);
  sgRelays->PrepareStateGrid(RelayCount);
  sgZones->PrepareStateGrid(FireZoneCount);
  sgGuardZones->PrepareStateGrid(GuardZoneCount);
  tmr100ms = new QTimer(this);
  tmr100ms->setObjectName("tmr100ms");
  tmr100ms->setInterval(TimerMs);
  connect(tmr100ms, &QTimer::timeout, this, &TDiagForm::tmr100msTimer);
  // The timer runs for the whole life of the window; while the window is hidden, the handler
  // returns at once.
  tmr100ms->start();
}

// The panel object may be gone by now: nothing of it is touched.
TDiagForm::~TDiagForm() = default;

void TDiagForm::CreateControls() {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  pcStates = new QTabWidget(this);
  pcStates->setObjectName("pcStates");
  pcStates->setAccessibleName("Состояние системы");
  // The grids start without a parent; CreateGridTab puts each into its tab, which then owns it.
  sgLines = new TStateGrid("sgLines", sgkWires, true, nullptr);
  sgZones = new TStateGrid("sgZones", sgkZones, false, nullptr);
  sgSZU = new TStateGrid("sgSZU", sgkSounders, false, nullptr);
  sgGuardZones = new TStateGrid("sgGuardZones", sgkWires, true, nullptr);
  sgRelays = new TStateGrid("sgRelays", sgkOutputs, false, nullptr);
  tsSystem = CreateSystemTab();
  tsLines = CreateGridTab("tsLines", {{nullptr, sgLines}});
  tsZones = CreateGridTab("tsZones", {{"Зоны оповещения:", sgZones}, {"Выносные СЗО:", sgSZU}});
  tsGuardZones = CreateGridTab("tsGuardZones", {{nullptr, sgGuardZones}});
  tsRelays = CreateGridTab("tsRelays", {{nullptr, sgRelays}});
  tsTroubles = CreateTroublesTab();
  tsCanLog = new QWidget;
  tsCanLog->setObjectName("tsCanLog");
  // No pointer is kept: the tab owns the layout, and EnterServiceMode finds it again through
  // layout() when it adds the log.
  new QVBoxLayout(tsCanLog);
  pcStates->addTab(tsSystem, "Система");
  pcStates->addTab(tsLines, "Шлейфы");
  pcStates->addTab(tsZones, "Зоны");
  pcStates->addTab(tsGuardZones, "Зоны охраны");
  pcStates->addTab(tsRelays, "Реле");
  pcStates->addTab(tsTroubles, "Неисправности");
  pcStates->addTab(tsCanLog, "CAN");
  pcStates->setTabVisible(pcStates->indexOf(tsCanLog), false);
  pcStates->setCurrentWidget(tsSystem);
  // Connected after the tabs are in place, as adding the first one already changes the current tab
  // and would call pcStatesChange too early.
  connect(pcStates, &QTabWidget::currentChanged, this, &TDiagForm::pcStatesChange);
  layout->addWidget(pcStates, 1);
  layout->addWidget(CreateBottomStrip());
}

QWidget* TDiagForm::CreateSystemTab() {
  auto* tab = new QWidget;
  tab->setObjectName("tsSystem");
  auto* layout = new QHBoxLayout(tab);
  layout->addWidget(CreateStatusGroup());
  layout->addWidget(CreateModulesGroup());
  layout->addWidget(CreateModuleStateGroup(), 1);
  return tab;
}

QWidget* TDiagForm::CreateStatusGroup() {
  auto* group = new QGroupBox(" Состояние системы ");
  group->setObjectName("gbSystemState");
  auto* grid = new QGridLayout(group);
  grid->setVerticalSpacing(2);
  for (int lamp = 0; lamp < LampCount; ++lamp) {
    auto* label = new QLabel(LampLabels[lamp], group);
    auto* image = new QLabel(group);
    image->setObjectName(LampNames[lamp]);
    // The label's closing colon is left out of the name a screen reader speaks.
    image->setAccessibleName(QString(LampLabels[lamp]).chopped(1));
    label->setBuddy(image);
    Lamps[size_t(lamp)].Image = image;
    grid->addWidget(label, lamp, 0);
    grid->addWidget(image, lamp, 1);
  }
  grid->itemAtPosition(11, 0)->widget()->setToolTip("Неисправность шлейфа оповещения или СЗУ на внешнем модуле");
  lblTroubleSZU1 = new QLabel(group);
  lblTroubleSZU2 = new QLabel(group);
  lblTroubleUD = new QLabel(group);
  // These texts stand in column 2, beside the lamps they belong to: both СЗУ faults and the УД
  // fault.
  const std::pair<QLabel*, int> faultLabels[] = {{lblTroubleSZU1, 9}, {lblTroubleSZU2, 10}, {lblTroubleUD, 12}};
  for (const auto& [label, row] : faultLabels) grid->addWidget(label, row, 2);
  lblTroubleSZU1->setObjectName("lblTroubleSZU1");
  lblTroubleSZU2->setObjectName("lblTroubleSZU2");
  lblTroubleUD->setObjectName("lblTroubleUD");
  grid->addWidget(CreateKeypad(), LampCount, 0, 1, 3);
  // The empty row under the keypad takes the spare height, which keeps the lamp rows close
  // together.
  grid->setRowStretch(LampCount + 1, 1);
  return group;
}

// Two lines of 16 characters, fixed-pitch and bold on money green, and the keys
// "C", "+" and "-" that only service mode shows.
QWidget* TDiagForm::CreateKeypad() {
  auto* keypad = new QWidget;
  keypad->setObjectName("panKeypad");
  auto* layout = new QVBoxLayout(keypad);
  layout->setContentsMargins(0, 4, 0, 0);
  lblDisplay = new QLabel(keypad);
  lblDisplay->setObjectName("lblDisplay");
  lblDisplay->setAccessibleName("Дисплей пульта");
  QFont fixed("Courier New");
  fixed.setStyleHint(QFont::Monospace);
  fixed.setFixedPitch(true);
  fixed.setBold(true);
  fixed.setPixelSize(FontPixels + 1);
  lblDisplay->setFont(fixed);
  // Without this the label would not paint the Window colour set below.
  lblDisplay->setAutoFillBackground(true);
  QPalette colours = lblDisplay->palette();
  colours.setColor(QPalette::Window, MoneyGreen);
  colours.setColor(QPalette::WindowText, Qt::black);
  lblDisplay->setPalette(colours);
  lblDisplay->setMargin(4);
  lblDisplay->setTextFormat(Qt::PlainText);
  // Two blank lines of 16 characters give the display its full size before there is panel text to
  // show.
  lblDisplay->setText(QString(16, ' ') + "\n" + QString(16, ' '));
  layout->addWidget(lblDisplay);
  auto* keys = new QHBoxLayout;
  btnKeyC = NewButton("btnKeyC", "C", keypad);
  btnKeyPlus = NewButton("btnKeyPlus", "+", keypad);
  btnKeyMinus = NewButton("btnKeyMinus", "-", keypad);
  // The number beside each key is the code PressKey passes to the panel.
  const std::pair<QPushButton*, uint8_t> codes[] = {{btnKeyC, 1}, {btnKeyPlus, 2}, {btnKeyMinus, 3}};
  for (const auto& [button, code] : codes) {
    button->hide();
    keys->addWidget(button);
    // The code is copied into the handler, since the loop variable is gone by the time of a click.
    connect(button, &QPushButton::clicked, this, [this, code = code] { PressKey(code); });
  }
  layout->addLayout(keys);
  return keypad;
}

QWidget* TDiagForm::CreateModulesGroup() {
  auto* group = new QGroupBox(" Модули ");
  group->setObjectName("gbModules");
  auto* layout = new QVBoxLayout(group);
  tvModules = new QTreeWidget(group);
  tvModules->setObjectName("tvModules");
  tvModules->setAccessibleName("Модули");
  tvModules->setHeaderHidden(true);
  tvModules->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(tvModules, &QTreeWidget::currentItemChanged, this, [this] { tvModulesChange(); });
  connect(tvModules, &QWidget::customContextMenuRequested, this, &TDiagForm::ShowModuleMenu);
  // The menu's expand and collapse actions connect to tvModules, so the tree has to exist first.
  CreateModuleMenu();
  btnModulesRefresh = NewButton("btnModulesRefresh", "Обновить", group);
  btnModulesRefresh->setToolTip("Обновить список модулей");
  connect(btnModulesRefresh, &QPushButton::clicked, this, &TDiagForm::RefreshModules);
  layout->addWidget(tvModules, 1);
  layout->addWidget(btnModulesRefresh);
  // With this width fixed, the module state group takes whatever width is left.
  group->setFixedWidth(220);
  return group;
}

void TDiagForm::CreateModuleMenu() {
  pmModules = new QMenu(this);
  pmModules->setObjectName("pmModules");
  actModulesRefresh = NewAction("actModulesRefresh", "Обновить", this);
  actApplyAddresses = NewAction("actApplyAddresses", "Применить текущее распределение адресов", this);
  actExpand = NewAction("actExpand", "Развернуть", this);
  actCollapse = NewAction("actCollapse", "Свернуть", this);
  actMenuCancel = NewAction("actMenuCancel", "Отмена", this);
  pmModules->addActions({actModulesRefresh, actApplyAddresses});
  pmModules->addSeparator();
  pmModules->addActions({actExpand, actCollapse});
  pmModules->addSeparator();
  pmModules->addAction(actMenuCancel);
  connect(actModulesRefresh, &QAction::triggered, this, &TDiagForm::RefreshModules);
  connect(actApplyAddresses, &QAction::triggered, this, &TDiagForm::ApplyAddresses);
  connect(actExpand, &QAction::triggered, tvModules, &QTreeWidget::expandAll);
  connect(actCollapse, &QAction::triggered, tvModules, &QTreeWidget::collapseAll);
  connect(actMenuCancel, &QAction::triggered, pmModules, &QMenu::close);
}

QWidget* TDiagForm::CreateModuleStateGroup() {
  auto* group = new QGroupBox(" Состояние модуля ");
  group->setObjectName("gbModuleState");
  auto* layout = new QVBoxLayout(group);
  stModuleState = new QLabel(group);
  stModuleState->setObjectName("stModuleState");
  stModuleState->setAccessibleName("Состояние модуля");
  stModuleState->setWordWrap(true);
  // Plain text keeps Qt from reading angle brackets in the state text as markup.
  stModuleState->setTextFormat(Qt::PlainText);
  stModuleState->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  lvModuleState = new QTableView(group);
  lvModuleState->setObjectName("lvModuleState");
  lvModuleState->setAccessibleName("Параметр");
  lvModuleState->setModel(ReportRows);
  SetUpReportList(*lvModuleState, {});
  lvModuleState->horizontalHeader()->hide();
  lvModuleState->setShowGrid(false);
  lvModuleState->setIconSize(QSize(16, 16));
  layout->addWidget(stModuleState);
  layout->addWidget(lvModuleState, 1);
  return group;
}

// Stacks the grids in one tab with equal shares of the height. A caption becomes a label above its
// grid and, without the colon, the grid's accessible name. With nullptr there is no label and the
// name is the tab's own without its first two characters, so "tsLines" gives "Lines".
QWidget* TDiagForm::CreateGridTab(const char* name, std::initializer_list<std::pair<const char*, TStateGrid*>> grids) {
  auto* tab = new QWidget;
  tab->setObjectName(name);
  auto* layout = new QVBoxLayout(tab);
  for (const auto& [caption, grid] : grids) {
    grid->setParent(tab);
    if (caption) {
      auto* label = new QLabel(caption, tab);
      label->setBuddy(grid);
      layout->addWidget(label);
      grid->setAccessibleName(QString(caption).chopped(1));
    } else {
      grid->setAccessibleName(name + 2);
    }
    layout->addWidget(grid, 1);
  }
  return tab;
}

QWidget* TDiagForm::CreateTroublesTab() {
  auto* tab = new QWidget;
  tab->setObjectName("tsTroubles");
  auto* layout = new QVBoxLayout(tab);
  lvTroubles = new QTableView(tab);
  lvTroubles->setObjectName("lvTroubles");
  lvTroubles->setAccessibleName("Неисправности");
  lvTroubles->setModel(TroubleRows);
  SetUpReportList(*lvTroubles, {100, 80, 80});
  lvTroubles->setContextMenuPolicy(Qt::CustomContextMenu);
  pmTroubles = new QMenu(this);
  pmTroubles->setObjectName("pmTroubles");
  actTroublesRead = NewAction("actTroublesRead", "Обновить неисправности", this);
  actTroublesClear = NewAction("actTroublesClear", "Очистить неисправности", this);
  pmTroubles->addActions({actTroublesRead, actTroublesClear});
  connect(lvTroubles, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { pmTroubles->popup(lvTroubles->viewport()->mapToGlobal(at)); });
  connect(actTroublesRead, &QAction::triggered, this, [this] {
    // MayRequest(true) tells the user why nothing is read while the device is busy.
    if (Bound && MayRequest(true)) Bound->RequestTroubles();
  });
  connect(actTroublesClear, &QAction::triggered, this, [this] {
    // This empties the list held in the panel object without asking MayRequest, so a busy device
    // does not prevent it. Sync follows at once instead of waiting for the timer.
    if (Bound) Bound->Troubles.Clear();
    TroubleRows->Sync();
  });
  auto* buttons = new QHBoxLayout;
  btnTroublesRead = NewButton("btnTroublesRead", "Прочитать неисправности", tab);
  btnTroublesClear = NewButton("btnTroublesClear", "Очистить неисправности", tab);
  // The buttons fire the menu's actions, so both ways run the same checks.
  connect(btnTroublesRead, &QPushButton::clicked, actTroublesRead, &QAction::trigger);
  connect(btnTroublesClear, &QPushButton::clicked, actTroublesClear, &QAction::trigger);
  buttons->addWidget(btnTroublesRead);
  buttons->addWidget(btnTroublesClear);
  buttons->addStretch(1);
  layout->addWidget(lvTroubles, 1);
  layout->addLayout(buttons);
  return tab;
}

// A double click on the strip (outside its controls) enters service mode.
QWidget* TDiagForm::CreateBottomStrip() {
  pnlBottom = new QWidget(this);
  pnlBottom->setObjectName("pnlBottom");
  pnlBottom->installEventFilter(this);
  auto* layout = new QHBoxLayout(pnlBottom);
  layout->setContentsMargins(4, 2, 4, 2);
  panFenra = new QWidget(pnlBottom);
  panFenra->setObjectName("panFenra");
  auto* channel = new QHBoxLayout(panFenra);
  channel->setContentsMargins(0, 0, 0, 0);
  auto* label = new QLabel("Канал Фенра:", panFenra);
  cbFenraChan = new QComboBox(panFenra);
  cbFenraChan->setObjectName("cbFenraChan");
  cbFenraChan->setAccessibleName("Канал Фенра");
  label->setBuddy(cbFenraChan);
  for (const char* item : ChannelItems) cbFenraChan->addItem(item);
  // The activated signal comes from the user's choice, not from setCurrentIndex, so setting the
  // box from code does not send a mode to the adapter. Without an adapter the choice has no
  // effect.
  connect(cbFenraChan, &QComboBox::activated, this, [this](int mode) {
    if (Adapter) Adapter->SetChannelSetting(mode);
  });
  channel->addWidget(label);
  channel->addWidget(cbFenraChan);
  panFenra->hide();
  btnClose = NewButton("btnClose", "Закрыть", pnlBottom);
  connect(btnClose, &QPushButton::clicked, this, &QDialog::close);
  layout->addWidget(panFenra);
  layout->addStretch(1);
  layout->addWidget(btnClose);
  return pnlBottom;
}

bool TDiagForm::eventFilter(QObject* watched, QEvent* event) {
  if (watched == pnlBottom && event->type() == QEvent::MouseButtonDblClick) {
    EnterServiceMode();
    // Returning true ends the handling of the double click here; other events go on to QDialog.
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

void TDiagForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Each show centres the window again on the free area of its screen. With 1920 x 1040 free from
  // 0,0 the centres are 959,519 and 418,262, so the window moves to 541,257.
  if (const QScreen* screen = this->screen()) move(screen->availableGeometry().center() - rect().center());
}

void TDiagForm::EnterServiceMode() {
  panFenra->show();
  const int tab = pcStates->indexOf(tsCanLog);
  pcStates->setTabVisible(tab, true);
  if (!CanLog) {
    CanLog = new TFrameCANLog(tsCanLog);
    tsCanLog->layout()->setContentsMargins(0, 0, 0, 0);
    tsCanLog->layout()->addWidget(CanLog);
  }
  pcStates->setCurrentIndex(tab);
  for (QPushButton* key : {btnKeyC, btnKeyPlus, btnKeyMinus}) key->show();
  InServiceMode = true;
  ShowAdapterChannel();
}

void TDiagForm::AddCanFrame(const TCanFrame& frame, TCanDirection direction) {
  if (CanLog) CanLog->AddFrame(frame, direction);
}

// True when nothing stands in the way of a request, which includes having no panel at all, so
// callers test Bound as well. The flag chooses between a warning to the user and a silent refusal.
bool TDiagForm::MayRequest(bool tell) {
  if (!Bound || !Bound->DeviceBusy()) return true;
  if (tell)
    Dialogs().Message(this, TMessageKind::Warning, ApplicationTitle, QString::fromStdString(Bound->DeviceBusyMessage()));
  return false;
}

void TDiagForm::PressKey(uint8_t code) {
  if (Bound && MayRequest(true)) Bound->PressKeypadKey(code);
}

// Only "Реле" and "Зоны" ask the panel for anything.
void TDiagForm::pcStatesChange() {
  // A busy device is passed over silently here, so changing tabs never brings up a warning. The
  // request is not repeated later by itself; opening the tab again sends it.
  if (!Bound || !MayRequest(false)) return;
  QWidget* tab = pcStates->currentWidget();
  if (tab == tsRelays) Bound->RequestRelayStates();
  if (tab == tsZones) Bound->RequestZoneStates();
}

QString TDiagForm::HelpKeyword() const {
  const QWidget* tab = pcStates->currentWidget();
  if (tab == tsLines) return "ConfigTarvik_DiagLines";
  if (tab == tsZones || tab == tsGuardZones) return "ConfigTarvik_DiagZones";
  if (tab == tsRelays) return "ConfigTarvik_DiagRelays";
  return "ConfigTarvik_DiagSystem";
}

void TDiagForm::tmr100msTimer() {
  if (!isVisible()) return;
  // The adapter's channel changes with its state replies and the connection's settings.
  if (InServiceMode) ShowAdapterChannel();
  QWidget* tab = pcStates->currentWidget();
  if (tab == tsSystem) {
    const uint64_t now = Tick64();
    if (LastModuleRefresh == 0 || ElapsedMs(LastModuleRefresh, now) >= 1000) {
      LastModuleRefresh = now;
      ShowModuleState();
    }
    if (Bound) {
      const QString display = KeypadText(*Bound);
      if (lblDisplay->text() != display) lblDisplay->setText(display);
    }
    ReportRows->Sync();
  } else if (tab == tsTroubles) {
    TroubleRows->Sync();
  } else if (tab == tsCanLog && CanLog) {
    CanLog->RefreshView();
  }
}
