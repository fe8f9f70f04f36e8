/*
 * Turns an element's label into a cell colour, and its description into text for a hint or for a
 * single line.
 */
#include "ui/views/itemcells.h"

#include "model/tarvikitems.h"

QColor LabelColour(const std::string& label, const QColor& window) {
  // A SystemWindow result carries no colour to use, so the caller's window colour stands in.
  const TCellColour colour = CellColour(label);
  return colour.SystemWindow ? window : QColor(colour.Red, colour.Green, colour.Blue);
}

QString HintText(const std::string& description) {
  return QString::fromStdString(description).replace(QChar('\r'), QChar('\n'));
}

QString FlatText(const std::string& description) {
  return QString::fromStdString(description).replace(QChar('\r'), QChar(' '));
}
