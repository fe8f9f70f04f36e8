/*
 * Moves one bar in two ways: the caller steps it through a stage of known size, or a timer runs it
 * round while a wait lasts. ShowProgress picks the way by the sign of size and may be called again
 * on an open window, which then stays where it is.
 */
#include "ui/dialogs/progress.h"

#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>
#include <algorithm>

#include "ui/services/windowplace.h"

namespace {

constexpr int AnimationIntervalMs = 100;
constexpr int WaitMaximum = 100;

}  // namespace

TProgressForm::TProgressForm(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint) {
  QFont font("MS Sans Serif");
  font.setPixelSize(11);
  setFont(font);
  setFixedSize(465, 55);
  BuildControls();
  tmrAnimate = new QTimer(this);
  tmrAnimate->setInterval(AnimationIntervalMs);
  connect(tmrAnimate, &QTimer::timeout, this, &TProgressForm::tmrAnimateTimer);
}

void TProgressForm::BuildControls() {
  lbl0 = new QLabel("0%", this);
  lbl50 = new QLabel("50%", this);
  lbl100 = new QLabel("100%", this);
  pbProgress = new QProgressBar(this);
  pbProgress->setFixedSize(449, 19);
  pbProgress->setTextVisible(false);
  pbProgress->setRange(0, WaitMaximum);
  pbProgress->setValue(0);

  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(8, 6, 8, 6);
  grid->setVerticalSpacing(2);
  // The three labels share one grid cell and are kept apart by their alignment alone.
  grid->addWidget(lbl0, 0, 0, Qt::AlignLeft);
  grid->addWidget(lbl50, 0, 0, Qt::AlignHCenter);
  grid->addWidget(lbl100, 0, 0, Qt::AlignRight);
  grid->addWidget(pbProgress, 1, 0);
}

void TProgressForm::ShowProgress(const QString& title, int size) {
  setWindowTitle(title);
  TitleText = title;
  ProgressMode = size;
  // A size of 0 makes the range 0 to 0, which QProgressBar draws as a busy indicator.
  pbProgress->setRange(0, size >= 0 ? size : WaitMaximum);
  if (size < 0)
    tmrAnimate->start();
  else
    tmrAnimate->stop();
  pbProgress->setValue(0);
  if (isVisible()) return;
  CentreOnScreen(*this);
  show();
}

// Out-of-range positions stop at the bar's ends rather than being ignored.
void TProgressForm::SetPosition(int value) {
  pbProgress->setValue(std::clamp(value, pbProgress->minimum(), pbProgress->maximum()));
}

// With the bar at 4, StepProgress(0) gives 5 and StepProgress(9) gives 9.
void TProgressForm::StepProgress(int value) { SetPosition(value != 0 ? value : pbProgress->value() + 1); }

void TProgressForm::CloseProgress() {
  tmrAnimate->stop();
  ProgressMode = 0;
  TitleText.clear();
  setWindowTitle(QString());
  close();
}

void TProgressForm::tmrAnimateTimer() {
  // From 0 to 100 takes 100 ticks of 100 ms, about 10 seconds; the next tick goes back to 0.
  SetPosition(pbProgress->value() >= pbProgress->maximum() ? pbProgress->minimum() : pbProgress->value() + 1);
}
