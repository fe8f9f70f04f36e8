#pragma once
// The module address dialog: the addresses of one module type as ticks in a list
// "№1" to "№N", with the description of the module at the address last clicked. The
// last clicked address is kept between openings; callers refill the list, set the
// module type and the caption, and show it modally.
#include <cstdint>

#include "ui/dialogs/checkselection.h"

class QLabel;
class QListWidgetItem;

class TFormModuleSelection : public TCheckSelectionForm {
  Q_OBJECT
public:
  explicit TFormModuleSelection(QWidget* parent = nullptr);

  void SetModuleType(int type) { Type = type; }
  int ModuleType() const { return Type; }
  // 0 until an item has been clicked.
  int LastAddress() const { return Address; }
  // Refills the list with count items; item k is ticked when bit k - 1 of the mask is set.
  void FillAddresses(int count, uint32_t mask);
  // Bit k - 1 set for every ticked item k.
  uint32_t GetAddressMask() const;

  QLabel* lblDescription;

public slots:
  void clbItemsClick(QListWidgetItem* item);

protected:
  void showEvent(QShowEvent* event) override;
  // Every item is ticked and highlighted in turn, so the last one stays highlighted.
  void AfterSelectAll() override;

private:
  void ShowDescription();

  int Type = 0;
  int Address = 0;
};
