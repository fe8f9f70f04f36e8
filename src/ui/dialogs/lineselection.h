#pragma once
// The wire selection dialog: a 256-bit set of wires viewed or chosen as ticks in a
// list "№1" to "№n". Callers set the count, the mask, the caption and whether it
// may be changed, show it modally (OK for "Применить", Cancel for "Закрыть") and on
// OK read the mask back.
#include "model/tarvikutils.h"
#include "ui/dialogs/checkselection.h"

class TWireSelectionForm : public TCheckSelectionForm {
  Q_OBJECT
public:
  explicit TWireSelectionForm(QWidget* parent = nullptr);

  // Wires listed, at most the 256 of a set.
  void SetWireCount(int n);
  int WireCount() const { return Count; }
  // Refills the list; item i (1-based) is ticked when bit i - 1 of the mask is set.
  void SetWireMask(const TWireSet& mask);
  // Read-only: nothing but "Закрыть" can be used and no item can be ticked.
  void SetReadOnly(bool on);
  void GetWireMask(TWireSet& mask) const;

private:
  int Count = 256;
  bool ReadOnly = false;
};
