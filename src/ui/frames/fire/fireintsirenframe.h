#pragma once
// The internal siren editor: function, work mode, wires, work time and switch-off mode.
#include "model/tarvikelements.h"
#include "ui/frames/fire/firewiresframe.h"

class QComboBox;

class TFrameFireIntSiren : public TFireWiresFrame {
  Q_OBJECT
public:
  explicit TFrameFireIntSiren(QWidget* parent = nullptr);

  void ShowElement(TTarvik* panel, int code, int index) override;

  void SetElement(TTarvikFireIntSiren* siren);
  TTarvikFireIntSiren* Element() const { return Siren; }

  QComboBox* cbSZUType;
  QLabel* lblSZUMode;
  QComboBox* cbSZUMode;
  TTimeRow WorkTimeSZU;
  QLabel* lblSZUOffMode;
  QComboBox* cbSZUOffMode;

protected:
  void StoreControls() override;
  const TWireSet* Wires() const override { return Siren ? &Siren->WiresMask : nullptr; }

private:
  // The settings show for the two fire functions; off and doubling the sound show none.
  void UpdateVisibility();

  TTarvikFireIntSiren* Siren = nullptr;
};
