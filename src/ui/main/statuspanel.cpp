#include "ui/main/statuspanel.h"

#include "ui/services/icons.h"

TStatusPanel::TStatusPanel(int width, QWidget* parent) : QLabel(parent) { setFixedWidth(width); }

void TStatusPanel::SetText(const QString& text) {
  if (this->text() != text) setText(text);
}

void TStatusPanel::AddIcon(int iconLeft, const QString& hint) {
  Picture = new QLabel(this);
  Picture->setFixedSize(16, 16);
  Picture->setToolTip(hint);
  Picture->move(iconLeft, 2);
}

void TStatusPanel::SetIcon(int index) {
  if (!Picture || index == Index) return;
  Index = index;
  Picture->setPixmap(SmallPixmap(index));
}
