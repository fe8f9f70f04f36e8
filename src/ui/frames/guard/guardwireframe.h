#pragma once
// The guard wire editor: type, reaction time, zone and the two delays.
#include "ui/frames/editorframe.h"

class QComboBox;
class QSpinBox;
struct TTarvikWire;

class TFrameGuardWire : public TEditorFrame {
  Q_OBJECT
public:
  explicit TFrameGuardWire(QWidget* parent = nullptr);

  void SetElement(TTarvikWire* wire);
  void ShowElement(TTarvik* panel, int code, int index) override;
  TTarvikWire* Element() const { return Wire; }

  QComboBox* cbWireType;
  QComboBox* cbWireReaction;
  QSpinBox* seWireZoneNo;
  QSpinBox* seWireDelayIn;
  QSpinBox* seWireDelayOut;

protected:
  void StoreControls() override;

private:
  TTarvikWire* Wire = nullptr;
};
