/*
 * Moves a window so that its frame is centred on a screen's free area or on another window's
 * frame.
 */
#include "ui/services/windowplace.h"

#include <QScreen>
#include <QWidget>

namespace {

void CentreInside(QWidget& window, const QRect& outer) {
  const QSize size = window.frameGeometry().size();
  // Each half is rounded down separately: widths 4 and 3 give 2 - 1 = 1, not (4 - 3) / 2 = 0.
  window.move(outer.left() + outer.width() / 2 - size.width() / 2,
              outer.top() + outer.height() / 2 - size.height() / 2);
}

}  // namespace

void CentreOnScreen(QWidget& window) {
  if (const QScreen* screen = window.screen()) CentreInside(window, screen->availableGeometry());
}

void CentreOn(QWidget& window, const QWidget& host) { CentreInside(window, host.frameGeometry()); }
