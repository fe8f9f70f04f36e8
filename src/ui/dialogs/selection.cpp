/*
 * Shows a 32-bit address mask as ticks and keeps a description label in step with the address last
 * clicked. Numbers shift by one throughout: row 0 is address 1 and bit 0. A click stores the
 * address and refreshes the label; showing the dialog refreshes it too, since the module type may
 * have been changed while it was closed.
 */
#include "ui/dialogs/selection.h"

#include <QLabel>
#include <QVBoxLayout>
#include <algorithm>

#include "model/tarvikmodules.h"

namespace {
constexpr int AddressColumns = 4;
constexpr int AddressItemHeight = 19;
constexpr int MaxAddresses = 32;

QFont Tahoma(int pixels, bool bold = false) {
  QFont font("Tahoma");
  font.setPixelSize(pixels);
  font.setBold(bold);
  return font;
}
}  // namespace

TFormModuleSelection::TFormModuleSelection(QWidget* parent)
    : TCheckSelectionForm(AddressColumns, AddressItemHeight, QAbstractItemView::SingleSelection, parent),
      lblDescription(new QLabel("Описание модуля", this)) {
  setWindowTitle("Адреса модулей");
  clbItems->setAccessibleName("Адреса модулей");
  setFont(Tahoma(13));
  setFixedSize(488, 307);
  clbItems->setFont(Tahoma(16));
  lblDescription->setFont(Tahoma(13, true));
  lblDescription->setWordWrap(true);
  lblDescription->setFixedSize(461, 89);
  lblDescription->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  Body->addWidget(lblDescription);
  connect(clbItems, &QListWidget::itemClicked, this, &TFormModuleSelection::clbItemsClick);
}

void TFormModuleSelection::FillAddresses(int count, uint32_t mask) {
  clbItems->clear();
  const int n = std::clamp(count, 0, MaxAddresses);
  // A mask of 5 ticks №1 and №3. The clamp to 32 keeps the shift at 31 or less, as a 32-bit value
  // requires.
  for (int k = 1; k <= n; ++k) clbItems->AddItem(QString("№%1").arg(k), (mask >> (k - 1)) & 1u);
}

uint32_t TFormModuleSelection::GetAddressMask() const {
  uint32_t mask = 0;
  const int n = std::min(clbItems->count(), MaxAddresses);
  for (int k = 1; k <= n; ++k)
    if (clbItems->Checked(k - 1)) mask |= 1u << (k - 1);
  return mask;
}

void TFormModuleSelection::clbItemsClick(QListWidgetItem* item) {
  Address = clbItems->row(item) + 1;
  ShowDescription();
}

void TFormModuleSelection::showEvent(QShowEvent* event) {
  TCheckSelectionForm::showEvent(event);
  ShowDescription();
}

void TFormModuleSelection::AfterSelectAll() {
  // This moves the highlight without sending itemClicked, so Address and the description stay as
  // they were.
  clbItems->setCurrentRow(clbItems->count() - 1);
}

void TFormModuleSelection::ShowDescription() {
  QString text = QString::fromStdString(ModuleDescription(Type, Address));
  lblDescription->setText(text.replace("\r\n", "\n"));
}
