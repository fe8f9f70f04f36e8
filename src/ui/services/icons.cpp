/*
 * Paints icons at run time instead of loading image files. An index is looked up as a background
 * colour and a glyph, and Draw turns that pair into a rounded square of the wanted size. Small
 * pictures are painted once and then kept by index, while large ones are painted anew on each
 * call.
 */
#include "ui/services/icons.h"

#include <QColor>
#include <QFont>
#include <QHash>
#include <QPainter>
#include <QString>

namespace {

// An empty Glyph gives a plain coloured square.
struct TPicture {
  QColor Back;
  QString Glyph;
};

// Tree kinds 0-12 (by kind code), action pictures and the status bar icons.
TPicture SmallPicture(int index) {
  switch (index) {
    case 0: return {QColor(70, 110, 170), "О"};
    case 1: return {QColor(60, 140, 60), "Ш"};
    case 2: return {QColor(40, 120, 160), "З"};
    case 3: return {QColor(200, 80, 40), "С"};
    case 4: return {QColor(120, 80, 160), "Р"};
    case 5: return {QColor(170, 140, 30), "К"};
    case 6: return {QColor(200, 110, 40), "В"};
    case 7: return {QColor(110, 60, 140), "Q"};
    case 9: return {QColor(150, 150, 60), "0"};
    case 10: return {QColor(150, 150, 60), "1"};
    case 11: return {QColor(150, 150, 60), "2"};
    case 12: return {QColor(150, 150, 60), "3"};
    case siOpen: return {QColor(200, 160, 60), "↑"};
    case siSave: return {QColor(60, 100, 180), "↓"};
    case siAbout: return {QColor(90, 90, 90), "i"};
    case siHelp: return {QColor(40, 120, 200), "?"};
    // The two adapter states share a letter and differ only in colour; IconStateText gives the
    // difference in words.
    case siAdapterConnected: return {QColor(30, 170, 60), "F"};
    case siAdapterDisconnected: return {QColor(160, 160, 160), "F"};
    case siItemsGrid: return {QColor(100, 100, 100), "▦"};
    case siItemsList: return {QColor(100, 100, 100), "≡"};
    case siCanIdle: return {QColor(150, 150, 150), ""};
    case siCanReceived: return {QColor(40, 180, 40), ""};
    case siCanSent: return {QColor(230, 180, 30), ""};
    case siCanBoth: return {QColor(40, 140, 230), ""};
    case siCanFault: return {QColor(220, 30, 30), "!"};
    // An index without a case still gets a picture, a blank light grey square, so callers need no
    // range check.
    default: return {QColor(180, 180, 180), ""};
  }
}

TPicture LargePicture(int index) {
  switch (index) {
    case liOpen: return {QColor(200, 160, 60), "↑"};
    case liSave: return {QColor(60, 100, 180), "↓"};
    case liAbout: return {QColor(90, 90, 90), "i"};
    case liDateTime: return {QColor(60, 150, 150), "Дт"};
    case liReadDevice: return {QColor(40, 150, 70), "⇐"};
    case liWriteDevice: return {QColor(190, 70, 50), "⇒"};
    case liJournal: return {QColor(120, 90, 60), "Ж"};
    case liFind: return {QColor(70, 130, 180), "?"};
    case liDiagnostics: return {QColor(60, 90, 160), "Д"};
    case liAdapter: return {QColor(30, 130, 90), "F"};
    case liKeypad: return {QColor(110, 110, 110), "#"};
    default: return {QColor(180, 180, 180), ""};
  }
}

QPixmap Draw(const TPicture& picture, int size) {
  QPixmap pixmap(size, size);
  // A new pixmap's content is undefined; without this fill the corners outside the rounding would
  // show garbage.
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(picture.Back.darker(140));
  painter.setBrush(picture.Back);
  const qreal radius = size / 5.0;
  // The half-pixel inset keeps the one-pixel outline inside the pixmap: at size 16 the rectangle
  // runs from 0.5 to 15.5, so the outline covers 0 to 16.
  painter.drawRoundedRect(QRectF(0.5, 0.5, size - 1.0, size - 1.0), radius, radius);
  if (!picture.Glyph.isEmpty()) {
    QFont font = painter.font();
    font.setBold(true);
    // Multiplying before dividing matters in integers: 16 gives 10 and 48 gives 32, whereas 2 / 3
    // alone would be 0.
    font.setPixelSize(size * 2 / 3);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRect(0, 0, size, size), Qt::AlignCenter, picture.Glyph);
  }
  return pixmap;
}

}  // namespace

QPixmap SmallPixmap(int index) {
  // Shared by all callers without a lock, so call this from the GUI thread only, as QPixmap itself
  // requires.
  static QHash<int, QPixmap> cache;
  auto found = cache.find(index);
  // insert returns the new entry's iterator, so found is valid below on both paths.
  if (found == cache.end()) found = cache.insert(index, Draw(SmallPicture(index), 16));
  return *found;
}

QIcon SmallIcon(int index) { return QIcon(SmallPixmap(index)); }

QIcon LargeIcon(int index) { return QIcon(Draw(LargePicture(index), 48)); }

// Takes small image indexes, not tool bar ones.
QString IconStateText(int index) {
  switch (index) {
    case siAdapterConnected: return "подключен";
    case siAdapterDisconnected: return "не подключен";
    case siCanIdle: return "нет обмена";
    case siCanReceived: return "прием";
    case siCanSent: return "передача";
    case siCanBoth: return "прием и передача";
    case siCanFault: return "неисправность";
    default: return {};
  }
}
