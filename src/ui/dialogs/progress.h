#pragma once
// The progress window: a small always-on-top window without caption buttons that shows
// how far a transfer with the panel has come, or, in waiting mode, a bar that keeps
// running from 0 to 100 % until the wait ends. Shown without blocking.
#include <QString>
#include <QWidget>

class QLabel;
class QProgressBar;
class QTimer;

class TProgressForm : public QWidget {
  Q_OBJECT
public:
  explicit TProgressForm(QWidget* parent = nullptr);

  // Opens (or retitles) the window for a stage of size steps; a negative size is a wait,
  // during which the bar animates by itself.
  void ShowProgress(const QString& title, int size);
  // Moves the bar to value; 0 moves it one step on.
  void StepProgress(int value);
  // Stops the animation, forgets mode and title and closes the window.
  void CloseProgress();

  // 0 closed, the stage size, or -1 while waiting.
  int Mode() const { return ProgressMode; }
  const QString& Title() const { return TitleText; }

  QLabel* lbl0;
  QLabel* lbl50;
  QLabel* lbl100;
  QProgressBar* pbProgress;
  QTimer* tmrAnimate;

public slots:
  // One animation step: on from the minimum to the maximum, then back to the minimum.
  void tmrAnimateTimer();

private:
  void BuildControls();
  void SetPosition(int value);

  int ProgressMode = 0;
  QString TitleText;
};
