#pragma once
// The undo stack of the configuration's edits. Every change the user makes through the
// window (an applied frame with its copy to the selection, a confirmed wire or module
// dialog, a deleted key, the automatic sorting) runs through Run and becomes one step,
// named after what it changed ("шлейфы 1–8"), which "Отменить" takes back and
// "Повторить" makes again, field by field (see TConfigChange).
#include <QObject>
#include <QString>
#include <functional>

class QAction;
class QUndoStack;
class TConfigChange;
class TTarvik;

class TEditSteps : public QObject {
public:
  explicit TEditSteps(QObject* parent);

  // The configuration edited; nullptr while there is none.
  std::function<TTarvik*()> PanelSource;
  // The tree node text of a kind code ("Шлейфы"), for the steps' names.
  std::function<QString(int code)> KindName;
  // Raised after a step was undone or redone, with what it changed.
  std::function<void(const TConfigChange&)> OnRestored;

  // Runs change; what it changed in the configuration becomes one step. True when it
  // changed anything. A change run inside another one is part of the outer step.
  bool Run(const std::function<void()>& change);
  // Forgets every step, also one being run: the configuration is being replaced.
  void Clear();
  // Makes undo and redo run through these actions, whose texts name the step.
  void ConnectActions(QAction* undo, QAction* redo);
  QUndoStack& Stack() const { return *Steps; }

  // Writes the settings of a step back as they were before it (undo) or after it.
  void Restore(const TConfigChange& change, bool before);

private:
  QString StepName(const TConfigChange& change) const;

  QUndoStack* Steps;
  bool Running = false;
  // Counts the clears, so that a step whose configuration was replaced while it ran
  // (a read ending under a modal wire dialog) is dropped.
  int Generation = 0;
};
