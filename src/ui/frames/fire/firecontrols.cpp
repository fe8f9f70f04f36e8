#include "ui/frames/fire/firecontrols.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>

QComboBox* NewList(const char* name, const QStringList& items, QWidget* parent) {
  auto* list = new QComboBox(parent);
  list->setObjectName(name);
  list->setEditable(false);
  list->addItems(items);
  return list;
}

QLabel* AddRow(QGridLayout* grid, int row, const QString& label, QWidget* control) {
  auto* caption = new QLabel(label, grid->parentWidget());
  caption->setBuddy(control);
  control->setAccessibleName(label);
  grid->addWidget(caption, row, 0);
  grid->addWidget(control, row, 1);
  return caption;
}

void SetHint(QWidget* control, const QString& hint) {
  control->setToolTip(hint);
  control->setStatusTip(hint);
}

void SetVisible(std::initializer_list<QWidget*> widgets, bool visible) {
  for (QWidget* widget : widgets) widget->setVisible(visible);
}

void ChainTabs(std::initializer_list<QWidget*> widgets) {
  QWidget* previous = nullptr;
  for (QWidget* widget : widgets) {
    if (previous) QWidget::setTabOrder(previous, widget);
    previous = widget;
  }
}

void SelectItem(QComboBox* list, int value) { list->setCurrentIndex(value < list->count() ? value : -1); }

uint8_t ItemOr(const QComboBox* list, uint8_t stored) {
  const int item = list->currentIndex();
  return item >= 0 ? uint8_t(item) : stored;
}

QString WireButtonCaption(const TWireSet* mask) {
  return mask ? QString("Шлейфы - [%1]").arg(BitCount(*mask)) : QString("Шлейфы");
}
