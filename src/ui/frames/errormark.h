#pragma once
// A blinking red mark beside a control whose value is questionable (a key code
// already used, a zone without confirmation). It never blocks anything: its hint says
// what is wrong, and the control it marks carries the hint as its description.
#include <QTimer>
#include <QWidget>

class TErrorMark : public QWidget {
public:
  static constexpr int BlinkMs = 100;

  // control: the control marked; name: the mark's object name.
  TErrorMark(const QString& name, QWidget* control, QWidget* parent);

  // Shows the mark with its hint; an empty hint removes it.
  void SetError(const QString& hint);
  bool Active() const { return !Text.isEmpty(); }
  QString Hint() const { return Text; }

  QSize sizeHint() const override { return {16, 16}; }

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  QWidget* Control;
  QString Text;
  QTimer Blink;
  bool Lit = false;
};

class QFormLayout;
class QLabel;

// The control with its mark at its right, in one widget for a layout row.
QWidget* WithMark(QWidget* control, TErrorMark* mark, QWidget* parent);
// A form row of the control and its mark; the label names the control.
QLabel* AddMarkedRow(QFormLayout* form, const QString& label, QWidget* control, TErrorMark* mark);
