#pragma once
// What the fire relay and QD relay editors share: the function list, the wire button,
// the switch-off mode and the delay and work times of a relay.
#include <QStringList>

#include "model/tarvikelements.h"
#include "ui/frames/fire/firewiresframe.h"

class QComboBox;

class TFireRelayBase : public TFireWiresFrame {
  Q_OBJECT
public:
  void SetElement(TTarvikRelay* relay);
  TTarvikRelay* Element() const { return Relay; }

  QComboBox* cbRelayType;
  QLabel* lblOffMode;
  QComboBox* cbOffMode;
  TTimeRow TimeDelay;
  TTimeRow TimeWork;

protected:
  struct TLists {
    QString TypeLabel;
    QStringList Types;
    QStringList OffModes;
    bool OffModeFirst;  // the switch-off mode above the times (relay) or below them (QD)
  };
  TFireRelayBase(const char* name, const TLists& lists, QWidget* parent);

  // The rows below the common ones begin here.
  QGridLayout* Grid;
  int NextRow = 0;

  // The list item of a stored type, and the type of the item chosen (stored when none).
  virtual int ItemOfType(uint8_t type) const { return type; }
  virtual uint8_t TypeOfItem(uint8_t stored) const;
  // Fills and stores what a kind of relay adds to the common controls.
  virtual void FillMore() {}
  virtual void StoreMore() {}
  virtual void UpdateVisibility() = 0;
  void StoreControls() override;
  const TWireSet* Wires() const override { return Relay ? &Relay->WiresMask : nullptr; }

  TTarvikRelay* Relay = nullptr;

private:
  void AddOffModeRow(const QStringList& items);
};
