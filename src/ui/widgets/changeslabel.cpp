#include "ui/widgets/changeslabel.h"

#include <QPalette>

QWidget* FindApplyButton(QWidget* frame) {
  if (!frame) return nullptr;
  for (QObject* child : frame->children()) {
    auto* widget = qobject_cast<QWidget*>(child);
    if (!widget) continue;
    if (widget->objectName().startsWith("btnApply")) return widget;
    if (QWidget* inner = FindApplyButton(widget)) return inner;
  }
  return nullptr;
}

TChangesLabel::TChangesLabel(QWidget* home) : QLabel("есть изменения", home), Home(home) {
  setObjectName("lblChanges");
  QPalette colours = palette();
  colours.setColor(QPalette::WindowText, Qt::red);
  setPalette(colours);
  adjustSize();
  hide();
}

void TChangesLabel::Step(QWidget* applyButton) {
  if (!applyButton || !applyButton->isEnabled()) {
    ReturnHome();
    return;
  }
  QWidget* holder = applyButton->parentWidget();
  if (parentWidget() != holder) {
    setParent(holder);
    TakeWindowFont();
  }
  move(applyButton->x(), applyButton->y() + applyButton->height() + 4);
  ++Count;
  if (Count > 9) Count = 0;
  setVisible(Count >= 1 && Count <= 6);
  if (isVisible()) raise();
}

// A frame has a font of its own, which the label would take from it: it keeps the
// window's, and the size that font needs.
void TChangesLabel::TakeWindowFont() {
  QFont font = Home->font();
  font.setResolveMask(QFont::AllPropertiesResolved);
  setFont(font);
  adjustSize();
}

void TChangesLabel::ReturnHome() {
  hide();
  // Back under Home, the label is no longer deleted together with the frame.
  if (parentWidget() != Home) setParent(Home);
}
