#pragma once
// Reading a key code through the Keyro key reader for a key frame: a visible wait of
// at most ten seconds, which the user can cancel, for the next key touched to the
// reader. The main window hands every key the reader reports to KeyTouched.
#include <QObject>
#include <QString>
#include <functional>
#include <string>

class QAbstractButton;
class QProgressDialog;
class QTimer;
class QWidget;

class TKeyReaderWait : public QObject {
  Q_OBJECT
public:
  static constexpr int DefaultLimitMs = 10000;
  static constexpr int StepMs = 100;

  explicit TKeyReaderWait(QWidget* window);
  ~TKeyReaderWait() override;

  // True while a key reader is chosen and open; without it nothing can be read.
  std::function<bool()> ReaderOpen;
  bool Available() const { return ReaderOpen && ReaderOpen(); }

  // Shows the wait; the code of the next key touched (14 hex digits) goes to done.
  // False, and nothing shown, without a reader or while another wait runs.
  bool Start(std::function<void(const std::string& digits)> done);
  // A key the reader reported; true when a wait took it.
  bool KeyTouched(const std::string& digits);
  void Cancel();
  bool Waiting() const;

  QProgressDialog* Window;
  int LimitMs = DefaultLimitMs;

private:
  void Step();
  void Finish();

  QTimer* Timer;
  int ElapsedMs = 0;
  std::function<void(const std::string&)> Done;
};

// The key button of a key frame: enabled while a reader is open with the hint of what
// it does, otherwise disabled with the hint that says how to choose a reader.
void ShowReaderState(QAbstractButton& button, const TKeyReaderWait* wait, const QString& readHint);

extern const char* const KeyReaderWaitText;
extern const char* const KeyReaderMissingHint;
extern const char* const KeyReaderTimeOutText;
extern const char* const KeyReaderLostText;
