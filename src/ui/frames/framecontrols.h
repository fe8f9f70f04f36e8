#pragma once
// Building blocks of the editor frames: controls named as the program names them,
// each with its label's text as its accessible name, and the wire button caption.
#include <QString>
#include <QStringList>

#include "model/tarvikutils.h"

class QCheckBox;
class QComboBox;
class QFormLayout;
class QGridLayout;
class QLabel;
class QPushButton;
class QSpinBox;
class QWidget;

QSpinBox* NewSpinBox(const QString& name, const QString& label, int minimum, int maximum, QWidget* parent);
// A drop-down list without free text that opens on the whole list (at least 15 rows).
QComboBox* NewComboBox(const QString& name, const QString& label, const QStringList& items, QWidget* parent);
QPushButton* NewButton(const QString& name, const QString& caption, QWidget* parent);
// A row of a form: the label, with the control as its buddy. Returns the label.
QLabel* AddRow(QFormLayout* form, const QString& label, QWidget* control);
// The same, with the label right-aligned.
QLabel* AddRightRow(QFormLayout* form, const QString& label, QWidget* control);
// A label whose buddy is control and whose text becomes the control's accessible name.
QLabel* NewLabel(const QString& text, QWidget* control, QWidget* parent);
// A tooltip that is also the accessible description, and the strip text of the window.
void SetHint(QWidget* control, const QString& hint);

// "Шлейфы - [n]" with n the set bits of the mask; "Шлейфы" without an element.
QString WireButtonCaption(const TWireSet* mask);

// The font of the frames' text: Tahoma, 13 pixels (or the nearest the system has).
void SetFrameFont(QWidget* frame);
