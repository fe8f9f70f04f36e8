#include "ui/frames/editorframe.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

TEditorFrame::TEditorFrame(const char* name, QWidget* parent) : QWidget(parent) {
  setObjectName(name);
  btnApply = new QPushButton("Применить", this);
  btnApply->setObjectName("btnApply");
  btnApply->setAccessibleName("Применить");
  // Enter in a field must not apply by surprise.
  btnApply->setAutoDefault(false);
  btnApply->setEnabled(false);
  connect(btnApply, &QPushButton::clicked, this, [this] { btnApplyClick(); });
}

void TEditorFrame::WatchChanges(QWidget* control) {
  auto changed = [this] { MarkChanged(); };
  if (auto* combo = qobject_cast<QComboBox*>(control)) {
    connect(combo, &QComboBox::currentIndexChanged, this, changed);
    if (combo->isEditable()) connect(combo, &QComboBox::editTextChanged, this, changed);
  } else if (auto* spin = qobject_cast<QSpinBox*>(control)) {
    connect(spin, &QSpinBox::valueChanged, this, changed);
  } else if (auto* decimal = qobject_cast<QDoubleSpinBox*>(control)) {
    connect(decimal, &QDoubleSpinBox::valueChanged, this, changed);
  } else if (auto* dateTime = qobject_cast<QDateTimeEdit*>(control)) {
    connect(dateTime, &QDateTimeEdit::dateTimeChanged, this, changed);
  } else if (auto* edit = qobject_cast<QLineEdit*>(control)) {
    connect(edit, &QLineEdit::textChanged, this, changed);
  } else if (auto* button = qobject_cast<QAbstractButton*>(control)) {
    connect(button, &QAbstractButton::toggled, this, changed);
  }
}

void TEditorFrame::MarkChanged() {
  if (!Filling) btnApply->setEnabled(true);
}

void TEditorFrame::btnApplyClick() {
  StoreControls();
  btnApply->setEnabled(false);
  if (OnApply) OnApply();
}

TEditorFrame::FillGuard::FillGuard(TEditorFrame& frame) : Frame(frame) { Frame.Filling = true; }

TEditorFrame::FillGuard::~FillGuard() {
  Frame.Filling = false;
  Frame.btnApply->setEnabled(false);
}
