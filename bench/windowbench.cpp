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
constexpr qint64 ModulePollQuietMs = 300;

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
  TWindowBench(TPanelVariant variant, const TBenchImage& image, const TSimHardwareProfile& profile,
               TBenchDialogs& dialogs)
      : Variant(variant), Image(image), Profile(profile), Dialogs(dialogs) {}

  bool Start() {
    std::string error;
    Site = TBenchSite::Create(Variant, Image, Profile, error);
    if (!Site) return Fail(error);
    Dialogs.Key = Site->Site().MasterKey();
    Form = std::make_unique<TMainForm>(Site->Site().Backend());
    Form->CreateWindows();
    const bool synchronised =
        RunUntil([&] { return Form->Connected && Form->Panel && Form->Panel->SystemUid != -1; }, ConnectLimitMs);
    if (!synchronised) return Fail("the panel was not heard or did not synchronise");
    return AwaitModulePoll() || Fail("the module poll did not end");
  }

  bool Read(TReadMeasure& measure) {
    measure.WireMinS = Site->ReadWireMinSeconds();
    if (!Measure(Form->actLoadFromDevice, cmdMemoryRead, "Конфигурация прочитана успешно!", measure.ElapsedS,
                 measure.WholeS))
      return false;
    measure.DupFrames = Site->DuplicateReplies();
    return true;
  }
  // Writes back the configuration the read brought.
  bool Write(TWriteMeasure& measure) {
    std::string error;
    if (!Site->LiveForWrite(error)) return Fail(error);
    const bool written =
        Measure(Form->actSaveToDevice, cmdMemoryFill, "Конфигурация успешно записана", measure.ElapsedS, measure.WholeS);
    measure.PacingMinS = Site->WritePacingMinSeconds();
    measure.Lost = Site->Lost();
    if (measure.Lost != 0) return Fail("the panel lost " + std::to_string(measure.Lost) + " frames that came too early");
    return written;
  }

private:
  bool Fail(const std::string& message) {
    std::fprintf(stderr, "tarvik-window-bench: %s\n", message.c_str());
    return false;
  }

  // A new panel object asks for its modules type by type, one step per reply and per
  // tick of the firmware window; the transfers are measured on a quiet bus, as in the
  // command-line benchmark, once no type has been asked for ModulePollQuietMs.
  bool AwaitModulePoll() {
    int index = Form->Panel->ModulePollIndex;
    QElapsedTimer quiet;
    quiet.start();
    return RunUntil(
        [&] {
          if (Form->Panel->ModulePollIndex != index) {
            index = Form->Panel->ModulePollIndex;
            quiet.restart();
          }
          return quiet.elapsed() >= ModulePollQuietMs;
        },
        ConnectLimitMs);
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

  // Started by the action, with the key check the window asks for first; measured
  // from the transfer's first frame to the end of the programming session, as the
  // command-line benchmark measures it. The window then shows the result; the whole
  // time runs from the action to the result shown.
  bool Measure(QAction* action, uint32_t firstCommand, const QString& success, double& elapsed, double& whole) {
    Dialogs.Messages.clear();
    Site->StartTrace();
    TTransferClock clock;
    clock.Watch(*Form->Panel, firstCommand);
    QElapsedTimer wholeClock;
    wholeClock.start();
    action->trigger();
    const auto ended = [&] { return clock.Ended() || !Dialogs.Messages.empty(); };
    if (!RunUntil(ended, TransferLimitMs)) return Fail("no result from the panel");
    if (!RunUntil([&] { return !Dialogs.Messages.empty(); }, ConnectLimitMs)) return Fail("no result shown");
    whole = double(wholeClock.nsecsElapsed()) / 1e9;
    if (!clock.Ended()) return Fail(Dialogs.Messages.back().toStdString());
    elapsed = clock.Seconds();
    return Dialogs.Messages.back() == success || Fail(Dialogs.Messages.back().toStdString());
  }

  const TPanelVariant Variant;
  const TBenchImage Image;
  const TSimHardwareProfile Profile;
  TBenchDialogs& Dialogs;
  std::unique_ptr<TBenchSite> Site;
  std::unique_ptr<TMainForm> Form;  // last, so that the adapter's thread ends first
};

bool RunVariant(TPanelVariant variant, const char* name, const TSimHardwareProfile& profile,
                TBenchDialogs& dialogs) {
  for (const TBenchImage& image : BenchImages) {
    TWindowBench bench(variant, image, profile, dialogs);
    TReadMeasure read;
    TWriteMeasure write;
    if (!bench.Start() || !bench.Read(read)) return false;
    PrintRead("window ", name, image.Name, profile.Name, read);
    if (!bench.Write(write)) return false;
    PrintWrite("window ", name, image.Name, profile.Name, write);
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
  const std::vector<TSimHardwareProfile> profiles = BenchProfiles(argc, argv);
  if (!RunViewBenches() || !RunDiagBench()) return 1;
  for (const TSimHardwareProfile& profile : profiles)
    if (!RunVariant(TPanelVariant::Guard, "guard", profile, dialogs) ||
        !RunVariant(TPanelVariant::Fire, "fire", profile, dialogs))
      return 1;
  return 0;
}
