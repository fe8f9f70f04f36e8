#pragma once
// The common shape of the element editor frames: controls that show one element (or
// the panel object), an Apply button ("Применить") that any change of a control
// enables, and OnApply, raised after Apply has written the controls into the element.
//
// The main window hands a frame what it shows (SetPanelObject, ShowElement), answers
// its events, and runs every change the frame makes to the configuration through
// EditRunner, so that all edits pass one place of the window.
#include <QWidget>
#include <functional>
#include <string>

class QPushButton;
class TKeyReaderWait;
class TTarvik;

class TEditorFrame : public QWidget {
  Q_OBJECT
public:
  // name: the frame's object name (TFrameGuardWire ...).
  explicit TEditorFrame(const char* name, QWidget* parent = nullptr);

  QPushButton* btnApply = nullptr;
  std::function<void()> OnApply;
  // The wire button was pressed: the window runs the wire dialog and stores the mask;
  // the frame then refreshes the button's caption.
  std::function<void()> OnSelectWires;
  // Runs a change of the configuration; without one the change runs directly.
  std::function<void(const std::function<void()>& change)> EditRunner;
  // The key frames read codes through it (may stay nullptr).
  TKeyReaderWait* ReaderWait = nullptr;

  // The panel object of the configuration shown (nullptr before it goes away). The
  // object frames show it; the key frames keep it for their checks.
  virtual void SetPanelObject(TTarvik* panel);
  // Shows element index of kind code of the panel object; a frame without elements
  // ignores it. A missing element (or panel nullptr) shows the frame's empty state.
  virtual void ShowElement(TTarvik* panel, int code, int index);
  // Forgets the element and the panel object, which are about to go away.
  void Forget();
  // A key code the panel reported; true when the frame wrote it into a visible field.
  virtual bool ShowReportedKey(const std::string& digits);
  // Brings the key button in line with the key reader's state.
  virtual void RefreshReaderState();

  // Makes a change of control enable Apply; changes made while the frame fills its
  // controls (see Filling) do not count. Knows the editable Qt controls (combo and spin
  // boxes, line edits, check boxes, radio buttons, date and time edits).
  void WatchChanges(QWidget* control);
  // Enables Apply unless the frame is filling its controls.
  void MarkChanged();

protected:
  // Writes the controls into the element shown; called by Apply.
  virtual void StoreControls() = 0;
  // What Apply does: the controls go into the element, then OnApply; through EditRunner.
  void Apply();
  // Runs a change through EditRunner.
  void RunEdit(const std::function<void()>& change);
  // Raises OnSelectWires and refreshes the caption.
  void SelectWires();
  virtual void RefreshWireCaption();
  // The tab order follows the order in which the controls were made, with Apply (made
  // first, by this class) moved after them, and then last, when given, the one button
  // that stands after Apply.
  void OrderTabs(QWidget* afterApply = nullptr);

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
};
