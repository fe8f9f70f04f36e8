#pragma once
// The program's main window: the configuration editor (tree of element kinds, the
// editor frame of the chosen kind, the elements as a grid or a list), the menus and
// tool bar of every command, the status bar, and the owner of everything long-lived:
// the adapter driver, the key reader and the current panel object.
#include <QMainWindow>
#include <QString>
#include <QUrl>
#include <atomic>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "adapters/d2xx.h"
#include "adapters/fenra.h"
#include "model/canframe.h"
#include "model/tarvik.h"
#include "model/tarvikitems.h"
#include "files/configdiff.h"
#include "ui/frames/editorframe.h"
#include "ui/main/pendingoperation.h"

class QAction;
class QLabel;
class QMenu;
class QScrollArea;
class QSplitter;
class QStackedWidget;
class QTimer;
class QToolBar;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class TAboutForm;
class TChangesLabel;
class TCompareForm;
class TConfigChange;
class TDateTimeForm;
class TEditSteps;
class TElidedLabel;
class TEnterKeyForm;
class TFormFwUpd;
class TFormModuleSelection;
class THelpForm;
class TItemsGrid;
class TItemsList;
class TLogForm;
class TDiagForm;
class TKeyReaderWait;
class TKeyro;
class TProgressForm;
struct TRecentFile;
class TStatusPanel;
class TWireSelectionForm;
enum class TMessageKind;

class TMainForm : public QMainWindow {
  Q_OBJECT
public:
  // The adapter driver and the key reader work with the devices of backend, which
  // must outlive the window.
  explicit TMainForm(TFtBackend& backend, QWidget* parent = nullptr);
  ~TMainForm() override;

  // The windows that live as long as the main window, created once, in start-up order.
  void CreateWindows();

  // Start-up state.
  QString DocumentsFolder;
  QString HelpFolder;  // empty when no help pages were found
  std::unique_ptr<TFenra> Adapter;
  std::unique_ptr<TKeyro> KeyReader;
  std::unique_ptr<TTarvik> Panel;
  // The window's listeners on Panel, replaced with it.
  std::vector<TSubscription> PanelListeners;
  std::string SelectedSerial;
  bool Connected = false;
  bool PingEnabled = true;
  TPendingOperation PendingOperation = TPendingOperation::None;
  std::string EnteredKey;
  std::string ReaderLine;
  // The adapter's statistics as the previous status update saw them.
  TFenraStatistics PrevStats;
  // The speed code the adapter is given when it is opened: 2, the panel's 50 kbit/s.
  int ConnectSpeed = FenraPanelSpeed;

  // Received frames are also handed to these when set, in this order around the panel
  // object: TrafficSink before it (the CAN traffic log), UpdaterSink after it (the
  // firmware updater).
  std::function<void(const TCanFrame&)> TrafficSink;
  std::function<void(const TCanFrame&)> UpdaterSink;

  // The connection: timers and the operations that need the panel's consent.
  void tmrConnectTimer();
  void tmrTickTimer();
  // Milliseconds to the request timer's next turn.
  int NextRequestTurnMs() const;
  void tmrRequestTimer();
  void tmrUpdateTimer();
  void tmrResetLedsTimer();
  void tmrUIDTimer();
  void tmrTimeOutTimer();
  bool ExchangeWaitsForPanel() const;
  void FailExchange();
  void ConnectAdapter();
  // Reads the panel's configuration into the edited panel object (ReadConfig), or
  // into a second one to compare with (CompareConfig).
  void ReadConfiguration(TPendingOperation operation = TPendingOperation::ReadConfig);
  void WriteConfiguration();
  // Runs a read (1), a write (2) or an event log clear (4) when the panel grants
  // programming access, else asks for a key and waits for the panel's report of it.
  void RunAuthorised(TPendingOperation operation);
  // The device interlock (TTarvik::DeviceBusy): true, after a message box naming what
  // runs, when a device command arrives while another exchange with the panel runs.
  bool RefuseWhileBusy();
  // The panel object the exchange with the panel runs in: the compared one while the
  // comparison reads, else the edited one.
  TTarvik* ExchangePanel() const { return ComparePanel ? ComparePanel.get() : Panel.get(); }

  // Comparison (maincompare.cpp). The panel's configuration read for a comparison goes
  // into ComparePanel, never into the edited one; once read it becomes PanelCopy.
  std::unique_ptr<TTarvik> ComparePanel;
  // The panel's configuration as last read in this session (by a read or a
  // comparison); none after a write, which replaces it.
  std::unique_ptr<TTarvik> PanelCopy;
  // "Сравнить с прибором": synchronisation, key check and progress as for a read.
  void actCompareDeviceExecute();
  // "Сравнить с файлом…": a .cfg, .keys or .bin of the edited configuration's variant.
  void actCompareFileExecute();
  // The differences window of the edited configuration and other.
  void ShowDifferences(const TTarvik& other, const QString& otherTitle, TDiffScope scope = TDiffScope::Whole);

  // Element tables and the report (maintables.cpp); an import is one undoable step.
  void actReportExecute();
  void actExportTablesExecute();
  void actImportTablesExecute();
  // Arms the exchange time-out watch (tmrTimeOut); it stays on from then on.
  void StartExchangeWatch();

  // Window state kept in the settings.
  void FormActivate();
  void FormClose();

  // Configurations.
  void CreatePanel(TPanelVariant variant);
  void ShowConfiguration();
  // Asks about unsaved changes first (see ConfirmDiscardChanges).
  void NewConfiguration(TPanelVariant variant);
  // The save dialog, then the save; false when cancelled or failed.
  bool SaveConfigurationFile(bool full);
  void LoadConfigurationFile(bool full);
  // Opens a file named outside the open dialog (the command line, the recent files): a
  // ".cfg" of the variant its entry tells, a guard ".keys", or a ".bin" of dumpVariant.
  // A file that cannot be read gives the open dialog's error box; false then, and also when
  // the user keeps unsaved changes.
  bool OpenConfiguration(const QString& path, TPanelVariant dumpVariant);
  // The recent files menu, rebuilt from the settings.
  void RefreshRecentMenu();
  void ReadKeysFile();

  // Unsaved changes. The window keeps one flag: the configuration has changed since it
  // was last created, loaded, read from the panel or saved. Every change of the panel
  // object's configuration made through the window calls MarkModified: an applied
  // editor frame (an object frame that writes straight into the panel object calls it
  // itself), the copy onto the selection, the wire and module dialogs, a key file read.
  void MarkModified();
  bool IsModified() const { return Modified; }
  // The configuration file the window last loaded or saved whole; empty for a new
  // configuration, one read from the panel, a dump or a key file.
  QString CurrentFile() const { return ConfigFile; }
  // "Сохранить": to the current file, or through the save dialog when there is none.
  bool SaveConfiguration();
  // Before a command replaces the configuration: with unsaved changes asks
  // "Сохранить изменения?"; false when the user cancels (or the save fails), so that
  // the command does nothing.
  bool ConfirmDiscardChanges();
  // The device menu's read and write: the question above before a read, the
  // confirmation naming the object before a write.
  void actLoadFromDeviceExecute();
  void actSaveToDeviceExecute();

  // The simulated installation's МАСТЕР key, shown by the key entry dialog; empty when
  // the program works with real devices.
  std::function<std::string()> SimulatedMasterKey;
  // The variant of the simulated panel; None with real devices.
  TPanelVariant SimulatedVariant = TPanelVariant::None;
  // Raised when the window has closed (the instance lock is released by it).
  std::function<void()> OnClosed;

  // The configuration tree.
  void BuildTree();
  void tvConfigChange(QTreeWidgetItem* node);
  // The kind code of the selected node; -1 with none.
  int SelectedCode() const;
  // Selects the first node whose text contains text; false when there is none.
  bool SelectNodeContaining(const QString& text);
  // Selects the node of a kind code; false when there is none.
  bool SelectNodeOfCode(int code);

  // The editor frame in the property area; nullptr detaches the current one.
  void ShowFrame(QWidget* frame);
  QWidget* CurrentFrame() const { return Frame; }
  void EnableApply();
  // The unapplied-changes mark, one 100 ms step.
  void UpdateChangesLabel();

  // Editor frames (mainframes.cpp): one of each, made once by CreateWindows and
  // placed in the property area by variant and node code.
  enum TWireDialog {
    wdNone,     // no wire button
    wdRelay,    // PickRelayWires
    wdElement,  // PickElementWires of the node's kind
  };
  struct TFramePlace {
    TPanelVariant Variant;
    int Code;
    TEditorFrame* Frame;
  };
  void CreateFrames();
  // Makes a frame of type T for the nodes of the codes in a variant, owned by the
  // window, with OnApply (copy to the selection, then the key checks), the wire
  // button and the edit runner connected.
  template <class T>
  T* AddFrame(TPanelVariant variant, std::initializer_list<int> codes, TWireDialog wires = wdNone) {
    auto* frame = new T();
    Frames.emplace_back(frame);
    for (int code : codes) FramePlaces.push_back({variant, code, frame});
    ConnectFrame(*frame, wires);
    return frame;
  }
  // The frame of a node; nullptr for none.
  TEditorFrame* FrameOf(TPanelVariant variant, int code) const;
  // Hands the element under the grid cursor to the frame of the selected node.
  void ShowCurrentElement();
  // Every frame lets go of its element and panel object, which are about to change,
  // and the undo steps of the configuration being replaced are forgotten.
  void ForgetFrames();
  // The one place through which every frame edit of the configuration runs: each run
  // is one undo step (mainsteps.cpp). change returns whether it changed anything (a
  // dialog may be cancelled); that, or a step, marks the configuration modified.
  void RunFrameEdit(const std::function<bool()>& change);
  // The undo stack of the edits, behind "Правка" - "Отменить" / "Повторить".
  TEditSteps* EditSteps = nullptr;
  // A key the panel reported, for the key frame shown; true when it took it.
  bool ShowReportedKey(const std::string& digits);
  // A key the key reader reported.
  void KeyReaderTouched(const std::string& digits);
  TKeyReaderWait* KeyWait = nullptr;
  std::vector<std::unique_ptr<TEditorFrame>> Frames;
  std::vector<TFramePlace> FramePlaces;

  // Element views.
  void PrepareGrid(int count, int restart = -1);
  void RefreshItems();
  // The cells' labels and the count strip, without handing the element to the frame;
  // false with no configuration or node.
  bool RefreshItemLabels();
  void sgItemsClick();
  // A double click: the wires of the zone under a single cell, or Apply for several cells.
  void sgItemsDblClick(bool spansSeveral);
  int CurrentItemIndex() const;
  std::vector<int> SelectedItems() const;

  // Editing helpers for the frames.
  // Copies the element under the cursor onto every selected element of the kind,
  // then refreshes; after keys, runs the key checks.
  void CopyToSelection(int code);
  // Posts the key check result to the panel object's ResultText (nothing when fine).
  void CheckKeys();
  // True when the user chose a mask, which is then stored.
  bool PickRelayWires();
  // The wires dialog for the element under the cursor of a fire zone, internal
  // siren or QD relay kind; on OK the mask goes into every selected element.
  bool PickElementWires(int code);
  // The wires of a zone, read-only.
  void ShowZoneWires(int zone);

  // Help.
  QString HelpKeyword() const;
  // The page of the keyword in the help folder.
  QUrl HelpPage() const;
  void actHelpExecute();

  // Status bar.
  void SetStatusText(int panel, const QString& text);
  QString StatusText(int panel) const;
  // The message area after the panels: what a command answered ("Команда отправлена",
  // the panel's answer), and the hint of the control under the pointer meanwhile.
  void SetStatusMessage(const QString& text);
  QString StatusMessage() const;
  void SetAdapterIcon(int index);
  void SetActivityIcon(int index);
  int AdapterIcon() const;
  int ActivityIcon() const;

  // Copies the enabled states of the actions to their tool bar buttons.
  void CopyActionStates();

  // Controls, named as the program names them.
  QToolBar* tbMain = nullptr;
  QToolButton* btnOpen = nullptr;
  QToolButton* btnSave = nullptr;
  QToolButton* btnFenra = nullptr;
  QToolButton* btnReadDevice = nullptr;
  QToolButton* btnWriteDevice = nullptr;
  QToolButton* btnJournal = nullptr;
  QToolButton* btnDateTime = nullptr;
  QToolButton* btnDiag = nullptr;
  QToolButton* btnKeypad = nullptr;
  QToolButton* btnAbout = nullptr;
  QWidget* pnlMain = nullptr;
  QSplitter* splMiddle = nullptr;
  QWidget* pnlProperties = nullptr;
  QSplitter* splLeft = nullptr;
  QTreeWidget* tvConfig = nullptr;
  QWidget* panItem = nullptr;
  QWidget* pnlDetails = nullptr;
  QToolBar* tbItems = nullptr;
  QLabel* phDetails = nullptr;
  QStackedWidget* pgcItems = nullptr;
  TItemsGrid* sgItems = nullptr;
  TItemsList* lvItems = nullptr;
  TChangesLabel* lblChanges = nullptr;
  QMenu* pmFenra = nullptr;
  QMenu* mnRecent = nullptr;
  QTimer* tmrConnect = nullptr;
  QTimer* tmrTick = nullptr;
  QTimer* tmrRequest = nullptr;
  QTimer* tmrUpdate = nullptr;
  QTimer* tmrResetLeds = nullptr;
  QTimer* tmrUID = nullptr;
  QTimer* tmrTimeOut = nullptr;
  TStatusPanel* StatusPanels[3] = {};
  TElidedLabel* lblStatusMessage = nullptr;

  // Other windows (created by CreateWindows).
  TFormModuleSelection* FormModuleSelection = nullptr;
  TWireSelectionForm* FormLineSelection = nullptr;
  TDateTimeForm* FormDateTime = nullptr;
  TProgressForm* FormProgress = nullptr;
  TAboutForm* AboutBox = nullptr;
  TEnterKeyForm* FormEnterKey = nullptr;
  TFormFwUpd* FormFwUpd = nullptr;
  TLogForm* FormLog = nullptr;
  TCompareForm* FormCompare = nullptr;
  TDiagForm* FormDiag = nullptr;
  THelpForm* FormHelp = nullptr;

  // The diagnostics window, bound to the current panel object and shown non-modally.
  void ShowDiagnostics();

  // The event journal of the current panel object, shown modally.
  void ShowJournal();

  // Actions.
  QAction* actNewConfGuard = nullptr;
  QAction* actNewConfFire = nullptr;
  QAction* actFwUpdate = nullptr;
  QAction* actLoadFromFile = nullptr;
  QAction* actSave = nullptr;
  QAction* actSaveToFile = nullptr;
  QAction* actUndo = nullptr;
  QAction* actRedo = nullptr;
  QAction* actExit = nullptr;
  QAction* actLoadFromDevice = nullptr;
  QAction* actSaveToDevice = nullptr;
  QAction* actDevEventsLog = nullptr;
  QAction* actDevDiag = nullptr;
  QAction* actDevDateTime = nullptr;
  QAction* actDevRestart = nullptr;
  QAction* actDevApplyKey = nullptr;
  QAction* actDevApplyKeyTest = nullptr;
  QAction* actDevApplyKeyAutostartOff = nullptr;
  QAction* actDevApplyKeyAutostartOn = nullptr;
  QAction* actDevReadKeys = nullptr;
  QAction* actDevSaveKeys = nullptr;
  QAction* actHelp = nullptr;
  QAction* actAbout = nullptr;
  QAction* actItemsGrid = nullptr;
  QAction* actItemsList = nullptr;
  QAction* actFenraSelect = nullptr;
  QAction* actFenraReset = nullptr;
  QAction* actFenraLogEnabled = nullptr;
  QAction* actFenraPingEnabled = nullptr;
  QAction* actLogging = nullptr;
  QAction* actKeyroSelect = nullptr;
  QAction* actDevKeypad = nullptr;
  QAction* actCompareDevice = nullptr;
  QAction* actCompareFile = nullptr;
  QAction* actReport = nullptr;
  QAction* actExportTables = nullptr;
  QAction* actImportTables = nullptr;

protected:
  void changeEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  // Start-up steps.
  void CreateLoggers();
  void CreateAdapters(TFtBackend& backend);
  void CreateActions();
  void CreateMenus();
  void CreateRecentMenu(QMenu* file);
  void CreateToolBar();
  void CreateMainPanel();
  QWidget* CreatePropertyArea();
  QWidget* CreateItemsArea();
  void CreateItemViews();
  void CreateStatusBar();
  void SetInitialState();

  QAction* NewAction(const char* name, const QString& caption, const char* category, const QString& hint = {},
                     int image = -1);
  QToolButton* NewToolButton(const char* name, QAction* action, int image, const QString& hint);
  void ConnectActions();
  void CreateEditSteps();
  // After an undo or redo: the views refreshed, the configuration modified.
  void ShowRestoredStep(const TConfigChange& change);
  // The grid, the list and the frame after a change made outside the frame; touched
  // tells whether it changed an element, whose frame then drops its unapplied edits.
  void ShowChangedElements(const std::function<bool(int code, int index)>& touched);
  // Commands whose windows the program does not have yet: disabled, with a hint.
  void ConnectDeviceActions();
  void actItemsListExecute();
  void actFenraSelectExecute();
  void actFwUpdateExecute();
  void ReadKeyReader();
  void CreateJournalWindow();
  void CreateDiagnosticsWindow();

  // Connection helpers.
  void CreateTimers();
  QTimer* NewTimer(const char* name, int interval, void (TMainForm::*handler)());
  // The adapter dialog, with the adapter in use (or none) and serial preselected;
  // serial becomes the choice, "-" when cancelled.
  void ChooseAdapterSerial(std::string& serial, TFenra* adapter);
  void RouteFrame(const TCanFrame& frame);
  void UpdateAdapterState();
  void UpdateActivityIcon(const TFenraStatistics& stats);
  void UpdatePanelStatus();
  void UpdateProgress();
  void UpdateWait();
  void ShowResult();
  // The panel's answer to a key applied from the device menu, in the status bar.
  void ShowKeyAnswer();
  void ShowBox(TMessageKind kind, const QString& text);
  void SetWaitCursor(bool on);
  // Disables the device commands while the panel object is busy and gives them back
  // the states they had once it is free.
  void UpdateDeviceInterlock();
  // Panel object events.
  void PanelSystemUid();
  // The read of a comparison: starts it in a new panel object, and ends it once that
  // object is free again, giving the connection's state back to the edited one.
  void StartCompareRead();
  void FinishCompare();
  bool CompareRead = false;
  TSubscription CompareReadListener;
  // Keeps what the panel held after the read just finished.
  void RememberPanelConfiguration(const TTarvik& read);

  void PanelKeyReported();
  // Runs a step that may open a modal window from the event loop, outside the panel
  // object's handling of the frame that asked for it.
  void Later(std::function<void()> step);

  // Configuration helpers.
  void ShowTree();
  void SetFileTitle(const QString& path);
  // The window's title, marked with "*" while the configuration has unsaved changes.
  void SetTitle(const QString& title);
  void ShowTitle();
  bool WriteFile(const QString& path, bool full);
  // A configuration now held as it is in a file (path, empty for none) or just made.
  void ConfigurationStored(const QString& path);
  void ConfigurationRead();
  // A new configuration of the variant in a new panel object, without asking.
  void MakeConfiguration(TPanelVariant variant);
  bool LoadFile(const QString& path, bool full);
  // Puts a file just opened or saved first in the recent files.
  void RememberRecentFile(const QString& path);
  void OpenRecentFile(const TRecentFile& file);
  // The window's size, position, splitters and element view, kept between runs.
  void RestoreLayout();
  void SaveLayout();
  bool HasItemsArea(int code) const;
  void ShowItemsArea(bool visible);
  QString NodeText(int code) const;
  void ConnectFrame(TEditorFrame& frame, TWireDialog wires);
  void CreateGuardFrames();
  void CreateFireFrames();
  QScrollArea* FrameHolder();
  QScrollArea* scrFrame = nullptr;

  QWidget* Frame = nullptr;
  // While the adapter dialog is open the connection makes no attempts of its own.
  bool AdapterDialogShown = false;
  bool ExchangeWatchOn = false;
  // A frame-routing turn has been posted by the adapter's thread and not yet run.
  std::atomic<bool> FrameTurnPosted{false};
  bool WaitCursorOn = false;
  bool InterlockOn = false;
  bool Modified = false;
  QString ConfigFile;
  QString TitleText;
  QString StatusNote;
};
