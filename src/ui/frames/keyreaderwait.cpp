/*
 * Runs a modal progress dialog that waits for one key code, with Timer both counting the time and
 * serving as the record that a wait is on. Start stores the callback and starts the timer, and
 * KeyTouched, Cancel or a failing Step ends the wait. These endings go through Finish, which stops
 * the timer and drops the callback, so a wait delivers at most one code.
 */
#include "ui/frames/keyreaderwait.h"

#include <QAbstractButton>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>

#include "ui/main/apptitle.h"
#include "ui/services/dialogservice.h"

const char* const KeyReaderWaitText = "Приложите ключ к считывателю Кейро...";
const char* const KeyReaderMissingHint =
    "Считыватель Кейро не выбран: выберите его пунктом \"Выбрать Кейро\" в меню кнопки \"Выбрать Фенра\" "
    "(правая кнопка мыши)";
const char* const KeyReaderTimeOutText = "Ключ не был приложен к считывателю за 10 секунд.";
const char* const KeyReaderLostText = "Считыватель Кейро отключен.";

TKeyReaderWait::TKeyReaderWait(QWidget* window)
    : QObject(window), Window(new QProgressDialog(window)), Timer(new QTimer(this)) {
  Window->setObjectName("KeyReaderWait");
  Window->setWindowTitle(ApplicationTitle);
  Window->setLabelText(KeyReaderWaitText);
  auto* cancel = new QPushButton("Отмена", Window);
  cancel->setAccessibleName(cancel->text());
  Window->setCancelButton(cancel);
  Window->setAccessibleName(KeyReaderWaitText);
  Window->setWindowModality(Qt::WindowModal);
  Window->setAutoClose(false);
  Window->setAutoReset(false);
  Window->setMinimumDuration(0);
  // A new QProgressDialog would appear by itself once its minimum duration passes. The reset stops
  // that, so it stays hidden until Start.
  Window->reset();
  Window->hide();
  Timer->setInterval(StepMs);
  connect(Timer, &QTimer::timeout, this, &TKeyReaderWait::Step);
  connect(Window, &QProgressDialog::canceled, this, &TKeyReaderWait::Cancel);
  // Escape and the window's close button cancel too.
  connect(Window, &QDialog::rejected, this, &TKeyReaderWait::Cancel);
}

TKeyReaderWait::~TKeyReaderWait() { Timer->stop(); }

bool TKeyReaderWait::Start(std::function<void(const std::string&)> done) {
  if (Waiting() || !Available()) return false;
  Done = std::move(done);
  ElapsedMs = 0;
  Window->setRange(0, LimitMs);
  Window->setValue(0);
  Window->show();
  Timer->start();
  return true;
}

bool TKeyReaderWait::KeyTouched(const std::string& digits) {
  if (!Waiting()) return false;
  // Finish clears Done, so the callback is taken out first. Called after Finish, it finds no wait
  // running and may start a new one.
  auto done = std::move(Done);
  Finish();
  if (done) done(digits);
  return true;
}

void TKeyReaderWait::Cancel() {
  if (Waiting()) Finish();
}

bool TKeyReaderWait::Waiting() const { return Timer->isActive(); }

void TKeyReaderWait::Step() {
  // With the default limit, ticks 1 to 99 show 100 to 9900 ms, and the hundredth reaches 10000 and
  // ends the wait.
  ElapsedMs += StepMs;
  const bool lost = !Available();
  if (ElapsedMs < LimitMs && !lost) {
    Window->setValue(ElapsedMs);
    return;
  }
  // Ending the wait first keeps further ticks from arriving while the message is open.
  Finish();
  Dialogs().Message(Window->parentWidget(), TMessageKind::Warning, ApplicationTitle,
                    lost ? KeyReaderLostText : KeyReaderTimeOutText);
}

void TKeyReaderWait::Finish() {
  Timer->stop();
  Done = nullptr;
  // Closing the window must not count as a cancel of a wait that has ended.
  QSignalBlocker quiet(Window);
  Window->hide();
  Window->reset();
}

void ShowReaderState(QAbstractButton& button, const TKeyReaderWait* wait, const QString& readHint) {
  // A null wait counts as no reader.
  const bool available = wait && wait->Available();
  button.setEnabled(available);
  const QString hint = available ? readHint : QString(KeyReaderMissingHint);
  button.setToolTip(hint);
  button.setStatusTip(hint);
  button.setAccessibleDescription(hint);
}
