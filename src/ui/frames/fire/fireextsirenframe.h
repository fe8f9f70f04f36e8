/*
 * Declares an editor whose siren pointer links its parts: SetElement sets it, UpdateVisibility and
 * StoreControls read it, and null hides the settings and stores nothing.
 */
#pragma once
// The external siren editor: function, delay before switching on (30 s steps) and zone.
#include "model/tarvikelements.h"
#include "ui/frames/editorframe.h"

class QComboBox;
class QLabel;
class QSpinBox;

class TFrameFireExtSiren : public TEditorFrame {
  Q_OBJECT
public:
  explicit TFrameFireExtSiren(QWidget* parent = nullptr);

  void ShowElement(TTarvik* panel, int code, int index) override;

  void SetElement(TTarvikFireExtSiren* siren);
  TTarvikFireExtSiren* Element() const { return Siren; }

  QComboBox* cbExtSZUType;
  QLabel* lblExtSzoDelay;
  QSpinBox* seExtSzoDelay;
  QLabel* lblZoneNo;
  QSpinBox* seZoneNo;

protected:
  void StoreControls() override;

private:
  void UpdateVisibility();
  void seExtSzoDelayChange(int seconds);

  // Borrowed from the panel's list and not deleted here, so Forget has to clear it before the
  // siren goes away.
  TTarvikFireExtSiren* Siren = nullptr;
};
