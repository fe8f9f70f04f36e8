#pragma once
// "Обновление микропрограммы": the non-modal window in which the user picks a firmware
// file, picks a module (or every module of a type) in the tree of the modules found on
// the bus, sees whether the module fits the file and how it runs, starts the update,
// follows its state, progress and log, and can abort it; an update that has stalled
// is given up with a message. The window owns the updater and ticks it every 100 ms,
// also while hidden, so an update goes on after the window is closed.
#include <QDateTime>
#include <QWidget>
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

class TFormFwUpd : public QWidget {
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
  QTimer* tmr100ms;

protected:
  void keyPressEvent(QKeyEvent* event) override;

private:
  void BuildControls();
  QTreeWidgetItem* TypeNode(int type);
  // The text about the module and whether it lets the update start.
  QString ModuleText(const struct TTarvikModule& module, bool& startEnabled) const;

  TTarvik* Panel = nullptr;
  TModuleCollection* Modules = nullptr;
  TDateTime LastModuleTime = 0;
  int LastModuleCount = 0;
  QString Folder;
};
