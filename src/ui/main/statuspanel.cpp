/*
 * Sizes a status bar text by measuring it in the current font. The stored Width feeds sizeHint:
 * FitWidth computes it afresh, while SetText only raises it, so the panel does not shrink when a
 * short text follows a long one.
 */
#include "ui/main/statuspanel.h"

#include <QEvent>
#include <algorithm>

#include "ui/services/icons.h"

namespace {
// Room for the panel's frame and a little air around the text.
constexpr int TextPadding = 12;
}  // namespace

TStatusPanel::TStatusPanel(int minimumWidth, const QStringList& longestTexts, QWidget* parent)
    : QLabel(parent), MinimumWidth(minimumWidth), Longest(longestTexts) {
  FitWidth();
}

int TStatusPanel::WidthFor(const QString& text) const {
  return fontMetrics().horizontalAdvance(text) + TextPadding;
}

void TStatusPanel::FitWidth() {
  // Starts from the minimum again, so a smaller font can narrow the panel.
  Width = std::max(MinimumWidth, WidthFor(text()));
  for (const QString& longest : Longest) Width = std::max(Width, WidthFor(longest));
  updateGeometry();
}

QSize TStatusPanel::sizeHint() const { return {Width, QLabel::sizeHint().height()}; }

QSize TStatusPanel::minimumSizeHint() const { return {MinimumWidth, QLabel::minimumSizeHint().height()}; }

void TStatusPanel::SetText(const QString& text) {
  if (this->text() == text) return;
  setText(text);
  // With Width 100, a text 95 pixels wide needs 107 with the padding and widens the panel.
  if (WidthFor(text) <= Width) return;
  Width = WidthFor(text);
  updateGeometry();
}

void TStatusPanel::changeEvent(QEvent* event) {
  QLabel::changeEvent(event);
  if (event->type() == QEvent::FontChange) FitWidth();
}

void TStatusPanel::AddIcon(int iconLeft, const QString& hint) {
  Hint = hint;
  // A child of the panel outside any layout, so it is placed by hand and deleted with the panel.
  Picture = new QLabel(this);
  Picture->setFixedSize(16, 16);
  Picture->setToolTip(hint);
  Picture->setAccessibleName(hint);
  Picture->move(iconLeft, 2);
}

void TStatusPanel::SetIcon(int index) {
  // Without AddIcon nothing happens and Index stays -1.
  if (!Picture || index == Index) return;
  Index = index;
  Picture->setPixmap(SmallPixmap(index));
  const QString state = IconStateText(index);
  Picture->setAccessibleName(state.isEmpty() ? Hint : Hint + ": " + state);
  Picture->setAccessibleDescription(state);
}
