#pragma once
// "Журнал событий": the modal window in which the user loads the panel's event log,
// sees the events newest first, narrows them down by module, type and text, searches
// them, copies or saves them, and clears the log in the panel. It shows the event store
// it is bound to; loading and clearing go through the callbacks the main window sets
// (the connection controller's time-out watch and authorised clear).
#include <QDialog>
#include <array>
#include <functional>

#include "model/eventitems.h"

class QAction;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QStatusBar;
class QTableView;
class QTimer;
class TJournalModel;

constexpr int JournalModuleBoxes = 13;  // module types 0..12; type 13 has no box

class TLogForm : public QDialog {
  Q_OBJECT
public:
  explicit TLogForm(QWidget* parent = nullptr);
  ~TLogForm() override;

  // Binds the window to a store (nothing happens for null) and captions the filter boxes
  // by the store's panel. Called before every showing.
  void AttachLog(TTarvikEventsLog* log);
  const TTarvikEventsLog* Log() const { return EventsLog; }
  void Rebuild();
  void ClearJournal();
  // The next matching view row after (forward) or before start, -1 when none.
  int FindItem(const QString& text, int start, bool forward) const;
  void SyncRowCount();
  const TEventItemList& Items() const { return Rows; }
  int FoundIndex = -1;
  QString StatusText() const;

  // Set by the main window.
  std::function<bool()> AdapterConnected;
  // Why no device command may start now (another exchange runs), empty when one may.
  std::function<QString()> DeviceBusy;
  // A read or a clear is about to start: the connection controller watches its time-out.
  std::function<void()> OnExchangeStarting;
  // The user confirmed the clear: the controller clears the panel's log once the panel
  // grants programming access.
  std::function<void()> OnClearPanelLog;
  std::function<void()> OnHelp;

  // Commands, as the buttons and the popup menu run them.
  void btnLoadLogClick();
  void btnCleanLogClick();
  void btnExportClick();
  void btnSaveLogClick();
  void btnFindNextClick();
  void btnFindPervClick();

  QGroupBox* gbFind = nullptr;
  QLabel* FindImage = nullptr;
  QLineEdit* eFindString = nullptr;
  QPushButton* btnFindPerv = nullptr;
  QPushButton* btnFindNext = nullptr;
  QGroupBox* gbFilter = nullptr;
  QLineEdit* edFilterStr = nullptr;
  QPushButton* btnClearFilterStr = nullptr;
  QGroupBox* gbModuleFiltre = nullptr;
  QCheckBox* chkAllModules = nullptr;
  std::array<QCheckBox*, JournalModuleBoxes> chkModule{};
  QGroupBox* gbSeverity = nullptr;
  QCheckBox* chkAllTypes = nullptr;
  std::array<QCheckBox*, EventTypeCount> chkEventType{};
  QGroupBox* gbLogCommands = nullptr;
  QPushButton* btnLoadLog = nullptr;
  QPushButton* btnCleanLog = nullptr;
  QPushButton* btnExport = nullptr;
  QPushButton* btnSaveLog = nullptr;
  QTableView* lvJournal = nullptr;
  QMenu* pmLog = nullptr;
  QAction* actLoadLog = nullptr;
  QAction* actCleanLog = nullptr;
  QAction* actExport = nullptr;
  QAction* actSaveLog = nullptr;
  QStatusBar* StatusBar = nullptr;
  QTimer* tmrActive = nullptr;

protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

private:
  void FitToControls();
  // A filter group: its "all" box above the boxes, PerColumn boxes a column.
  struct TBoxGroup {
    const char* Name;
    QString Title, AllCaption;
    const char* AllName;
    QString BoxPrefix;
    int Count, PerColumn;
  };
  QGroupBox* CreateBoxGroup(const TBoxGroup& group, QCheckBox*& all, QCheckBox** boxes);
  QGroupBox* CreateFind();
  QGroupBox* CreateFilter();
  QGroupBox* CreateModuleFilter();
  QGroupBox* CreateTypeFilter();
  QGroupBox* CreateCommands();
  void CreateList();
  void CreatePopup();
  void AllBoxClick(QCheckBox* all, QCheckBox* const* boxes, int count);
  void BoxClick(QCheckBox* all, QCheckBox* const* boxes, int count);
  TEventFilter CurrentFilter() const;
  void SetStatus(const QString& text);
  void ShowFound(int row);
  void eFindStringChange();
  void SetFindColour(bool notFound);
  // Refuses a device command with a message when the adapter is missing or busy.
  bool DeviceReady();

  TTarvikEventsLog* EventsLog = nullptr;
  TEventItemList Rows;
  TJournalModel* Model = nullptr;
  QLabel* lblStatus = nullptr;
};
