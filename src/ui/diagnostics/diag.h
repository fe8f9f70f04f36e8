#pragma once
// "Состояние системы": the non-modal window that shows the live state of the panel
// it is bound to — lamps, the system report, the modules on the bus and the state of
// one of them, state grids of wires, zones, relays and remote sounders, the troubles,
// the keypad display and, in service mode, the keypad keys, the adapter's channel and
// the CAN traffic. It asks the panel for nothing on a timer of its own: requests go
// out on tab changes and buttons only, and its 100 ms timer just brings the views up
// to date (and does nothing while the window is hidden).
#include <QDialog>
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "model/canframe.h"
#include "model/canlogitems.h"
#include "model/tarvik.h"

class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QPushButton;
class QTabWidget;
class QTableView;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;
class TFenra;
class TFrameCANLog;
class TReportModel;
class TStateGrid;
class TTroublesModel;

class TDiagForm : public QDialog {
  Q_OBJECT
public:
  // The channel list drives adapter, which must outlive the window (may be nullptr).
  explicit TDiagForm(TFenra* adapter, QWidget* parent = nullptr);
  ~TDiagForm() override;

  // Binds the window to a panel object (nullptr: to none), moving its own event
  // handlers from the panel it was bound to. Call it with nullptr before the bound
  // panel object goes away.
  void AttachPanel(TTarvik* panel);
  TTarvik* Panel() const { return Bound; }
  // A frame taken from the adapter (or sent by the panel object), for the CAN traffic log.
  void AddCanFrame(const TCanFrame& frame, TCanDirection direction = TCanDirection::Received);

  void RefreshSystemState();
  void RebuildTree();
  void ShowModuleState();
  void EnterServiceMode();
  // Selects the channel list's item of the mode the adapter works in (none when unknown).
  void ShowAdapterChannel();
  // Shows or hides the module menu's items for the node selected now.
  void UpdateModuleMenu();
  bool ServiceMode() const { return InServiceMode; }
  // The help keyword of the active tab.
  QString HelpKeyword() const;
  void tmr100msTimer();

  // Applying the module addresses changes the bound panel object's configuration; when
  // set, the change runs through this (the main window makes it one undo step and marks
  // the configuration modified), else it is made at once.
  std::function<void(const std::function<void()>& change)> RunConfigEdit;

  // State as the window keeps it.
  std::vector<std::string> ReportLines;
  int SelectedModuleType = 0, SelectedModuleAddress = 0;
  // The lamp picture (0..4) each of the fifteen lamps shows.
  int LampPicture(int lamp) const { return Lamps[size_t(lamp)].Picture; }

  // Controls, named as the program names them.
  QTabWidget* pcStates = nullptr;
  QWidget *tsSystem = nullptr, *tsLines = nullptr, *tsZones = nullptr, *tsGuardZones = nullptr, *tsRelays = nullptr,
          *tsTroubles = nullptr, *tsCanLog = nullptr;
  TStateGrid *sgLines = nullptr, *sgZones = nullptr, *sgSZU = nullptr, *sgGuardZones = nullptr, *sgRelays = nullptr;
  QTreeWidget* tvModules = nullptr;
  QMenu* pmModules = nullptr;
  QAction *actModulesRefresh = nullptr, *actApplyAddresses = nullptr, *actExpand = nullptr, *actCollapse = nullptr,
          *actMenuCancel = nullptr;
  QPushButton* btnModulesRefresh = nullptr;
  QLabel* stModuleState = nullptr;
  QTableView* lvModuleState = nullptr;
  QTableView* lvTroubles = nullptr;
  QMenu* pmTroubles = nullptr;
  QAction *actTroublesRead = nullptr, *actTroublesClear = nullptr;
  QPushButton *btnTroublesRead = nullptr, *btnTroublesClear = nullptr;
  QLabel* lblDisplay = nullptr;
  QPushButton *btnKeyC = nullptr, *btnKeyPlus = nullptr, *btnKeyMinus = nullptr;
  QWidget* pnlBottom = nullptr;
  QWidget* panFenra = nullptr;
  QComboBox* cbFenraChan = nullptr;
  QPushButton* btnClose = nullptr;
  TFrameCANLog* CanLog = nullptr;
  QTimer* tmr100ms = nullptr;
  // The labels beside the fault lamps of СЗУ1, СЗУ2 and УД.
  QLabel *lblTroubleSZU1 = nullptr, *lblTroubleSZU2 = nullptr, *lblTroubleUD = nullptr;

  static constexpr int LampCount = 15;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;

private:
  struct TLamp {
    QLabel* Image = nullptr;
    int Picture = -1;
  };

  // Layout (diag.cpp).
  void CreateControls();
  QWidget* CreateSystemTab();
  QWidget* CreateStatusGroup();
  QWidget* CreateKeypad();
  QWidget* CreateModulesGroup();
  QWidget* CreateModuleStateGroup();
  QWidget* CreateGridTab(const char* name, std::initializer_list<std::pair<const char*, TStateGrid*>> grids);
  QWidget* CreateTroublesTab();
  QWidget* CreateBottomStrip();
  void CreateModuleMenu();
  void pcStatesChange();
  void PressKey(uint8_t code);
  // False while another exchange with the panel runs (TTarvik::DeviceBusy); a button
  // press is told why (tell), a tab change not.
  bool MayRequest(bool tell);

  // The system tab (diagsystem.cpp).
  void SetIndicator(int lamp, int picture);
  void SetFaultLabel(QLabel* label, int value);
  void ShowLamps(const TPanelStatus& status);
  void tvModulesChange();
  void RefreshModules();
  void ApplyAddresses();
  void ShowModuleMenu(const QPoint& at);
  void SetPanelEvents(TTarvik& panel);
  QTreeWidgetItem* PanelNode() const;

  TFenra* Adapter;
  TTarvik* Bound = nullptr;
  // The window's listeners on Bound, dropped when another panel object is attached.
  std::vector<TSubscription> BoundListeners;
  std::string ModelName;
  TPanelStatus StatusCopy, PreviousStatus;
  uint64_t LastModuleRefresh = 0;
  bool InServiceMode = false;
  std::array<TLamp, LampCount> Lamps;
  TReportModel* ReportRows = nullptr;
  TTroublesModel* TroubleRows = nullptr;
};

// True when the two differ in any status field (the keypad text is not one of them).
bool StatusChanged(const TPanelStatus& a, const TPanelStatus& b);
