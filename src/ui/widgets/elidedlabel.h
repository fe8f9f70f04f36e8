#pragma once
// A one-line label that keeps its whole text but draws only what fits its width, ending
// in "…" when cut; the whole text is then its hint. For texts of any length in a strip
// that must not grow, such as the status bar's message area.
#include <QLabel>

class TElidedLabel : public QLabel {
public:
  explicit TElidedLabel(QWidget* parent = nullptr);

  // Hides QLabel::setText (not virtual), so that the hint follows the text.
  void setText(const QString& text);
  // The text as drawn at the label's present width.
  QString ShownText() const;

protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

private:
  void UpdateHint();
};
