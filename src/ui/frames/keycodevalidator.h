#pragma once
// What a key code field takes: hex digits (upper case when asked), or in the Wiegand
// form decimal digits up to the largest 7-byte code. A refused character beeps; a
// pasted text with anything else is refused whole.
#include <QValidator>

#include "model/tarvikeditvalues.h"

class QLineEdit;

class TKeyCodeValidator : public QValidator {
public:
  // Installs itself on the field as its validator and key filter.
  TKeyCodeValidator(QLineEdit* field, bool upperCase);

  void SetFormat(TKeyFormat format) { Format = format; }
  TKeyFormat KeyFormat() const { return Format; }

  State validate(QString& input, int& pos) const override;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  bool Accepts(QChar c) const;

  bool UpperCase;
  TKeyFormat Format = kfDallas;
};
