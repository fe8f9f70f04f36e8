#pragma once
// A round clock face with hour, minute and second hands; its owner sets the time.
#include <QTime>
#include <QWidget>

class TAnalogClock : public QWidget {
  Q_OBJECT
public:
  explicit TAnalogClock(QWidget* parent = nullptr);

  void SetTime(const QTime& time);
  const QTime& Time() const { return Shown; }

  QSize sizeHint() const override { return {100, 100}; }

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  QTime Shown;
};
