#pragma once
// Building blocks of the fire editor frames: labelled rows whose control carries its
// label's text as accessible name, drop-down lists, hints, the keyboard order, and
// lists that keep a stored value they cannot show.
#include <QString>
#include <QStringList>
#include <initializer_list>

#include "model/tarvikutils.h"

class QComboBox;
class QGridLayout;
class QLabel;
class QWidget;

// A drop-down list of fixed items (no free text).
QComboBox* NewList(const char* name, const QStringList& items, QWidget* parent);
// Puts label and control side by side in row of grid; the label is the control's buddy
// and its text the control's accessible name.
QLabel* AddRow(QGridLayout* grid, int row, const QString& label, QWidget* control);
// The hint shows as a tool tip and in the window's hint strip.
void SetHint(QWidget* control, const QString& hint);
void SetVisible(std::initializer_list<QWidget*> widgets, bool visible);
// Tab goes through the widgets in the order given.
void ChainTabs(std::initializer_list<QWidget*> widgets);

// Selects the item of value; a value the list does not hold selects nothing.
void SelectItem(QComboBox* list, int value);
// The selected item, or stored when nothing is selected, so that a value the list
// cannot show stays as it was.
uint8_t ItemOr(const QComboBox* list, uint8_t stored);

// "Шлейфы - [n]" for the wire set of the element shown, "Шлейфы" with none.
QString WireButtonCaption(const TWireSet* mask);
