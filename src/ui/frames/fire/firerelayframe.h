#pragma once
// The fire relay editor: the common relay controls, the troubles that switch a relay of
// the "неисправность" function and the warning of the ПДЗ function.
#include "ui/frames/fire/firerelaybase.h"

class TCheckListBox;

class TFrameFireRelay : public TFireRelayBase {
  Q_OBJECT
public:
  explicit TFrameFireRelay(QWidget* parent = nullptr);

  void ShowElement(TTarvik* panel, int code, int index) override;

  TCheckListBox* chklbEventRelays;
  QLabel* lblWarning;

protected:
  int ItemOfType(uint8_t type) const override;
  uint8_t TypeOfItem(uint8_t stored) const override;
  void FillMore() override;
  void StoreMore() override;
  void UpdateVisibility() override;
};
