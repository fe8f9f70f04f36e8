#include "ui/frames/modulefields.h"

#include <QDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include "model/tarvik.h"
#include "ui/dialogs/selection.h"
#include "ui/frames/framecontrols.h"
#include "ui/services/dialogservice.h"

namespace {

const char* const ModulesHint = "Адреса модулей";

}  // namespace

TModuleFields::TModuleFields(const std::vector<TModuleFieldSpec>& specs, QWidget* parent)
    : QGroupBox(" Внутренние и периферийные модули ", parent), Specs(specs) {
  setObjectName("gbModules");
  auto* grid = new QGridLayout(this);
  // Rounded up, so the left column gets the odd field: 7 specs give 4 rows, and i = 5 lands in row
  // 1, grid column 3.
  const int rows = (Count() + 1) / 2;
  for (int i = 0; i < Count(); ++i) {
    const QString label = Specs[size_t(i)].Label;
    auto* field = new QLineEdit(this);
    // Hyphens are dropped from the object name: "QL-1" gives edModuleQL1.
    field->setObjectName("edModule" + QString(label).remove('-'));
    field->setReadOnly(true);
    field->setAccessibleName(label);
    auto* button = new QToolButton(this);
    button->setObjectName("btnModule" + QString(label).remove('-'));
    button->setText("...");
    button->setAccessibleName(QString(ModulesHint) + " " + label);
    SetHint(button, ModulesHint);
    const int row = i % rows, column = 3 * (i / rows);
    grid->addWidget(NewLabel(label, field, this), row, column);
    grid->addWidget(field, row, column + 1);
    grid->addWidget(button, row, column + 2);
    connect(button, &QToolButton::clicked, this, [this, i] { EditField(i); });
    Fields.push_back(field);
    Buttons.push_back(button);
  }
}

void TModuleFields::SetPanel(const TTarvik* panel) {
  Panel = panel;
  ShowCounts();
}

void TModuleFields::ShowCounts() {
  for (int i = 0; i < Count(); ++i)
    Fields[size_t(i)]->setText(Panel ? QString::number(BitCount(Panel->ModuleMasks[size_t(Specs[size_t(i)].Type)]))
                                     : QString());
}

bool TModuleFields::EditField(int i) {
  if (!Panel || !Dialog || i < 0 || i >= Count()) return false;
  const TModuleFieldSpec& spec = Specs[size_t(i)];
  const uint32_t mask = Panel->ModuleMasks[size_t(spec.Type)];
  Dialog->FillAddresses(spec.Addresses, mask);
  Dialog->setWindowTitle(QString("Адреса модулей ") +
                         QString::fromStdString(VariantModuleTable(Panel->Variant)[size_t(spec.Type)].Name));
  Dialog->SetModuleType(spec.Type);
  if (Dialogs().Exec(*Dialog) != QDialog::Accepted) return false;
  if (OnMaskChosen) OnMaskChosen(spec.Type, Dialog->GetAddressMask());
  ShowCounts();
  return true;
}
