// tarvik-window-bench: a configuration read and write of each variant, on the demo
// panel and on a full one, started from the main window's actions and driven by its
// own timers and frame notices (connection, frame routing, request pacing, updates)
// on the offscreen platform, through the adapter driver and its I/O thread to the
// strict simulated panel on a 50 kbit/s bus in real time; the time each takes is set
// against the least time it can take (benchmeasure.h). Before them the journal, CAN
// log and diagnostics views are timed (windowbenchviews.cpp, windowbenchdiag.cpp).
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QSettings>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "benchmeasure.h"
#include "windowbenchdiag.h"
#include "windowbenchviews.h"
#include "ui/services/dialogservice.h"
#include "ui/dialogs/enterkey.h"
#include "ui/main/main.h"

namespace {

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
    return question == TQuestion::SaveDiscardCancel ? TAnswer::Discard : TAnswer::Yes;
  }
  QString OpenFileName(QWidget*, const TFileDialogRequest&) override { return {}; }
  QString SaveFileName(QWidget*, const TFileDialogRequest&) override { return {}; }
  QString FolderName(QWidget*, const TFileDialogRequest&) override { return {}; }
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
  TWindowBench(int variant, const TBenchImage& image, TBenchDialogs& dialogs)
      : Variant(variant), Image(image), Dialogs(dialogs) {}

  bool Start() {
    std::string error;
    Site = TBenchSite::Create(Variant, Image, error);
    if (!Site) return Fail(error);
    Dialogs.Key = Site->Site().MasterKey();
    Form = std::make_unique<TMainForm>(Site->Site().Backend());
    Form->CreateWindows();
    const bool synchronised =
        RunUntil([&] { return Form->Connected && Form->Panel && Form->Panel->SystemUid != -1; }, ConnectLimitMs);
    return synchronised || Fail("the panel was not heard or did not synchronise");
  }

  bool Read(TReadMeasure& measure) {
    measure.WireMinS = Site->ReadWireMinSeconds();
    if (!Measure(Form->actLoadFromDevice, "Конфигурация прочитана успешно!", measure.ElapsedS)) return false;
    measure.DupFrames = Site->DuplicateReplies();
    return true;
  }
  // Writes back the configuration the read brought.
  bool Write(TWriteMeasure& measure) {
    const bool written = Measure(Form->actSaveToDevice, "Конфигурация успешно записана", measure.ElapsedS);
    measure.PacingMinS = Site->WritePacingMinSeconds();
    measure.Dropped = Site->Dropped();
    if (measure.Dropped != 0) return Fail("the panel dropped " + std::to_string(measure.Dropped) + " frames that came too early");
    return written;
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

  // From the action to the end of the programming session the transfer queues; the
  // window then shows the result.
  bool Measure(QAction* action, const QString& success, double& elapsed) {
    Dialogs.Messages.clear();
    Site->StartTrace();
    TSessionEndClock end;
    end.Watch(*Form->Panel);
    const auto start = std::chrono::steady_clock::now();
    action->trigger();
    const auto ended = [&] { return end.Seen() || !Dialogs.Messages.empty(); };
    if (!RunUntil(ended, TransferLimitMs)) return Fail("no result from the panel");
    if (!RunUntil([&] { return !Dialogs.Messages.empty(); }, ConnectLimitMs)) return Fail("no result shown");
    if (!end.Seen()) return Fail(Dialogs.Messages.back().toStdString());
    elapsed = end.SecondsSince(start);
    return Dialogs.Messages.back() == success || Fail(Dialogs.Messages.back().toStdString());
  }

  const int Variant;
  const TBenchImage Image;
  TBenchDialogs& Dialogs;
  std::unique_ptr<TBenchSite> Site;
  std::unique_ptr<TMainForm> Form;  // last, so that the adapter's thread ends first
};

bool RunVariant(int variant, const char* name, TBenchDialogs& dialogs) {
  for (const TBenchImage& image : BenchImages) {
    TWindowBench bench(variant, image, dialogs);
    TReadMeasure read;
    TWriteMeasure write;
    if (!bench.Start() || !bench.Read(read)) return false;
    PrintRead("window ", name, image.Name, read);
    if (!bench.Write(write)) return false;
    PrintWrite("window ", name, image.Name, write);
  }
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
