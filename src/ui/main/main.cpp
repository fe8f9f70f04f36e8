#include "ui/main/main.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QSplitter>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QStatusTipEvent>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "adapters/keyro.h"
#include "logger/logger.h"
#include "ui/diagnostics/diag.h"
#include "ui/dialogs/about.h"
#include "ui/dialogs/compareform.h"
#include "ui/main/apptitle.h"
#include "ui/widgets/changeslabel.h"
#include "ui/widgets/elidedlabel.h"
#include "ui/dialogs/dt.h"
#include "ui/dialogs/enterkey.h"
#include "ui/dialogs/helpform.h"
#include "ui/dialogs/lineselection.h"
#include "ui/dialogs/progress.h"
#include "ui/dialogs/selection.h"
#include "ui/firmware/fwupdform.h"
#include "ui/services/accessibility.h"
#include "ui/services/settings.h"
#include "ui/main/startup.h"

namespace {

constexpr int PropertyAreaHeight = 337;
constexpr int TreeWidth = 184;
constexpr int TreeIndent = 19;
constexpr int DetailsStripHeight = 26;
constexpr int KeyReaderBaudRate = 230400;

// The line under the key field in simulated mode: the simulated panel's МАСТЕР key,
// without the zeros the panel pads it with (typing them or not gives the same key).
QString SimulatedKeyHint(const std::function<std::string()>& masterKey) {
  // Without a source, or with nothing left after the zeros are cut, there is no hint; "1234500" is
  // shown as "12345".
  if (!masterKey) return {};
  QString key = QString::fromStdString(masterKey());
  while (key.endsWith('0')) key.chop(1);
  return key.isEmpty() ? QString() : "Имитация прибора: ключ МАСТЕР " + key;
}

QWidget* NewPanel(const char* name, QWidget* parent) {
  auto* panel = new QWidget(parent);
  panel->setObjectName(name);
  return panel;
}

}  // namespace

TMainForm::TMainForm(TFtBackend& backend, QWidget* parent) : QMainWindow(parent) {
  setObjectName("MainForm");
  DocumentsFolder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  CreateLoggers();
  HelpFolder = FindHelpFolder();
  CreateAdapters(backend);
  CreateActions();
  CreateMenus();
  CreateToolBar();
  CreateMainPanel();
  CreateStatusBar();
  lblChanges = new TChangesLabel(this);
  SetInitialState();
  ConnectActions();
  CreateEditSteps();
  ConnectDeviceActions();
  SetTitle(ApplicationTitle);
  resize(1024, 720);
  RestoreLayout();
  qApp->installEventFilter(this);
}

TMainForm::~TMainForm() {
  if (qApp) qApp->removeEventFilter(this);
  SetWaitCursor(false);
  Adapter->FrameQueue.SetOnPushed(nullptr);
  if (FormFwUpd) FormFwUpd->AttachPanel(nullptr);
  // The adapter's thread ends before the panel object it may still feed goes away.
  Adapter->Close();
  KeyReader->Close();
  if (FormDiag) FormDiag->AttachPanel(nullptr);
  Panel.reset();
  Adapter.reset();
}

void TMainForm::CreateWindows() {
  FormModuleSelection = new TFormModuleSelection(this);
  FormLineSelection = new TWireSelectionForm(this);
  FormDateTime = new TDateTimeForm(this);
  FormDateTime->OnHelp = [this](TDateTimeForm&) { actHelp->trigger(); };
  FormProgress = new TProgressForm(this);
  CreateJournalWindow();
  CreateDiagnosticsWindow();
  // The about box's link leads to the introduction page of the help.
  const QString introduction = HelpFolder.isEmpty() ? QString() : HelpFolder + "/ConfigTarvik_Introduction.htm";
  AboutBox = new TAboutForm(introduction.isEmpty() ? QUrl() : QUrl::fromLocalFile(introduction), this);
  AboutBox->OnHelp = [this](TAboutForm&) { actHelp->trigger(); };
  FormEnterKey = new TEnterKeyForm(this);
  FormEnterKey->HintSource = [this] { return SimulatedKeyHint(SimulatedMasterKey); };
  FormHelp = new THelpForm(this);
  FormCompare = new TCompareForm(this);
  CreateFrames();
  for (QWidget* window : std::initializer_list<QWidget*>{this, FormModuleSelection, FormLineSelection, FormDateTime,
                                                          FormProgress, AboutBox, FormEnterKey, FormHelp, FormCompare})
    MakeAccessible(*window);
  FormFwUpd = new TFormFwUpd(this);
  FormFwUpd->AttachPanel(Panel.get());
  FormFwUpd->OnHelp = [this] { actHelp->trigger(); };
  FormFwUpd->OnMasterKeyNeeded = [this] { RunAuthorised(TPendingOperation::FirmwareUpdate); };
  MakeAccessible(*FormFwUpd);
  UpdaterSink = [this](const TCanFrame& frame) { FormFwUpd->HandleFrame(frame); };
}

void TMainForm::CreateLoggers() {
  TDLogger& log = AppLogger();
  log.SetFileName((LogFolder() + "conf.log").toStdString());
  // Whatever logger.ini said: nothing is written until "Запись журнала" is switched on.
  log.SetWrapCount(0);
  log.SetLogLevel(0);
}

void TMainForm::CreateAdapters(TFtBackend& backend) {
  Adapter = std::make_unique<TFenra>(backend, LogFolder().toStdString());
  KeyReader = std::make_unique<TKeyro>(backend);
  KeyReader->Port.SetBaudRate(KeyReaderBaudRate);
  // Tasks the port hands over are queued to the window's thread and run from its event loop, not
  // in the caller's thread.
  KeyReader->Port.MainThread = [this](std::function<void()> task) {
    QMetaObject::invokeMethod(this, std::move(task), Qt::QueuedConnection);
  };
  KeyReader->OnReaderStatus = [](TKeyro&, const std::string&, int) {};
  // The message number becomes the type of a posted event, which event() compares with
  // KeyroDataMessage. postEvent may be called from any thread and takes ownership of the QEvent.
  KeyReader->NotifyWindow = [this](uint32_t message) {
    QCoreApplication::postEvent(this, new QEvent(QEvent::Type(message)));
  };
  // The adapter's log is switched on by a file of this name in the working directory, tested once
  // during construction.
  if (QFileInfo::exists(QDir::current().filePath("DEBUG_Fenra")))
    Adapter->SetLogEnabled(true);
  else
    Adapter->Logger.SetFileBase("");
}

void TMainForm::CreateMainPanel() {
  auto* central = new QWidget(this);
  auto* layout = new QVBoxLayout(central);
  layout->setContentsMargins(0, 0, 0, 0);
  pnlMain = NewPanel("pnlMain", central);
  layout->addWidget(pnlMain);
  auto* mainLayout = new QVBoxLayout(pnlMain);
  mainLayout->setContentsMargins(0, 0, 0, 0);
  splMiddle = new QSplitter(Qt::Vertical, pnlMain);
  splMiddle->setObjectName("splMiddle");
  splMiddle->setChildrenCollapsible(false);
  splMiddle->addWidget(CreatePropertyArea());
  splMiddle->addWidget(CreateItemsArea());
  // Extra height goes to the items area at index 1.
  splMiddle->setStretchFactor(1, 1);
  splMiddle->setSizes({PropertyAreaHeight, 400});
  mainLayout->addWidget(splMiddle);
  pnlMain->hide();
  setCentralWidget(central);
}

QWidget* TMainForm::CreatePropertyArea() {
  // Made without a parent; the splitter takes ownership when CreateMainPanel adds it.
  pnlProperties = NewPanel("pnlProperties", nullptr);
  auto* layout = new QHBoxLayout(pnlProperties);
  layout->setContentsMargins(0, 0, 0, 0);
  splLeft = new QSplitter(Qt::Horizontal, pnlProperties);
  splLeft->setObjectName("splLeft");
  splLeft->setChildrenCollapsible(false);
  tvConfig = new QTreeWidget(splLeft);
  tvConfig->setObjectName("tvConfig");
  tvConfig->setAccessibleName("Конфигурация");
  tvConfig->setHeaderHidden(true);
  tvConfig->setIndentation(TreeIndent);
  tvConfig->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // The inactive selection gets the active colours, so the chosen node stays just as visible while
  // another window is active.
  QPalette colours = tvConfig->palette();
  for (auto role : {QPalette::Highlight, QPalette::HighlightedText})
    colours.setColor(QPalette::Inactive, role, colours.color(QPalette::Active, role));
  tvConfig->setPalette(colours);
  connect(tvConfig, &QTreeWidget::currentItemChanged, this,
          [this](QTreeWidgetItem* current) { tvConfigChange(current); });
  panItem = NewPanel("panItem", splLeft);
  auto* frameLayout = new QVBoxLayout(panItem);
  frameLayout->setContentsMargins(0, 0, 0, 0);
  // These calls fix the order, tree first and panItem second, which the stretch factor for index 1
  // and the two sizes rely on.
  splLeft->addWidget(tvConfig);
  splLeft->addWidget(panItem);
  splLeft->setStretchFactor(1, 1);
  splLeft->setSizes({TreeWidth, 800});
  layout->addWidget(splLeft);
  return pnlProperties;
}

QWidget* TMainForm::CreateItemsArea() {
  pnlDetails = NewPanel("pnlDetails", nullptr);
  auto* layout = new QVBoxLayout(pnlDetails);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  auto* strip = NewPanel("pnlDetailsStrip", pnlDetails);
  strip->setFixedHeight(DetailsStripHeight);
  auto* stripLayout = new QHBoxLayout(strip);
  stripLayout->setContentsMargins(2, 0, 2, 0);
  tbItems = new QToolBar(strip);
  tbItems->setObjectName("tbItems");
  tbItems->setIconSize(QSize(16, 16));
  tbItems->addAction(actItemsGrid);
  tbItems->addAction(actItemsList);
  phDetails = new QLabel("Свойства", strip);
  phDetails->setObjectName("phDetails");
  stripLayout->addWidget(tbItems);
  stripLayout->addWidget(phDetails, 1);
  pgcItems = new QStackedWidget(pnlDetails);
  pgcItems->setObjectName("pgcItems");
  CreateItemViews();
  layout->addWidget(strip);
  layout->addWidget(pgcItems, 1);
  return pnlDetails;
}

void TMainForm::SetInitialState() {
  SelectedSerial.clear();
  EnteredKey.clear();
  Connected = false;
  PendingOperation = TPendingOperation::None;
  for (QAction* action : {actLoadFromDevice, actSaveToDevice, actDevEventsLog, actDevDateTime, actDevDiag})
    action->setEnabled(false);
  actHelp->setEnabled(!HelpFolder.isEmpty());
  CopyActionStates();
  PingEnabled = true;
  actFenraPingEnabled->setChecked(true);
  CreateTimers();
}

void TMainForm::FormActivate() {
  const bool maximised = ReadSetting(SettingMainFormMaximize) == "-1";
  // Only the maximised bit is changed, so other window states such as full screen survive, and
  // nothing is set when the state already fits.
  if (maximised != isMaximized()) setWindowState(maximised ? windowState() | Qt::WindowMaximized
                                                           : windowState() & ~Qt::WindowMaximized);
}

void TMainForm::FormClose() {
  // FormActivate compares with this exact text: "-1" is maximised and any other value isn't.
  WriteSetting(SettingMainFormMaximize, isMaximized() ? "-1" : "0");
  SaveLayout();
}

void TMainForm::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  // ActivationChange comes both on gaining and on losing activation; only the first applies the
  // stored state.
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) FormActivate();
}

void TMainForm::closeEvent(QCloseEvent* event) {
  // Asked first, so a refusal leaves the window, its timers and the devices running.
  if (!ConfirmDiscardChanges()) {
    event->ignore();
    return;
  }
  FormClose();
  event->accept();
  // Nothing is left to do with the devices: the adapter's and the key reader's threads
  // end now, not when the process winds down.
  for (QTimer* timer : findChildren<QTimer*>(QString(), Qt::FindDirectChildrenOnly)) timer->stop();
  // The window's own timers are stopped before this, so none fires against a closed adapter or key
  // reader. The destructor calls Close on both again.
  Adapter->Close();
  KeyReader->Close();
  if (OnClosed) OnClosed();
}

bool TMainForm::event(QEvent* event) {
  // Posted by the NotifyWindow callback set in CreateAdapters; this type means nothing to
  // QMainWindow, so it is consumed here.
  if (event->type() == QEvent::Type(KeyroDataMessage)) {
    ReadKeyReader();
    return true;
  }
  // Hints go to the status bar's message area, which shows the last command's feedback
  // again when the pointer leaves; the panels and the items strip keep their texts.
  if (event->type() == QEvent::StatusTip) {
    const QString tip = static_cast<QStatusTipEvent*>(event)->tip();
    lblStatusMessage->setText(tip.isEmpty() ? StatusNote : tip);
    return true;
  }
  return QMainWindow::event(event);
}

void TMainForm::ReadKeyReader() {
  // One message can stand for several codes, so the whole returned list is worked through in
  // order. Each code is turned into digits once, for the log and KeyReaderTouched alike.
  for (const TKeyroCode& code : KeyReader->ReadKeyCodes()) {
    const std::string digits = KeyCodeToDigits(code.data());
    AppLogDebug("Кейро: " + digits);
    KeyReaderTouched(digits);
  }
}
