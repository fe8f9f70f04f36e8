#include "ui/main/editsteps.h"

#include <QAction>
#include <QStringList>
#include <QUndoStack>
#include <utility>
#include <vector>

#include "model/configchange.h"
#include "model/tarvikitems.h"

namespace {

// Past this many runs of numbers a step's name ends in "…".
constexpr int NamedRuns = 4;

// Element numbers (index + 1) as runs: "1–8, 10, 12–14".
QString NumberRuns(const std::vector<int>& indices) {
  QStringList runs;
  // indices must be ascending and unique. 0, 1, 2, 5 gives "1–3, 6"; 0, 2, 4, 6, 8 uses up the
  // four runs and ends as "1, 3, 5, 7, …".
  for (size_t first = 0; first < indices.size();) {
    if (runs.size() == NamedRuns) {
      runs << "…";
      break;
    }
    size_t last = first;
    while (last + 1 < indices.size() && indices[last + 1] == indices[last] + 1) ++last;
    const QString from = QString::number(indices[first] + 1);
    runs << (last == first ? from : from + "–" + QString::number(indices[last] + 1));
    first = last + 1;
  }
  return runs.join(", ");
}

class TEditStep : public QUndoCommand {
public:
  TEditStep(TEditSteps& owner, TConfigChange change, const QString& name)
      : QUndoCommand(name), Owner(owner), Change(std::move(change)) {}

  void undo() override { Owner.Restore(Change, true); }
  // The stack redoes a step as it takes it; the edit has been made already then.
  void redo() override {
    if (!std::exchange(Made, false)) Owner.Restore(Change, false);
  }

private:
  TEditSteps& Owner;
  TConfigChange Change;
  bool Made = true;
};

}  // namespace

TEditSteps::TEditSteps(QObject* parent) : QObject(parent), Steps(new QUndoStack(this)) {}

bool TEditSteps::Run(const std::function<void()>& change) {
  TTarvik* panel = PanelSource ? PanelSource() : nullptr;
  // An edit inside a running one is only carried out: the outer snapshot covers its changes, so it
  // returns false even if something changed.
  if (Running || !panel) {
    change();
    return false;
  }
  const int generation = Generation;
  TConfigChange step(*panel);
  Running = true;
  change();
  Running = false;
  // The snapshot belongs to the configuration it was taken from; after a Clear, or with another
  // panel object, comparing would mix two configurations.
  if (generation != Generation || PanelSource() != panel) return false;
  step.Finish(*panel);
  if (step.Empty()) return false;
  // The name has to be built before the next line moves the step away.
  const QString name = StepName(step);
  Steps->push(new TEditStep(*this, std::move(step), name));
  return true;
}

void TEditSteps::Clear() {
  ++Generation;
  Steps->clear();
}

void TEditSteps::ConnectActions(QAction* undo, QAction* redo) {
  const auto refresh = [this, undo, redo] {
    undo->setEnabled(Steps->canUndo());
    undo->setText(Steps->canUndo() ? "Отменить: " + Steps->undoText() : QString("Отменить"));
    redo->setEnabled(Steps->canRedo());
    redo->setText(Steps->canRedo() ? "Повторить: " + Steps->redoText() : QString("Повторить"));
  };
  // One refresh serves both actions: pushing, undoing and redoing reach it through these signals,
  // and the direct call at the end sets the first state.
  connect(Steps, &QUndoStack::indexChanged, this, refresh);
  connect(Steps, &QUndoStack::undoTextChanged, this, refresh);
  connect(Steps, &QUndoStack::redoTextChanged, this, refresh);
  connect(undo, &QAction::triggered, Steps, &QUndoStack::undo);
  connect(redo, &QAction::triggered, Steps, &QUndoStack::redo);
  refresh();
}

void TEditSteps::Restore(const TConfigChange& change, bool before) {
  TTarvik* panel = PanelSource ? PanelSource() : nullptr;
  if (!panel) return;
  change.Restore(*panel, before);
  if (OnRestored) OnRestored(change);
}

QString TEditSteps::StepName(const TConfigChange& change) const {
  QStringList parts;
  for (const TChangedKind& kind : change.Changed()) {
    if (kind.Code == ekObject) {
      parts << "свойства объекта";
      continue;
    }
    QString name = KindName ? KindName(kind.Code) : QString();
    if (!name.isEmpty()) name[0] = name[0].toLower();
    parts << name + " " + NumberRuns(kind.Indices);
  }
  return parts.join("; ");
}
