#pragma once
// The " Внутренние и периферийные модули " group of the object frames: one read-only
// field per module type with the number of its configured addresses, and an ellipsis
// button that opens the module address dialog for that type.
#include <QGroupBox>
#include <cstdint>
#include <functional>
#include <vector>

class QLineEdit;
class QToolButton;
class TFormModuleSelection;
class TTarvik;

struct TModuleFieldSpec {
  const char* Label;  // "QL-1"
  int Type;           // element of ModuleMasks
  int Addresses;      // items offered by the dialog
};

class TModuleFields : public QGroupBox {
public:
  // The fields fill the left column first, then the right one.
  TModuleFields(const std::vector<TModuleFieldSpec>& specs, QWidget* parent);

  // Shows the counts of the panel object's masks; nullptr shows nothing.
  void SetPanel(const TTarvik* panel);
  // Opens the dialog for field i as its button does; true when a mask was chosen.
  bool EditField(int i);
  QLineEdit* Field(int i) const { return Fields[size_t(i)]; }
  QToolButton* Button(int i) const { return Buttons[size_t(i)]; }
  int Count() const { return int(Specs.size()); }

  TFormModuleSelection* Dialog = nullptr;
  // A confirmed dialog: the frame stores the mask into the panel object at once.
  std::function<void(int type, uint32_t mask)> OnMaskChosen;

private:
  void ShowCounts();

  std::vector<TModuleFieldSpec> Specs;
  std::vector<QLineEdit*> Fields;
  std::vector<QToolButton*> Buttons;
  const TTarvik* Panel = nullptr;
};
