#include "ui/widgets/elidedlabel.h"

#include <QEvent>
#include <QPainter>
#include <QStyle>

TElidedLabel::TElidedLabel(QWidget* parent) : QLabel(parent) {
  // A long text is cut rather than widening the window.
  setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

void TElidedLabel::setText(const QString& text) {
  QLabel::setText(text);
  UpdateHint();
}

QString TElidedLabel::ShownText() const {
  QString line = text();
  line.replace('\r', ' ').replace('\n', ' ');
  return fontMetrics().elidedText(line, Qt::ElideRight, contentsRect().width());
}

void TElidedLabel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  drawFrame(&painter);
  style()->drawItemText(&painter, contentsRect(), int(alignment()), palette(), isEnabled(), ShownText(),
                        foregroundRole());
}

void TElidedLabel::resizeEvent(QResizeEvent* event) {
  QLabel::resizeEvent(event);
  UpdateHint();
}

void TElidedLabel::changeEvent(QEvent* event) {
  QLabel::changeEvent(event);
  if (event->type() == QEvent::FontChange) UpdateHint();
}

void TElidedLabel::UpdateHint() {
  const QString hint = ShownText() == text() ? QString() : text();
  if (toolTip() != hint) setToolTip(hint);
}
