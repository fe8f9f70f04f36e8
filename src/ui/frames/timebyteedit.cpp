/*
 * Edits one encoded time byte through two spin boxes, of which a user change leaves at most one
 * nonzero. Loading is raised while code sets the boxes, so BoxChanged reacts to user changes
 * alone.
 */
#include "ui/frames/timebyteedit.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>

#include "model/tarvikeditvalues.h"
#include "ui/frames/framecontrols.h"

TTimeByteEdit::TTimeByteEdit(const QString& baseName, const QString& label, QWidget* parent) : QWidget(parent) {
  setObjectName(baseName);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  Minutes = NewSpinBox(baseName + "Min", label + " мин.", 0, TimeByteMax, this);
  Seconds = NewSpinBox(baseName + "Sec", label + " сек.", 0, TimeByteMax, this);
  for (auto [box, unit] : {std::pair{Minutes, "мин."}, std::pair{Seconds, "сек."}}) {
    layout->addWidget(box);
    auto* unitLabel = new QLabel(unit, this);
    unitLabel->setBuddy(box);
    layout->addWidget(unitLabel);
  }
  layout->addStretch(1);
  connect(Minutes, &QSpinBox::valueChanged, this, [this] { BoxChanged(Seconds); });
  connect(Seconds, &QSpinBox::valueChanged, this, [this] { BoxChanged(Minutes); });
}

void TTimeByteEdit::SetByte(uint8_t value) {
  const TTimePair shown = DecodeTimeByte(value);
  // Without the flag, setting one box would clear the other and raise Changed.
  Loading = true;
  Minutes->setValue(shown.Minutes);
  Seconds->setValue(shown.Seconds);
  Loading = false;
}

uint8_t TTimeByteEdit::Byte() const { return EncodeTimeByte(Minutes->value(), Seconds->value()); }

void TTimeByteEdit::BoxChanged(QSpinBox* other) {
  if (Loading) return;
  // Clearing the other box fires its own valueChanged. Unguarded, typing 5 minutes over 30 seconds
  // would zero the seconds, and that would zero the minutes again.
  Loading = true;
  other->setValue(0);
  Loading = false;
  emit Changed();
}
