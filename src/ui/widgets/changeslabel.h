#pragma once
// The "есть изменения" mark: a red label that blinks under the enabled Apply button
// of the shown editor frame while the frame holds edits that were not applied.
#include <QLabel>

// The first widget inside frame, depth-first, whose object name begins with "btnApply".
QWidget* FindApplyButton(QWidget* frame);

class TChangesLabel : public QLabel {
public:
  // home: the window the label belongs to while no Apply button is enabled.
  explicit TChangesLabel(QWidget* home);

  // One step of the 100 ms update; applyButton is the shown frame's Apply button,
  // or nullptr when no frame is shown or it has none. Shows the label for six steps
  // of every ten while the button is enabled.
  void Step(QWidget* applyButton);
  int Counter() const { return Count; }

private:
  void TakeWindowFont();
  void ReturnHome();

  QWidget* Home;
  int Count = 0;
};
