#pragma once
// The editor of the relays of the QD-1 load control modules.
#include "ui/frames/fire/firerelaybase.h"

class TFrameFireRelayQD : public TFireRelayBase {
  Q_OBJECT
public:
  explicit TFrameFireRelayQD(QWidget* parent = nullptr);

  void ShowElement(TTarvik* panel, int code, int index) override;

  QLabel* lblWarning;

protected:
  void UpdateVisibility() override;
};
