/*
 * Lays out a check list over a row of buttons and ties the buttons to it. Ticks and highlighting
 * are separate states: one button turns the highlight into ticks, two others set or drop all ticks
 * and then deal with the highlight. Apply and close only end the dialog with accept or reject and
 * leave the ticks as they are, so the dialog's result tells a caller whether to use them.
 */
#include "ui/dialogs/checkselection.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "ui/services/windowplace.h"

TCheckSelectionForm::TCheckSelectionForm(int columns, int itemHeight, QAbstractItemView::SelectionMode mode,
                                         QWidget* parent)
    : QDialog(parent), clbItems(new TCheckListBox(columns, itemHeight, this)) {
  clbItems->setSelectionMode(mode);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->setSpacing(4);
  layout->addWidget(clbItems, 1);
  // Stays empty here; a derived class can add its own widgets once this constructor has finished.
  Body = new QVBoxLayout;
  layout->addLayout(Body);
  auto* row = new QHBoxLayout;
  layout->addLayout(row);

  btnApply = AddButton("Применить", "Применить изменения и закрыть");
  btnSelect = AddButton("Выбрать", "Отметить выбранные элементы");
  btnSelectAll = AddButton("Выбрать все", "Отметить все элементы");
  btnClearAll = AddButton("Сбросить все", "Сбросить все элементы");
  btnClose = AddButton("Закрыть", "Закрыть без применения");
  for (QPushButton* button : {btnApply, btnSelect, btnSelectAll, btnClearAll}) row->addWidget(button);
  row->addStretch(1);
  row->addWidget(btnClose);
  // Enter applies, unless the focus is on another button, which then takes the key itself.
  btnApply->setDefault(true);

  connect(btnApply, &QPushButton::clicked, this, &QDialog::accept);
  connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
  connect(btnSelect, &QPushButton::clicked, this, &TCheckSelectionForm::btnSelectClick);
  connect(btnSelectAll, &QPushButton::clicked, this, &TCheckSelectionForm::btnSelectAllClick);
  connect(btnClearAll, &QPushButton::clicked, this, &TCheckSelectionForm::btnClearAllClick);
}

QPushButton* TCheckSelectionForm::AddButton(const QString& text, const QString& hint) {
  auto* button = new QPushButton(text, this);
  button->setToolTip(hint);
  return button;
}

void TCheckSelectionForm::btnSelectClick() {
  // Adds ticks only: items that are not highlighted keep the state they had.
  for (QListWidgetItem* item : clbItems->selectedItems()) item->setCheckState(Qt::Checked);
}

void TCheckSelectionForm::btnSelectAllClick() {
  clbItems->SetAllChecked(true);
  // Runs after the ticking, so an override sees all items already ticked and can choose its own
  // highlight.
  AfterSelectAll();
}

void TCheckSelectionForm::btnClearAllClick() {
  clbItems->SetAllChecked(false);
  // Clears the highlight directly, not through AfterSelectAll, so an override of that does not
  // affect this button.
  clbItems->clearSelection();
}

void TCheckSelectionForm::AfterSelectAll() { clbItems->clearSelection(); }

void TCheckSelectionForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (!event->spontaneous()) CentreOnScreen(*this);
}
