#pragma once
// Where the program's small windows open.
class QWidget;

// Centres a window on the available area of its screen.
void CentreOnScreen(QWidget& window);
// Centres a window on another: left = host's left + host's width div 2 - window's
// width div 2, and likewise for the top; both measured with their frames.
void CentreOn(QWidget& window, const QWidget& host);
