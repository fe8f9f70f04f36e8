#pragma once
// The guard zone editor: the confirmation interval and button, both 0 or both not,
// marked "Без подтверждения" while either is 0, and the zone's wires (read-only).
#include "ui/frames/editorframe.h"

class QPushButton;
class QSpinBox;
class TErrorMark;
struct TTarvikGuardZone;

class TFrameGuardZone : public TEditorFrame {
  Q_OBJECT
public:
  explicit TFrameGuardZone(QWidget* parent = nullptr);

  void SetElement(TTarvikGuardZone* zone);
  void ShowElement(TTarvik* panel, int code, int index) override;
  TTarvikGuardZone* Element() const { return Zone; }

  // The wires button: the window shows the zone's wires read-only.
  std::function<void()> OnShowZoneWires;

  QSpinBox* seTimeAck;
  QSpinBox* seBtnAckNo;
  QPushButton* btnWiresZones;
  TErrorMark* TimeAckMark;
  TErrorMark* BtnAckMark;

protected:
  void StoreControls() override;

private:
  void BoxChanged(QSpinBox* other);
  void UpdateMarks();
  void RefreshWireCaption() override;

  TTarvikGuardZone* Zone = nullptr;
};
