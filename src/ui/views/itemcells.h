#pragma once
// What the element grid and list share: the callbacks that give an element's texts,
// the background of a label, and the two ways a description is shown.
#include <QColor>
#include <QString>
#include <functional>
#include <string>

// The text of the element of a 0-based index (a label or a description).
using TItemText = std::function<std::string(int index)>;

// The colour of a label; window for labels without a colour of their own.
QColor LabelColour(const std::string& label, const QColor& window);
// A description with its CR line separators as line breaks, for a hint.
QString HintText(const std::string& description);
// A description on one line: every CR becomes a space.
QString FlatText(const std::string& description);
