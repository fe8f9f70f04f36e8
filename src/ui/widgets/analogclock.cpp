/*
 * Draws the clock in fixed units and lets the painter's transform fit it to the widget. paintEvent
 * moves the origin to the centre, scales by the shorter side and draws face, hands and hub in that
 * order, so that later parts cover earlier ones.
 */
#include "ui/widgets/analogclock.h"

#include <QPainter>
#include <algorithm>

namespace {

// The face is drawn on a 200-unit square centred on the origin.
constexpr int FaceRadius = 96;

void DrawFace(QPainter& painter, const QPalette& palette) {
  painter.setPen(QPen(palette.color(QPalette::WindowText), 2));
  painter.setBrush(palette.color(QPalette::Base));
  painter.drawEllipse(QPoint(0, 0), FaceRadius, FaceRadius);
  // Each mark is drawn at twelve and the painter then turned by 6 degrees. Sixty turns make 360,
  // so the hands drawn afterwards start from an untilted transform.
  for (int mark = 0; mark < 60; ++mark) {
    const bool hour = mark % 5 == 0;
    painter.setPen(QPen(palette.color(QPalette::WindowText), hour ? 4 : 1));
    painter.drawLine(0, -FaceRadius + 4, 0, -FaceRadius + (hour ? 16 : 9));
    painter.rotate(6);
  }
}

// A hand turned by degrees clockwise from twelve.
void DrawHand(QPainter& painter, double degrees, int length, int width, const QColor& colour) {
  painter.save();
  painter.rotate(degrees);
  painter.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap));
  painter.drawLine(0, 10, 0, -length);
  painter.restore();
}

}  // namespace

TAnalogClock::TAnalogClock(QWidget* parent) : QWidget(parent), Shown(0, 0) {}

void TAnalogClock::SetTime(const QTime& time) {
  if (time == Shown) return;
  Shown = time;
  update();
}

void TAnalogClock::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const int side = std::min(width(), height());
  painter.translate(width() / 2.0, height() / 2.0);
  painter.scale(side / 200.0, side / 200.0);
  DrawFace(painter, palette());

  const double seconds = Shown.second();
  // Smaller units carry into larger ones, so the hands creep instead of jumping. At 15:30:00
  // minutes is 30 and hours is 3 + 30 / 60 = 3.5, which turns the hour hand by 105 degrees.
  const double minutes = Shown.minute() + seconds / 60;
  const double hours = Shown.hour() % 12 + minutes / 60;
  const QColor ink = palette().color(QPalette::WindowText);
  DrawHand(painter, hours * 30, 50, 7, ink);
  DrawHand(painter, minutes * 6, 78, 4, ink);
  DrawHand(painter, seconds * 6, 86, 1, Qt::red);
  painter.setBrush(ink);
  painter.drawEllipse(QPoint(0, 0), 4, 4);
}
