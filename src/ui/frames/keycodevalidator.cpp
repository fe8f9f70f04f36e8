/*
 * Limits a key code field to digits for Wiegand, or hexadecimal digits otherwise. The event filter
 * stops a wrong key with a beep before the field sees it, while validate checks the whole text,
 * pasted text included.
 */
#include "ui/frames/keycodevalidator.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

// The field becomes the parent, so it deletes the validator with itself.
TKeyCodeValidator::TKeyCodeValidator(QLineEdit* field, bool upperCase) : QValidator(field), UpperCase(upperCase) {
  field->setValidator(this);
  field->installEventFilter(this);
}

bool TKeyCodeValidator::Accepts(QChar c) const {
  if (c >= '0' && c <= '9') return true;
  if (Format == kfWiegand) return false;
  const QChar upper = c.toUpper();
  return upper >= 'A' && upper <= 'F';
}

// Empty text is acceptable, and length is not checked. In the Wiegand form a number too long for
// 64 bits fails the conversion and is refused, like one above KeyCodeMaxValue.
QValidator::State TKeyCodeValidator::validate(QString& input, int&) const {
  for (const QChar c : input)
    if (!Accepts(c)) return Invalid;
  if (Format == kfWiegand && !input.isEmpty()) {
    bool ok = false;
    const qulonglong value = input.toULongLong(&ok);
    if (!ok || value > KeyCodeMaxValue) return Invalid;
  }
  // The input is a reference, so the field's own text changes: 1a becomes 1A.
  if (UpperCase) input = input.toUpper();
  return Acceptable;
}

bool TKeyCodeValidator::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    const QString text = key->text();
    // Editing and moving keys carry no printable text and pass.
    if (!text.isEmpty() && text.at(0).isPrint() && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
      for (const QChar c : text)
        if (!Accepts(c)) {
          QApplication::beep();
          return true;
        }
    }
  }
  return QValidator::eventFilter(watched, event);
}
