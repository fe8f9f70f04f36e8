/*
 * Builds a caption, a count field and a button in a grid row and ties them to one element of the
 * panel's ModuleMasks. SetPanel shows the number of set bits, and the button lets the dialog edit
 * the mask. A mask changed elsewhere needs another SetPanel to appear here.
 */
#include "ui/frames/modulefield.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "model/tarvik.h"
#include "model/tarvikmodules.h"
#include "model/tarvikutils.h"
#include "ui/dialogs/selection.h"
#include "ui/services/dialogservice.h"

TModuleField::TModuleField(QGridLayout* grid, int row, int column, const QString& label, int type)
    : QObject(grid), ModuleType(type) {
  // The grid must already sit on a widget, which becomes the parent of the controls.
  QWidget* parent = grid->parentWidget();
  auto* caption = new QLabel(label, parent);
  edCount = new QLineEdit(parent);
  edCount->setObjectName("edModules" + QString::number(type));
  edCount->setReadOnly(true);
  edCount->setAccessibleName(label);
  caption->setBuddy(edCount);
  btnSelect = new QPushButton("...", parent);
  btnSelect->setObjectName("btnModules" + QString::number(type));
  btnSelect->setAutoDefault(false);
  btnSelect->setToolTip("Адреса модулей");
  btnSelect->setStatusTip("Адреса модулей");
  btnSelect->setAccessibleName("Адреса модулей " + label);
  grid->addWidget(caption, row, column);
  grid->addWidget(edCount, row, column + 1);
  grid->addWidget(btnSelect, row, column + 2);
  connect(btnSelect, &QPushButton::clicked, this, &TModuleField::btnSelectClick);
}

void TModuleField::SetPanel(TTarvik* panel) {
  Panel = panel;
  ShowCount();
}

void TModuleField::ShowCount() {
  edCount->setText(Panel ? QString::number(BitCount(Panel->ModuleMasks[size_t(ModuleType)])) : QString());
}

void TModuleField::btnSelectClick() {
  if (!Panel || !Dialog) return;
  // A reference into the panel, written after acceptance, so a cancelled dialog leaves the mask as
  // it was.
  uint32_t& mask = Panel->ModuleMasks[size_t(ModuleType)];
  Dialog->FillAddresses(ModuleAddressCount(Panel->Variant, ModuleType), mask);
  Dialog->setWindowTitle("Адреса модулей " + QString::fromStdString(Panel->Modules.Table()[size_t(ModuleType)].Name));
  Dialog->SetModuleType(ModuleType);
  if (Dialogs().Exec(*Dialog) != QDialog::Accepted) return;
  mask = Dialog->GetAddressMask();
  // The mask is stored and the count refreshed before OnChanged, so its handler sees the new
  // state.
  ShowCount();
  if (OnChanged) OnChanged();
}
