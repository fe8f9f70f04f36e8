#pragma once
// One module type of an object frame: a read-only field with the number of addresses
// configured for the type and an ellipsis button that opens the module address
// dialog. A confirmed dialog stores the mask into the panel object at once.
#include <QObject>
#include <QString>
#include <functional>

class QGridLayout;
class QLineEdit;
class QPushButton;
class TFormModuleSelection;
class TTarvik;

class TModuleField : public QObject {
  Q_OBJECT
public:
  // Puts label, field and button into row of grid, from column column on.
  TModuleField(QGridLayout* grid, int row, int column, const QString& label, int type);

  // The panel object whose mask of the type the field shows; nullptr shows nothing.
  void SetPanel(TTarvik* panel);
  void SetDialog(TFormModuleSelection* dialog) { Dialog = dialog; }
  int Type() const { return ModuleType; }

  QLineEdit* edCount;
  QPushButton* btnSelect;
  // Raised after a confirmed dialog has stored its mask.
  std::function<void()> OnChanged;

private:
  void btnSelectClick();
  void ShowCount();

  const int ModuleType;
  TTarvik* Panel = nullptr;
  TFormModuleSelection* Dialog = nullptr;
};
