#pragma once
// One panel of the main window's status bar: a text, and optionally a 16x16 icon drawn
// over the start of the text (the texts leave room for it with leading spaces). The
// panel asks for the width of its longest text in the window's font, and for more when
// a text wider than that is shown; a window too narrow for that can squeeze it down to
// its minimum width, never below.
#include <QLabel>
#include <QStringList>

class TStatusPanel : public QLabel {
public:
  TStatusPanel(int minimumWidth, const QStringList& longestTexts, QWidget* parent = nullptr);

  // Sets the text only when it differs, so that the bar does not flicker.
  void SetText(const QString& text);
  // Adds the icon at iconLeft pixels from the panel's left edge, with its hint.
  void AddIcon(int iconLeft, const QString& hint);
  // Shows the picture of a small image list index; redrawn only when the index changes.
  // The icon's accessible name is its hint and the state the index stands for.
  void SetIcon(int index);
  int IconIndex() const { return Index; }
  QLabel* Icon() const { return Picture; }
  // The width the text needs in the panel's font.
  int WidthFor(const QString& text) const;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

protected:
  void changeEvent(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

private:
  void FitWidth();
  int HeightFor(int textHeight) const;

  const int MinimumWidth;
  const QStringList Longest;
  int Width = 0;
  QLabel* Picture = nullptr;
  QString Hint;
  int Index = -1;
};
