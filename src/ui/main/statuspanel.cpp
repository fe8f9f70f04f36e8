#include "ui/main/statuspanel.h"

#include <QEvent>
#include <algorithm>

#include "ui/services/icons.h"

namespace {
// Room for the panel's frame and a little air around the text.
constexpr int TextPadding = 12;
// The icon's size and its distance from the panel's top and bottom edges.
constexpr int IconSize = 16, IconMargin = 2;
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

// Tall enough for the text and for the icon with its margins.
int TStatusPanel::HeightFor(int textHeight) const {
  return Picture ? std::max(textHeight, IconSize + 2 * IconMargin) : textHeight;
}

QSize TStatusPanel::sizeHint() const { return {Width, HeightFor(QLabel::sizeHint().height())}; }

QSize TStatusPanel::minimumSizeHint() const { return {MinimumWidth, HeightFor(QLabel::minimumSizeHint().height())}; }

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
  Picture = new QLabel(this);
  Picture->setFixedSize(IconSize, IconSize);
  Picture->setToolTip(hint);
  Picture->setAccessibleName(hint);
  Picture->move(iconLeft, IconMargin);
  updateGeometry();
}

// The icon stays centred on the text line when the bar is taller than the panel needs.
void TStatusPanel::resizeEvent(QResizeEvent* event) {
  QLabel::resizeEvent(event);
  if (Picture) Picture->move(Picture->x(), std::max(0, (height() - IconSize) / 2));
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
