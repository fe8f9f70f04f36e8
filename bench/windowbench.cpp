// tarvik-window-bench: a full configuration read and write of each variant, started
// from the main window's actions and driven by its own timers (connection, frame
// routing, request pacing, updates) on the offscreen platform, through the adapter
// driver and its I/O thread to the simulated panel on a 50 kbit/s bus in real time;
// the time each takes is set against the bus time of the frames exchanged. Before them
// the journal, CAN log and diagnostics views are timed (windowbenchviews.cpp,
// windowbenchdiag.cpp).
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QSettings>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "benchmeasure.h"
#include "windowbenchdiag.h"
#include "windowbenchviews.h"
#include "session/siminstallation.h"
#include "ui/services/dialogservice.h"
#include "ui/dialogs/enterkey.h"
#include "ui/main/main.h"

namespace {

constexpr uint32_t PanelBitRate = 50000;
constexpr qint64 ConnectLimitMs = 10000;
constexpr qint64 TransferLimitMs = 120000;

// Answers the key entry dialog with the panel's МАСТЕР key and keeps the messages.
class TBenchDialogs : public TDialogService {
public:
  TBenchDialogs() { SetDialogService(this); }
  ~TBenchDialogs() override { SetDialogService(nullptr); }

  void Message(QWidget*, TMessageKind, const QString&, const QString& text) override { Messages.push_back(text); }
  // The write is confirmed and the read goes on without saving.
  TAnswer Ask(QWidget*, TQuestion question, const QString&, const QString&) override {
    return question == TQuestion::YesNo ? TAnswer::Yes : TAnswer::Discard;
  }
  QString OpenFileName(QWidget*, const TFileDialogRequest&) override { return {}; }
  QString SaveFileName(QWidget*, const TFileDialogRequest&) override { return {}; }
  int Exec(QDialog& dialog) override {
    auto* keyForm = qobject_cast<TEnterKeyForm*>(&dialog);
    if (!keyForm) return QDialog::Rejected;
    keyForm->SetKeyText(QString::fromStdString(Key));
    return QDialog::Accepted;
  }

  std::string Key;
  std::vector<QString> Messages;
};

class TWindowBench {
public:
  TWindowBench(int variant, TBenchDialogs& dialogs) : Variant(variant), Dialogs(dialogs) {}

  bool Start() {
    std::string error;
    Site = TSimulatedInstallation::Create(Variant, "", error, PanelBitRate);
    if (!Site) return Fail(error);
    Dialogs.Key = Site->MasterKey();
    Form = std::make_unique<TMainForm>(Site->Backend());
    Form->CreateWindows();
    const bool synchronised =
        RunUntil([&] { return Form->Connected && Form->Panel && Form->Panel->SystemUid != -1; }, ConnectLimitMs);
    return synchronised || Fail("the panel was not heard or did not synchronise");
  }

  bool Read(TMeasure& measure) {
    return Measure(Form->actLoadFromDevice, "Конфигурация прочитана успешно!", measure);
  }
  // Writes back the configuration the read brought.
  bool Write(TMeasure& measure) {
    return Measure(Form->actSaveToDevice, "Конфигурация успешно записана", measure);
  }

private:
  bool Fail(const std::string& message) {
    std::fprintf(stderr, "tarvik-window-bench: %s\n", message.c_str());
    return false;
  }

  // Runs the event loop, waking at least at every timer, until done holds.
  bool RunUntil(const std::function<bool()>& done, qint64 limitMs) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
      if (clock.elapsed() > limitMs) return false;
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
  }

  // The transfer ends when the panel object posts its result; the window then shows it.
  bool Measure(QAction* action, const QString& success, TMeasure& measure) {
    Dialogs.Messages.clear();
    const uint64_t busyBefore = Site->BusBusyUs();
    QElapsedTimer clock;
    clock.start();
    action->trigger();
    const auto posted = [&] { return !Form->Panel->ResultText.empty() || !Dialogs.Messages.empty(); };
    if (!RunUntil(posted, TransferLimitMs)) return Fail("no result from the panel");
    measure.ElapsedS = double(clock.nsecsElapsed()) / 1e9;
    measure.BusS = double(Site->BusBusyUs() - busyBefore) / 1e6;
    if (!RunUntil([&] { return !Dialogs.Messages.empty(); }, ConnectLimitMs)) return Fail("no result shown");
    return Dialogs.Messages.back() == success || Fail(Dialogs.Messages.back().toStdString());
  }

  const int Variant;
  TBenchDialogs& Dialogs;
  std::unique_ptr<TSimulatedInstallation> Site;
  std::unique_ptr<TMainForm> Form;
};

bool RunVariant(int variant, const char* name, TBenchDialogs& dialogs) {
  TWindowBench bench(variant, dialogs);
  TMeasure read, write;
  if (!bench.Start() || !bench.Read(read)) return false;
  PrintMeasure("window read", name, read);
  if (!bench.Write(write)) return false;
  PrintMeasure("window write", name, write);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication application(argc, argv);
  // The program's settings of this run stay in a folder of their own.
  QTemporaryDir settings;
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
  TBenchDialogs dialogs;
  return RunViewBenches() && RunDiagBench() && RunVariant(1, "guard", dialogs) && RunVariant(2, "fire", dialogs) ? 0 : 1;
}
