#pragma once
// What the fire frames with a wire button share: the button, whose caption counts the
// wires of the element shown, and OnSelectWires, which the main window answers with
// the wire dialog (storing the mask into every selected element) before the caption
// is refreshed.
#include <functional>

#include "model/tarvikutils.h"
#include "ui/frames/editorframe.h"

class QGridLayout;
class QLabel;
class TTimeByteEdit;

class TFireWiresFrame : public TEditorFrame {
  Q_OBJECT
public:
  TFireWiresFrame(const char* name, const char* buttonName, QWidget* parent);

  QPushButton* btnWires;
  std::function<void()> OnSelectWires;

  // The caption for the wires of the element shown (nullptr: none).
  void RefreshWires();

protected:
  // The wire set of the element shown; nullptr with none.
  virtual const TWireSet* Wires() const = 0;
  // A time row: its label in column 0, the minute and second boxes after it.
  struct TTimeRow {
    QLabel* Label;
    TTimeByteEdit* Edit;
  };
  TTimeRow AddTimeRow(QGridLayout* grid, int row, const char* baseName, const QString& label);
};
