#pragma once
// What the fire editor frames add to the shared frame controls: rows of a grid, showing
// and hiding a group of controls, and lists that keep a stored
// value they cannot show.
#include <QString>
#include <cstdint>
#include <initializer_list>

class QComboBox;
class TTarvik;
class TTarvikFire;
class QGridLayout;
class QLabel;
class QWidget;

// The fire panel object behind panel; nullptr for none or a guard panel object.
TTarvikFire* AsFire(TTarvik* panel);

// Puts label and control side by side in row of grid; the label is the control's buddy
// and names it for assistive technology.
QLabel* AddGridRow(QGridLayout* grid, int row, const QString& label, QWidget* control);
void SetVisible(std::initializer_list<QWidget*> widgets, bool visible);

// Selects the item of value; a value the list does not hold selects nothing.
void SelectItem(QComboBox* list, int value);
// The selected item, or stored when nothing is selected, so that a value the list
// cannot show stays as it was.
uint8_t ItemOr(const QComboBox* list, uint8_t stored);
