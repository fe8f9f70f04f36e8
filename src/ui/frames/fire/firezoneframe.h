#pragma once
// The notification zone editor: type, wires, delay, work time and switch-off mode.
#include "model/tarvikelements.h"
#include "ui/frames/fire/firewiresframe.h"

class QComboBox;

class TFrameFireZone : public TFireWiresFrame {
  Q_OBJECT
public:
  explicit TFrameFireZone(QWidget* parent = nullptr);

  void ShowElement(TTarvik* panel, int code, int index) override;

  void SetElement(TTarvikFireZone* zone);
  TTarvikFireZone* Element() const { return Zone; }

  QComboBox* cbZoneType;
  QLabel* lblWires;
  TTimeRow TimeDelay;
  TTimeRow TimeWork;
  QLabel* lblOffMode;
  QComboBox* cbOffMode;

protected:
  void StoreControls() override;
  const TWireSet* Wires() const override { return Zone ? &Zone->WiresMask : nullptr; }

private:
  // Everything but the type shows for a fire zone only.
  void UpdateVisibility();

  TTarvikFireZone* Zone = nullptr;
};
