#pragma once
// The guard internal siren editor: whether the siren is used, on which alarms it
// sounds, and for how long.
#include "ui/frames/editorframe.h"

class QGroupBox;
class TCheckListBox;
class TTimeByteEdit;
struct TTarvikGuardSiren;

class TFrameGuardSiren : public TEditorFrame {
  Q_OBJECT
public:
  explicit TFrameGuardSiren(QWidget* parent = nullptr);

  void SetElement(TTarvikGuardSiren* siren);
  void ShowElement(TTarvik* panel, int code, int index) override;
  TTarvikGuardSiren* Element() const { return Siren; }

  QGroupBox* jgbSZO;
  TCheckListBox* SZOCheckListBox;
  TTimeByteEdit* WorkTime;  // seWorkTimeSZUMin, seWorkTimeSZUSec

protected:
  void StoreControls() override;

private:
  void jgbSZOClick(bool ticked);
  uint8_t Conditions() const;

  TTarvikGuardSiren* Siren = nullptr;
};
