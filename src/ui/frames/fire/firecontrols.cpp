/*
 * Helps the fire frames with grid rows, group visibility and lists that may hold fewer items than
 * the stored value needs.
 */
#include "ui/frames/fire/firecontrols.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>

#include "model/tarvikfire.h"
#include "ui/frames/framecontrols.h"

TTarvikFire* AsFire(TTarvik* panel) { return dynamic_cast<TTarvikFire*>(panel); }

QLabel* AddGridRow(QGridLayout* grid, int row, const QString& label, QWidget* control) {
  QLabel* caption = NewLabel(label, control, grid->parentWidget());
  control->setAccessibleName(label);
  grid->addWidget(caption, row, 0);
  grid->addWidget(control, row, 1);
  return caption;
}

void SetVisible(std::initializer_list<QWidget*> widgets, bool visible) {
  for (QWidget* widget : widgets) widget->setVisible(visible);
}

// Value 5 in a list of 2 items gives index -1, and ItemOr later hands the stored 5 back unchanged.
void SelectItem(QComboBox* list, int value) { list->setCurrentIndex(value < list->count() ? value : -1); }

uint8_t ItemOr(const QComboBox* list, uint8_t stored) {
  const int item = list->currentIndex();
  return item >= 0 ? uint8_t(item) : stored;
}
