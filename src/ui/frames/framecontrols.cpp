#include "ui/frames/framecontrols.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <algorithm>

namespace {

// Rows a drop-down list shows before it scrolls.
constexpr int MinimumListRows = 15;

}  // namespace

QSpinBox* NewSpinBox(const QString& name, const QString& label, int minimum, int maximum, QWidget* parent) {
  auto* box = new QSpinBox(parent);
  box->setObjectName(name);
  box->setAccessibleName(label);
  // A new box holds 0, which setRange moves into the range: limits of 1 and 256 start it at 1.
  box->setRange(minimum, maximum);
  return box;
}

QComboBox* NewComboBox(const QString& name, const QString& label, const QStringList& items, QWidget* parent) {
  auto* box = new QComboBox(parent);
  box->setObjectName(name);
  box->setAccessibleName(label);
  box->setEditable(false);
  box->addItems(items);
  // Qt's ten rows would hide the end of a longer list behind a scroll bar.
  box->setMaxVisibleItems(std::max(int(items.size()), MinimumListRows));
  return box;
}

QPushButton* NewButton(const QString& name, const QString& caption, QWidget* parent) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(name);
  button->setAccessibleName(caption);
  // Enter in a field must not press a button by surprise.
  button->setAutoDefault(false);
  // Maximum keeps the button from growing beyond its caption in a wide cell.
  button->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
  return button;
}

QLabel* NewLabel(const QString& text, QWidget* control, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setBuddy(control);
  if (control && control->accessibleName().isEmpty()) control->setAccessibleName(text);
  return label;
}

QLabel* AddRow(QFormLayout* form, const QString& label, QWidget* control) {
  // The form must already belong to a widget; otherwise parentWidget() is null and the label is
  // created without a parent.
  QLabel* caption = NewLabel(label, control, form->parentWidget());
  form->addRow(caption, control);
  return caption;
}

QLabel* AddRightRow(QFormLayout* form, const QString& label, QWidget* control) {
  QLabel* caption = AddRow(form, label, control);
  caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  return caption;
}

void SetHint(QWidget* control, const QString& hint) {
  control->setToolTip(hint);
  control->setStatusTip(hint);
  control->setAccessibleDescription(hint);
}

QString WireButtonCaption(const TWireSet* mask) {
  if (!mask) return "Шлейфы";
  // Three set bits give "Шлейфы - [3]". An empty mask gives "[0]", unlike a null one.
  return "Шлейфы - [" + QString::number(BitCount(*mask)) + "]";
}

void SetFrameFont(QWidget* frame) {
  QFont font("Tahoma");
  font.setPixelSize(13);
  frame->setFont(font);
}
