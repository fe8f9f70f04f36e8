#pragma once
// The common shape of the element editor frames: controls that show one element (or
// the panel object), an Apply button ("Применить") that any change of a control
// enables, and OnApply, raised after Apply has written the controls into the element.
#include <QWidget>
#include <functional>

class QPushButton;

class TEditorFrame : public QWidget {
  Q_OBJECT
public:
  // name: the frame's object name (TFrameGuardWire ...).
  explicit TEditorFrame(const char* name, QWidget* parent = nullptr);

  QPushButton* btnApply = nullptr;
  std::function<void()> OnApply;

  // Makes a change of control enable Apply; changes made while the frame fills its
  // controls (see Filling) do not count. Knows the editable Qt controls (combo and spin
  // boxes, line edits, check boxes, radio buttons, date and time edits).
  void WatchChanges(QWidget* control);
  // Enables Apply unless the frame is filling its controls.
  void MarkChanged();

protected:
  // Writes the controls into the element shown; called by Apply.
  virtual void StoreControls() = 0;

  // Set while the controls are filled from an element, so that the fill does not
  // count as an edit. Use FillGuard around every fill.
  bool Filling = false;
  class FillGuard {
  public:
    explicit FillGuard(TEditorFrame& frame);
    ~FillGuard();
  private:
    TEditorFrame& Frame;
  };

private:
  void btnApplyClick();
};
