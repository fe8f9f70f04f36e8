/*
 * Paints a round red sign with an exclamation mark and blinks it while a hint is set. SetError
 * holds the state: the hint text decides whether the mark shows and the timer runs, the timer
 * flips Lit, and paintEvent draws by Lit. WithMark and AddMarkedRow put a mark beside its control.
 */
#include "ui/frames/errormark.h"

#include "ui/frames/framecontrols.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

TErrorMark::TErrorMark(const QString& name, QWidget* control, QWidget* parent) : QWidget(parent), Control(control) {
  setObjectName(name);
  setFixedSize(sizeHint());
  // The mark keeps its place while it is off, so the controls do not move.
  QSizePolicy policy = sizePolicy();
  policy.setRetainSizeWhenHidden(true);
  setSizePolicy(policy);
  hide();
  Blink.setInterval(BlinkMs);
  connect(&Blink, &QTimer::timeout, this, [this] {
    Lit = !Lit;
    update();
  });
}

void TErrorMark::SetError(const QString& hint) {
  // A repeated hint must not restart the timer, or frequent calls would hold the blink in one
  // phase.
  if (hint == Text) return;
  Text = hint;
  setToolTip(hint);
  setAccessibleName(hint);
  Control->setAccessibleDescription(hint);
  setVisible(Active());
  if (Active()) {
    // Starts in the lit phase, so the mark is seen at once instead of after the first 100 ms.
    Lit = true;
    Blink.start();
  } else {
    Blink.stop();
  }
  update();
}

void TErrorMark::paintEvent(QPaintEvent*) {
  if (!Lit) return;
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(Qt::red);
  painter.drawEllipse(rect().adjusted(1, 1, -1, -1));
  painter.setPen(Qt::white);
  QFont bold = font();
  bold.setBold(true);
  painter.setFont(bold);
  painter.drawText(rect(), Qt::AlignCenter, "!");
}

QWidget* WithMark(QWidget* control, TErrorMark* mark, QWidget* parent) {
  auto* row = new QWidget(parent);
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  // The row becomes the parent of both and deletes them with itself, whatever parent they were
  // made with.
  control->setParent(row);
  mark->setParent(row);
  layout->addWidget(control);
  layout->addWidget(mark);
  layout->addStretch(1);
  return row;
}

QLabel* AddMarkedRow(QFormLayout* form, const QString& label, QWidget* control, TErrorMark* mark) {
  QWidget* row = WithMark(control, mark, form->parentWidget());
  QLabel* caption = NewLabel(label, control, form->parentWidget());
  form->addRow(caption, row);
  return caption;
}
