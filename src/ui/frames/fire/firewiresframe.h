#pragma once
// What the fire frames with a wire button share: the button, whose caption counts the
// wires of the element shown and which raises OnSelectWires (the main window answers
// with the wire dialog, storing the mask into every selected element), and the rows of
// the delay and work times.
#include "model/tarvikutils.h"
#include "ui/frames/editorframe.h"

class QGridLayout;
class QLabel;
class TTimeByteEdit;

class TFireWiresFrame : public TEditorFrame {
  Q_OBJECT
public:
  TFireWiresFrame(const char* name, QWidget* parent);

  QPushButton* btnWires = nullptr;

protected:
  // Made where it stands among the controls, so that the tab order follows.
  QPushButton* CreateWiresButton(const char* name);
  // "Шлейфы - [n]" for the element shown, "Шлейфы" with none.
  void RefreshWireCaption() override;
  // The wire set of the element shown; nullptr with none.
  virtual const TWireSet* Wires() const = 0;
  // A time row: its label in column 0, the minute and second boxes after it.
  struct TTimeRow {
    QLabel* Label;
    TTimeByteEdit* Edit;
  };
  TTimeRow AddTimeRow(QGridLayout* grid, int row, const char* baseName, const QString& label);
};
