#pragma once
// The guard relay editor: function, wires, switch-off mode, delay and work time, and
// the troubles that switch a relay of type 2.
#include <cstdint>

#include "ui/frames/editorframe.h"

class QComboBox;
class QLabel;
class QPushButton;
class TCheckListBox;
class TTimeByteEdit;
struct TTarvikRelay;

class TFrameGuardRelay : public TEditorFrame {
  Q_OBJECT
public:
  explicit TFrameGuardRelay(QWidget* parent = nullptr);

  void SetElement(TTarvikRelay* relay);
  void ShowElement(TTarvik* panel, int code, int index) override;
  TTarvikRelay* Element() const { return Relay; }

  QComboBox* cbRelayType;
  QPushButton* btnWires;
  QComboBox* cbOffMode;
  TTimeByteEdit* TimeDelay;  // seTimeDelayMin, seTimeDelaySec
  TTimeByteEdit* TimeWork;   // seTimeWorkMin, seTimeWorkSec
  TCheckListBox* chklbEventRelays;

protected:
  void StoreControls() override;

private:
  void ApplyVisibility();
  void LoadTroubles(uint8_t mask);
  void RefreshWireCaption() override;

  TTarvikRelay* Relay = nullptr;
  QList<QWidget*> TimedRows;
};
