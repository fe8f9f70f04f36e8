/*
 * Runs firmware updates of the panel's modules: the user picks a target in the tree and a file,
 * and the updater does the transfer. A timer calls RefreshWindow, which polls the modules and the
 * updater and copies their state into the controls, so the update advances by its ticks and not by
 * the buttons. CAN frames reach the updater through HandleFrame, and its log lines come back
 * through OnLog. A start outside programming mode first asks for the master key; once the key is
 * taken, the start is held until the panel is in that mode. AttachPanel has to come first, as
 * starting and refreshing do nothing without a panel.
 */
#include "ui/firmware/fwupdform.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QShowEvent>
#include <QStandardPaths>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QFileInfo>

#include "model/tarvik.h"
#include "ui/services/dialogservice.h"
#include "ui/services/windowplace.h"

namespace {

constexpr int RefreshIntervalMs = 100;
// The tree covers types 1 up to this one. The type also indexes GeneralModuleTable, so raising it
// needs a table entry for the new type.
constexpr int LastModuleType = 13;
// Stands in the place of a module number when a whole type is selected.
constexpr int AllOfType = 255;
const QString PanelNodeText = "ПКП";
const QString FirmwareFilter = "Файлы прошивок (*.enc)";
const QString CloseWhileUpdating =
    "Обновление микропрограммы ещё выполняется и продолжится после закрытия окна.\rЗакрыть окно?";
constexpr int FullProgress = 100;

QString Text(const std::string& utf8) { return QString::fromStdString(utf8); }

// A version byte v shows as v div 100 "." v mod 100: 112 is 1.12.
QString VersionByteText(int version) { return QString("%1.%2").arg(version / 100).arg(version % 100); }

// The program's texts break their lines with CR LF or CR; a label breaks them at LF.
QString Shown(const QString& text) { return MessageBoxText(text); }

QLabel* NewLabel(const char* name, const QString& accessible, QWidget* parent) {
  auto* label = new QLabel(parent);
  label->setObjectName(name);
  label->setAccessibleName(accessible);
  label->setWordWrap(true);
  label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  return label;
}

// Enter in the tree or the log presses no button: none of them is to be run by chance.
QPushButton* NewButton(const char* name, const QString& caption, QWidget* parent) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(name);
  button->setAccessibleName(caption);
  button->setAutoDefault(false);
  return button;
}

// The refusal's text without the mark that makes it a message box.
QString MasterKeyPrompt() { return Text(TTarvikFwUpdater::NeedMasterKey + 1); }

}  // namespace

TFormFwUpd::TFormFwUpd(QWidget* parent) : QDialog(parent) {
  setObjectName("FormFwUpd");
  setWindowTitle("Обновление микропрограммы");
  QFont font("Tahoma");
  font.setPixelSize(13);
  setFont(font);
  resize(870, 461);
  BuildControls();
  Folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  tmr100ms = new QTimer(this);
  tmr100ms->setObjectName("tmr100ms");
  tmr100ms->setInterval(RefreshIntervalMs);
  connect(tmr100ms, &QTimer::timeout, this, &TFormFwUpd::RefreshWindow);
  // Started with the form and not with its showing, and nothing here stops it. An update therefore
  // goes on after the window is closed, for as long as the form object exists.
  tmr100ms->start();
}

void TFormFwUpd::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_F1 && OnHelp) {
    OnHelp();
    return;
  }
  QDialog::keyPressEvent(event);
}

// Every showing (not the desktop's restore of a minimised window) opens it over the main window.
void TFormFwUpd::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // The parent may be a widget inside the main window, so its top-level window is what the form is
  // centred on.
  if (!event->spontaneous() && parentWidget()) CentreOn(*this, *parentWidget()->window());
}

// Esc, the title bar's close button and btnClose all end up here, so each of them asks while an
// update runs. Agreeing just closes the window; the updater is not aborted.
void TFormFwUpd::reject() {
  if (Updater.Active && Dialogs().Ask(this, TQuestion::YesNo, windowTitle(), CloseWhileUpdating) != TAnswer::Yes)
    return;
  QDialog::reject();
}

void TFormFwUpd::BuildControls() {
  grpModules = new QGroupBox("Модули", this);
  grpModules->setObjectName("grpModules");
  tvModules = new QTreeWidget(grpModules);
  tvModules->setObjectName("tvModules");
  tvModules->setAccessibleName("Модули");
  tvModules->setHeaderHidden(true);
  // Also reports that the current item has gone, so the selection fields follow when the tree
  // changes.
  connect(tvModules, &QTreeWidget::currentItemChanged, this, [this] { tvModulesChange(); });
  btnModulesRefresh = NewButton("btnModulesRefresh", "Обновить", grpModules);
  btnModulesRefresh->setToolTip("Очищает список модулей и выполняет опрос всех типов модулей.");
  auto* modulesLayout = new QVBoxLayout(grpModules);
  modulesLayout->addWidget(tvModules, 1);
  modulesLayout->addWidget(btnModulesRefresh);
  grpModules->setFixedWidth(260);

  btnOpenFile = NewButton("btnOpenFile", "Выбрать файл", this);
  btnStart = NewButton("btnStart", "Старт обновления", this);
  // RefreshWindow enables it once the selected module fits the loaded file.
  btnStart->setEnabled(false);
  btnAbort = NewButton("btnAbort", "Прервать", this);
  btnAbort->setEnabled(false);
  grpFwFileInfo = new QGroupBox("Информация о файле обновления", this);
  grpFwFileInfo->setObjectName("grpFwFileInfo");
  lbFwInfo = NewLabel("lbFwInfo", "Информация о файле обновления", grpFwFileInfo);
  (new QVBoxLayout(grpFwFileInfo))->addWidget(lbFwInfo);
  lbModuleInfo = NewLabel("lbModuleInfo", "Модуль", this);
  lbStateText = NewLabel("lbStateText", "Состояние обновления", this);
  ProgressBar = new QProgressBar(this);
  ProgressBar->setObjectName("ProgressBar");
  ProgressBar->setAccessibleName("Ход обновления");
  ProgressBar->setRange(0, 100);
  ProgressBar->hide();
  memoFwUpdLog = new QPlainTextEdit(this);
  memoFwUpdLog->setObjectName("memoFwUpdLog");
  memoFwUpdLog->setAccessibleName("Журнал обновления");
  memoFwUpdLog->setReadOnly(true);
  btnClose = NewButton("btnClose", "Закрыть", this);

  auto* buttons = new QHBoxLayout;
  for (QPushButton* button : {btnOpenFile, btnStart, btnAbort}) buttons->addWidget(button);
  buttons->addStretch(1);
  auto* infoRow = new QHBoxLayout;
  infoRow->addWidget(grpFwFileInfo, 1);
  infoRow->addWidget(lbModuleInfo, 1);
  auto* right = new QVBoxLayout;
  right->addLayout(buttons);
  right->addLayout(infoRow);
  right->addWidget(lbStateText);
  right->addWidget(ProgressBar);
  right->addWidget(memoFwUpdLog, 1);
  right->addWidget(btnClose, 0, Qt::AlignRight);
  auto* layout = new QHBoxLayout(this);
  layout->addWidget(grpModules);
  layout->addLayout(right, 1);

  connect(btnModulesRefresh, &QPushButton::clicked, this, &TFormFwUpd::btnModulesRefreshClick);
  connect(btnOpenFile, &QPushButton::clicked, this, &TFormFwUpd::btnOpenFileClick);
  connect(btnStart, &QPushButton::clicked, this, &TFormFwUpd::btnStartClick);
  connect(btnAbort, &QPushButton::clicked, this, &TFormFwUpd::btnAbortClick);
  // Connected to reject and not to a plain close, which keeps the question about a running update
  // in the path.
  connect(btnClose, &QPushButton::clicked, this, &TFormFwUpd::reject);
}

void TFormFwUpd::AttachPanel(TTarvik* panel) {
  Panel = panel;
  // Modules points into the panel object, so the two pointers change together. A panel has to be
  // detached with nullptr before it is destroyed, because the timer goes on using both.
  Modules = panel ? &panel->Modules : nullptr;
  Updater.AttachPanel(panel);
  // The handler captures this form, and Shown turns the CR line breaks of a log line into ones the
  // text box displays.
  if (panel) Updater.OnLog = [this](const std::string& line) { AppendLog(Shown(Text(line))); };
}

void TFormFwUpd::AppendLog(const QString& text) { memoFwUpdLog->appendPlainText(text); }

void TFormFwUpd::HandleFrame(const TCanFrame& frame) { Updater.HandleFrame(frame.Id, frame.Data.data(), frame.Len); }

QTreeWidgetItem* TFormFwUpd::TypeNode(int type) {
  // Looks for the type's existing node first, so repeated rebuilds add modules under one node per
  // type. The panel's node is ruled out by its text.
  for (int i = 0; i < tvModules->topLevelItemCount(); ++i) {
    QTreeWidgetItem* node = tvModules->topLevelItem(i);
    if (node->data(0, NodeTypeRole).toInt() == type && node->text(0) != PanelNodeText) return node;
  }
  auto* node = new QTreeWidgetItem(tvModules, {Text(GeneralModuleTable()[size_t(type)].Name)});
  node->setData(0, NodeTypeRole, type);
  node->setData(0, NodeNumberRole, AllOfType);
  return node;
}

// Nodes are only added here; "Обновить" is what empties the tree.
void TFormFwUpd::RebuildModuleTree() {
  if (!Modules || !Panel) return;
  // Repainting is held back while nodes are added. Nothing returns before it is switched on again
  // at the end, and an early exit added in between would leave the tree frozen.
  tvModules->setUpdatesEnabled(false);
  const QTreeWidgetItem* first = tvModules->topLevelItem(0);
  // A major version of 0 means that no status has been reported yet. The panel's node is kept at
  // row 0, so looking at the first node is enough to tell whether it is there.
  if (Panel->Status.FirmwareMajor != 0 && (!first || first->text(0) != PanelNodeText)) {
    auto* node = new QTreeWidgetItem({PanelNodeText});
    node->setData(0, NodeTypeRole, 0);
    node->setData(0, NodeNumberRole, 0);
    tvModules->insertTopLevelItem(0, node);
  }
  // Going by type puts the type nodes made in one pass in ascending order. A type first seen in a
  // later pass is appended: type 2 found after type 5 stands below it.
  for (int type = 1; type <= LastModuleType; ++type) {
    for (int i = 0; i < Modules->Count(); ++i) {
      const TTarvikModule* module = Modules->Items(i);
      if (module->Type != type) continue;
      QTreeWidgetItem* parent = TypeNode(type);
      bool known = false;
      // A module is known by its address under its type node, so one that reports again gets no
      // second node.
      for (int c = 0; c < parent->childCount() && !known; ++c)
        known = parent->child(c)->data(0, NodeNumberRole).toInt() == module->Address;
      if (known) continue;
      auto* node = new QTreeWidgetItem(parent, {QString("№ %1").arg(module->Address)});
      node->setData(0, NodeTypeRole, type);
      node->setData(0, NodeNumberRole, module->Address);
    }
  }
  tvModules->expandAll();
  tvModules->setUpdatesEnabled(true);
}

void TFormFwUpd::tvModulesChange() {
  // Cleared first, so that every early return leaves no module selected.
  SelectedType = 0;
  SelectedNumber = 0;
  const QTreeWidgetItem* node = tvModules->currentItem();
  if (!Modules || !node) return;
  const int type = node->data(0, NodeTypeRole).toInt(), number = node->data(0, NodeNumberRole).toInt();
  if (node->parent()) {
    // Looked up again because the module may have left the list while its node is still in the
    // tree; the selection then stays at 0.
    if (const TTarvikModule* module = Modules->FindModule(type, number)) {
      SelectedType = module->Type;
      SelectedNumber = module->Address;
    }
    return;
  }
  // A top-level node selects the whole type: the node of type 4 gives type 4 and number 255.
  SelectedType = type;
  SelectedNumber = AllOfType;
}

void TFormFwUpd::btnModulesRefreshClick() {
  if (!Panel) return;
  Modules->Clear();
  tvModules->clear();
  // With both marks at zero, the first module that answers counts as a change and starts a rebuild
  // in RefreshWindow. The list and the tree are emptied before the poll, so its answers land in
  // clean ones.
  LastModuleTime = 0;
  LastModuleCount = 0;
  Panel->PollModules();
  Panel->ResetStatus();
}

void TFormFwUpd::btnOpenFileClick() {
  TFileDialogRequest request;
  request.Title = "Выберите файл прошивки";
  request.Folder = Folder;
  request.Filters = {FirmwareFilter};
  request.DefaultSuffix = "enc";
  const QString path = Dialogs().OpenFileName(this, request);
  if (path.isEmpty()) return;
  // Remembered before loading, so the next dialog opens in this folder even when the file is
  // refused.
  Folder = QFileInfo(path).absolutePath();
  if (Updater.LoadFirmware(path.toStdString())) {
    lbFwInfo->setText(Shown(Text(Updater.FwFile->InfoText())));
    AppendLog("Выбран файл: " + QFileInfo(path).absoluteFilePath());
    return;
  }
  lbFwInfo->clear();
  AppendLog(Text(Updater.FwFile->ErrorText));
  // Every failed load is logged, but just an unreadable file also opens a message box.
  if (Updater.FwFile->LoadStatus == TFwLoadStatus::Unreadable)
    Dialogs().Message(this, TMessageKind::Error, windowTitle(), Text(Updater.FwFile->ErrorText));
}

void TFormFwUpd::btnStartClick() {
  if (!Panel) return;
  // In programming mode, or with no handler for the key, the start goes straight to the updater.
  if (!Updater.InProgrammingMode() && OnMasterKeyNeeded) {
    AskForMasterKey();
    return;
  }
  StartSelected();
}

void TFormFwUpd::StartSelected() {
  KeyAsked = false;
  // Uses the selection of this moment. For a held start it is the one made before the hold, since
  // the tree is locked during it.
  Updater.StartUpdate(Panel, SelectedType, SelectedNumber);
  UpdateTreeState();
}

// The prompt stays in the state line until an update is started, so a cancelled or
// refused key still says what the start is waiting for.
void TFormFwUpd::AskForMasterKey() {
  KeyAsked = true;
  lbStateText->setText(MasterKeyPrompt());
  AppendLog(MasterKeyPrompt());
  // Called last because the handler may lead to MasterKeyTaken before it returns. Setting KeyAsked
  // after that would bring the prompt back over a start already under way.
  OnMasterKeyNeeded();
}

void TFormFwUpd::MasterKeyTaken() {
  KeyAsked = false;
  StartHeld = true;
  // Tried at once in case the panel is already in programming mode; otherwise RefreshWindow
  // repeats the try on each tick.
  StartHeldUpdate();
  UpdateTreeState();
}

// The panel answers the key before its next status shows programming mode.
void TFormFwUpd::StartHeldUpdate() {
  if (!StartHeld || !Panel) return;
  if (Updater.InProgrammingMode()) {
    // The hold ends before the start, so the next tick does not start the update a second time and
    // the tree's lock depends on the updater alone.
    StartHeld = false;
    StartSelected();
  } else if (!Panel->MasterAccess) {
    StartHeld = false;
  }
}

// Locked during an update and during a held start, so the target cannot change under either.
void TFormFwUpd::UpdateTreeState() { tvModules->setEnabled(!Updater.Active && !StartHeld); }

// The updater shows no progress once it is done; a finished update shows it full until
// the next start.
void TFormFwUpd::ShowProgress() {
  const bool done = !Updater.Active && Updater.StateText == TTarvikFwUpdater::StateDone;
  // A progress of 40 shows 40; a negative one shows 100 after a finished update and otherwise
  // becomes -1, which hides the bar.
  const int progress = Updater.Progress >= 0 ? Updater.Progress : done ? FullProgress : -1;
  ProgressBar->setVisible(progress >= 0);
  if (progress >= 0) ProgressBar->setValue(progress);
}

void TFormFwUpd::btnAbortClick() { Updater.Abort(); }

QString TFormFwUpd::ModuleText(const TTarvikModule& module, bool& startEnabled) const {
  // The loaded file has to be for this module's type; a mismatch replaces the module's details and
  // blocks the start.
  if (Updater.FileModuleType() != module.Type) {
    startEnabled = false;
    return "Модуль не соответствует файлу!\r\n";
  }
  // An update is not started again over one that runs: "Прервать" comes first.
  startEnabled = !Updater.Active;
  if (!module.LoaderMode) return "Модуль в обычном режиме\r\nВерсия модуля: " + VersionByteText(module.Version) + "\r\n";
  // Bit 0 of Extra is the checksum's result and bit 1 the signature's: the value 1 shows "ОК" for
  // the checksum and "FAIL" for the signature.
  return "Версия загрузчика: " + VersionByteText(module.LoaderData) + "\r\nВерсия модуля: " +
         VersionByteText(module.Version) + "\r\nКонтрольная сумма: " + (module.Extra & 1 ? "ОК" : "FAIL") +
         "\r\nПодпись программы: " + (module.Extra & 2 ? "ОК" : "FAIL") + "\r\n";
}

void TFormFwUpd::RefreshWindow() {
  btnAbort->setEnabled(Updater.Active);
  if (!Panel) return;
  QString moduleText;
  if (const TTarvikModule* module = Modules->FindModule(SelectedType, SelectedNumber)) {
    bool startEnabled = false;
    moduleText = ModuleText(*module, startEnabled);
    if (btnStart->isEnabled() != startEnabled) btnStart->setEnabled(startEnabled);
  }
  // The label holds the converted text, so the comparison converts too. A plain comparison would
  // differ on every tick, and setting the text again would drop what the user has selected in the
  // label.
  if (lbModuleInfo->text() != Shown(moduleText)) lbModuleInfo->setText(Shown(moduleText));
  const QString state = KeyAsked ? MasterKeyPrompt() : Shown(Text(Updater.StateText));
  if (lbStateText->text() != state) lbStateText->setText(state);
  ShowProgress();
  // Starts from the last time seen, so latest exceeds it only when some module has reported since
  // the last rebuild.
  TDateTime latest = LastModuleTime;
  for (int i = 0; i < Modules->Count(); ++i) latest = std::max(latest, Modules->Items(i)->UpdateTime);
  // The panel node also comes back once the panel reports its status after "Обновить";
  // and a module that came within the clock's resolution of the last one is not missed.
  const QTreeWidgetItem* first = tvModules->topLevelItem(0);
  const bool panelNodeDue = Panel->Status.FirmwareMajor != 0 && (!first || first->text(0) != PanelNodeText);
  if (latest > LastModuleTime || panelNodeDue || Modules->Count() != LastModuleCount) {
    LastModuleTime = latest;
    LastModuleCount = Modules->Count();
    RebuildModuleTree();
  }
  Panel->PollModulesStep();
  // Comes before Poll, so an update released from its hold is polled in the same tick.
  StartHeldUpdate();
  Updater.Poll();
  // Set again because the held start or the poll may have changed Active since the top of the
  // method.
  btnAbort->setEnabled(Updater.Active);
  UpdateTreeState();
  // The updater would wait for silent modules without end; the window does not.
  if (Updater.GiveUpIfStalled()) {
    // Switched off before the message appears, so the button does not wait for the next tick
    // behind it.
    btnAbort->setEnabled(false);
    Dialogs().Message(this, TMessageKind::Warning, windowTitle(), Shown(Text(Updater.StateText)));
  }
}
