#pragma once
// One panel of the main window's status bar: a fixed width, a text, and optionally a
// 16x16 icon drawn over the start of the text (the texts leave room for it with
// leading spaces).
#include <QLabel>

class TStatusPanel : public QLabel {
public:
  TStatusPanel(int width, QWidget* parent = nullptr);

  // Sets the text only when it differs, so that the bar does not flicker.
  void SetText(const QString& text);
  // Adds the icon at iconLeft pixels from the panel's left edge, with its hint.
  void AddIcon(int iconLeft, const QString& hint);
  // Shows the picture of a small image list index; redrawn only when the index changes.
  void SetIcon(int index);
  int IconIndex() const { return Index; }
  QLabel* Icon() const { return Picture; }

private:
  QLabel* Picture = nullptr;
  int Index = -1;
};
