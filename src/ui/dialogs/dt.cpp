/*
 * Keeps a panel clock text, a calendar and two running PC clocks in one fixed-size dialog. The
 * constructor puts together the group boxes and the button row and prepares a timer that runs from
 * showEvent to hideEvent. The timer refreshes just the two PC clocks; the panel's clock and the
 * calendar day change when a caller uses ShowDeviceClock and ShowToday. Nothing is sent to the
 * panel here: the dialog ends accepted or rejected, and the caller acts on that.
 */
#include "ui/dialogs/dt.h"

#include <QCalendarWidget>
#include <QDateTime>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>

#include "ui/services/translation.h"
#include "ui/widgets/analogclock.h"
#include "ui/services/windowplace.h"

namespace {

constexpr int ClockIntervalMs = 1000;

// Goes through the calendar fields, so the two date types need not share an epoch or a unit.
QDateTime ToQDateTime(TDateTime value) {
  const TDateTimeParts parts = DecodeDateTime(value);
  return {QDate(parts.Year, parts.Month, parts.Day), QTime(parts.Hour, parts.Minute, parts.Second, parts.Millisecond)};
}

}  // namespace

QString PanelClockText(TDateTime clock) {
  // Zero is tested before decoding, since it would otherwise be printed like a real date.
  if (clock == 0) return "Не определено";
  return ToQDateTime(clock).toString("dd.MM.yyyy hh:mm:ss");
}

TDateTimeForm::TDateTimeForm(QWidget* parent) : QDialog(parent) {
  setWindowTitle("Изменение даты и времени");
  setFixedSize(393, 308);
  tmrClock = new QTimer(this);
  tmrClock->setInterval(ClockIntervalMs);
  connect(tmrClock, &QTimer::timeout, this, &TDateTimeForm::tmrClockTimer);

  auto* pc = new QHBoxLayout;
  pc->addWidget(BuildDate());
  pc->addWidget(BuildTime(), 1);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(8, 8, 8, 8);
  layout->addWidget(BuildDevice());
  layout->addLayout(pc, 1);
  layout->addWidget(BuildButtons());
}

QGroupBox* TDateTimeForm::BuildDevice() {
  gbDevice = new QGroupBox(" Дата и время прибора: ", this);
  lDeviceDateTime = new QLabel(gbDevice);
  lDeviceDateTime->setObjectName("lDeviceDateTime");
  lDeviceDateTime->setAlignment(Qt::AlignCenter);
  QFont bold = lDeviceDateTime->font();
  bold.setBold(true);
  lDeviceDateTime->setFont(bold);
  (new QVBoxLayout(gbDevice))->addWidget(lDeviceDateTime);
  return gbDevice;
}

QGroupBox* TDateTimeForm::BuildDate() {
  gbDate = new QGroupBox(" Системная дата: ", this);
  JvMonthCalendar = new QCalendarWidget(gbDate);
  JvMonthCalendar->setObjectName("JvMonthCalendar");
  JvMonthCalendar->setLocale(ProgramLocale());
  // Disabled because the calendar is a display: picking another day would have no effect on the
  // panel.
  JvMonthCalendar->setEnabled(false);
  JvMonthCalendar->setGridVisible(false);
  JvMonthCalendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
  JvMonthCalendar->setHorizontalHeaderFormat(QCalendarWidget::SingleLetterDayNames);
  JvMonthCalendar->setFixedSize(210, 170);
  (new QVBoxLayout(gbDate))->addWidget(JvMonthCalendar);
  return gbDate;
}

QGroupBox* TDateTimeForm::BuildTime() {
  gbTime = new QGroupBox(" Системное время: ", this);
  JvClock = new TAnalogClock(gbTime);
  JvClock->setObjectName("JvClock");
  JvClock->setFixedSize(110, 110);
  JvClockDig = new QLabel(gbTime);
  JvClockDig->setObjectName("JvClockDig");
  JvClockDig->setAlignment(Qt::AlignCenter);
  QFont digits("Monospace");
  digits.setStyleHint(QFont::TypeWriter);
  digits.setPixelSize(14);
  digits.setBold(true);
  JvClockDig->setFont(digits);
  auto* layout = new QVBoxLayout(gbTime);
  layout->addWidget(JvClock, 0, Qt::AlignHCenter);
  layout->addWidget(JvClockDig);
  return gbTime;
}

QWidget* TDateTimeForm::BuildButtons() {
  auto* row = new QWidget(this);
  btnApplyTime = new QPushButton("Синхронизировать", row);
  btnApplyTime->setObjectName("btnApplyTime");
  btnCancel = new QPushButton("Закрыть", row);
  btnCancel->setObjectName("btnCancel");
  connect(btnApplyTime, &QPushButton::clicked, this, &QDialog::accept);
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addStretch(1);
  layout->addWidget(btnApplyTime);
  layout->addWidget(btnCancel);
  return row;
}

void TDateTimeForm::ShowDeviceClock(TDateTime clock) { lDeviceDateTime->setText(PanelClockText(clock)); }

void TDateTimeForm::ShowToday() { JvMonthCalendar->setSelectedDate(ToQDateTime(Today()).date()); }

void TDateTimeForm::tmrClockTimer() {
  // Now() is read once, so the dial and the digits show the same instant even at a second's turn.
  const QDateTime now = ToQDateTime(Now());
  JvClock->SetTime(now.time());
  JvClockDig->setText(now.toString("dd.MM.yyyy\nhh:mm:ss"));
}

void TDateTimeForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // A spontaneous event comes from the window system, such as a restore after minimising. Centring
  // again then would undo the user's own placement, and the timer is still running because
  // hideEvent makes the same test.
  if (event->spontaneous()) return;
  CentreOnScreen(*this);
  // The timer first fires after a full interval, so the clocks are set once by hand.
  tmrClockTimer();
  tmrClock->start();
}

void TDateTimeForm::hideEvent(QHideEvent* event) {
  QDialog::hideEvent(event);
  if (!event->spontaneous()) tmrClock->stop();
}

void TDateTimeForm::keyPressEvent(QKeyEvent* event) {
  // Without a handler F1 goes on to QDialog with the other keys, among them Esc, which rejects the
  // dialog.
  if (event->key() == Qt::Key_F1 && OnHelp) {
    OnHelp(*this);
    return;
  }
  QDialog::keyPressEvent(event);
}
