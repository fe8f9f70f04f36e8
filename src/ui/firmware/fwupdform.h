#pragma once
// "Обновление микропрограммы": the non-modal window in which the user picks a firmware
// file, picks a module (or every module of a type) in the tree of the modules found on
// the bus, sees whether the module fits the file and how it runs, starts the update,
// follows its state, progress and log, and can abort it; an update that has stalled
// is given up with a message. The window owns the updater and ticks it every 100 ms,
// also while hidden, so an update goes on after the window is closed (closing it then
// asks first). A start without programming mode offers the key entry and, once the key
// has given access, goes on by itself.
#include <QDateTime>
#include <QDialog>
#include <functional>
#include <string>

#include "firmware/tarvikfw.h"
#include "model/canframe.h"
#include "support/datetime.h"

class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;
class TModuleCollection;
class TTarvik;

class TFormFwUpd : public QDialog {
  Q_OBJECT
public:
  static constexpr int NodeTypeRole = Qt::UserRole;
  static constexpr int NodeNumberRole = Qt::UserRole + 1;

  explicit TFormFwUpd(QWidget* parent = nullptr);

  // Binds the window to the panel object (nullptr unbinds it); called before every showing.
  void AttachPanel(TTarvik* panel);
  void AppendLog(const QString& text);
  // Every frame received from the adapter, whether an update runs or not.
  void HandleFrame(const TCanFrame& frame);
  bool UpdateRunning() const { return Updater.Active; }
  // F1 in the window.
  std::function<void()> OnHelp;
  // "Старт обновления" while the panel is not in programming mode: offer the key entry
  // and present the key typed; a key that gives access is answered with MasterKeyTaken.
  std::function<void()> OnMasterKeyNeeded;
  // The held start goes on as soon as the panel's status shows programming mode; it is
  // dropped when the panel reports that access has gone.
  void MasterKeyTaken();
  // Esc, "Закрыть" and the window's close button: while an update runs, only after asking.
  void reject() override;

  void RebuildModuleTree();
  void RefreshWindow();
  void tvModulesChange();
  void btnModulesRefreshClick();
  void btnOpenFileClick();
  void btnStartClick();
  void btnAbortClick();

  TTarvikFwUpdater Updater;
  int SelectedType = 0;
  int SelectedNumber = 0;

  QGroupBox* grpModules;
  QTreeWidget* tvModules;
  QPushButton* btnModulesRefresh;
  QPushButton* btnOpenFile;
  QPushButton* btnStart;
  QPushButton* btnAbort;
  QGroupBox* grpFwFileInfo;
  QLabel* lbFwInfo;
  QLabel* lbModuleInfo;
  QLabel* lbStateText;
  QProgressBar* ProgressBar;
  QPlainTextEdit* memoFwUpdLog;
  QPushButton* btnClose;
  QTimer* tmr100ms;

protected:
  void keyPressEvent(QKeyEvent* event) override;
  void showEvent(QShowEvent* event) override;

private:
  void BuildControls();
  QTreeWidgetItem* TypeNode(int type);
  void StartSelected();
  void StartHeldUpdate();
  void AskForMasterKey();
  // The tree is out of use while an update runs or waits for programming mode.
  void UpdateTreeState();
  void ShowProgress();
  // The text about the module and whether it lets the update start.
  QString ModuleText(const struct TTarvikModule& module, bool& startEnabled) const;

  TTarvik* Panel = nullptr;
  TModuleCollection* Modules = nullptr;
  TDateTime LastModuleTime = 0;
  int LastModuleCount = 0;
  QString Folder;
  // A key gave access; the start waits for the panel's status to show programming mode.
  bool StartHeld = false;
  // The last start wanted the МАСТЕР key and no update has been started since.
  bool KeyAsked = false;
};
