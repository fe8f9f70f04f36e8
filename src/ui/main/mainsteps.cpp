// The window's side of the undo stack: the frame edits run as steps, and what an undone
// or redone step changed shown in the grid, the list and the frame.
#include <QPushButton>

#include "model/configchange.h"
#include "ui/main/editsteps.h"
#include "ui/main/main.h"

void TMainForm::CreateEditSteps() {
  EditSteps = new TEditSteps(this);
  EditSteps->PanelSource = [this] { return Panel.get(); };
  EditSteps->KindName = [this](int code) { return NodeText(code); };
  EditSteps->OnRestored = [this](const TConfigChange& change) { ShowRestoredStep(change); };
  EditSteps->ConnectActions(actUndo, actRedo);
}

void TMainForm::RunFrameEdit(const std::function<bool()>& change) {
  bool changed = false;
  const bool step = EditSteps->Run([&] { changed = change(); });
  if (changed || step) MarkModified();
}

void TMainForm::ShowRestoredStep(const TConfigChange& change) {
  MarkModified();
  ShowChangedElements([&change](int code, int index) { return change.Touches(code, index); });
}

void TMainForm::ShowChangedElements(const std::function<bool(int code, int index)>& touched) {
  const int code = SelectedCode();
  const bool items = code >= 0 && Panel && HasItemsArea(code);
  if (items) RefreshItemLabels();
  auto* frame = qobject_cast<TEditorFrame*>(Frame);
  if (!frame || !Panel) return;
  // Unapplied edits in the frame stay, unless the step changed what the frame shows.
  if (frame->btnApply->isEnabled() && !touched(code, CurrentItemIndex())) return;
  frame->SetPanelObject(Panel.get());
  if (items)
    sgItemsClick();
  else
    ShowCurrentElement();
}
