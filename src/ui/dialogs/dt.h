#pragma once
// The date and time dialog: the panel's clock as last reported, and the PC's date and
// time on a calendar and two clocks; "Синхронизировать" accepts, so that the caller
// sets the panel's clock to the PC's.
#include <QDialog>
#include <QString>
#include <functional>

#include "support/datetime.h"

class QCalendarWidget;
class QGroupBox;
class QLabel;
class QPushButton;
class QTimer;
class TAnalogClock;

class TDateTimeForm : public QDialog {
  Q_OBJECT
public:
  explicit TDateTimeForm(QWidget* parent = nullptr);

  // Shows the panel's clock in lDeviceDateTime (0 = not known).
  void ShowDeviceClock(TDateTime clock);
  // Puts the PC's day on the calendar.
  void ShowToday();

  // Raised when F1 is pressed in the dialog; the main window runs its help.
  std::function<void(TDateTimeForm& sender)> OnHelp;

  QGroupBox* gbDevice;
  QLabel* lDeviceDateTime;
  QGroupBox* gbDate;
  QCalendarWidget* JvMonthCalendar;
  QGroupBox* gbTime;
  TAnalogClock* JvClock;
  QLabel* JvClockDig;
  QPushButton* btnApplyTime;
  QPushButton* btnCancel;
  QTimer* tmrClock;  // every second while the dialog is open

public slots:
  // Sets both clocks to the PC's time.
  void tmrClockTimer();

protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

private:
  QGroupBox* BuildDevice();
  QGroupBox* BuildDate();
  QGroupBox* BuildTime();
  QWidget* BuildButtons();
};

// "dd.MM.yyyy hh:mm:ss" of a panel clock, "Не определено" for 0.
QString PanelClockText(TDateTime clock);
