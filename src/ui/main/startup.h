#pragma once
// The life of the process: one instance per user, the folders the program works in,
// the command line, and the run from the first window to the end.
#include <QLockFile>
#include <QString>
#include <QStringList>

#include "model/panelvariant.h"
#include "sim/simfaults.h"
#include "ui/main/filehandover.h"

constexpr const char* AlreadyRunningMessage = "Программа \"Конфигуратор Тарвик\" уже запущена!";

// The per-user lock held for the life of the process; a second holder of the same
// lock file (another process, or another lock in this one) is refused.
class TSingleInstance {
public:
  explicit TSingleInstance(const QString& lockPath = DefaultLockPath());
  // False when another instance holds the lock.
  bool Acquire();
  // Lets the next instance start; done when the window closes, before the process ends.
  void Release();
  // The lock in the user's runtime folder, or in the temporary folder without one.
  static QString DefaultLockPath();
  // The socket the holder of the lock takes handed-over files at: beside the lock.
  QString HandoverName() const;

private:
  QString LockPath;
  QLockFile Lock;
};

enum class TInstanceCheck { First, HandedOver, Refused };

// Takes the lock. When another instance holds it, a start with a file hands the file to
// that instance (HandedOver); a start without one, or one whose file that instance does
// not take, shows the error box (Refused).
TInstanceCheck CheckSingleInstance(TSingleInstance& instance, const TFileHandover& file = {});

// The folder of the program file.
QString ProgramFolder();
// Where "conf.log" and "canusb.log" go, with a trailing separator: the program's
// folder when it is writable, else the per-user data folder.
QString LogFolder();
// The folder of the help pages: "help" next to the program, the installed
// share/tarvik/help beside the program's bin folder, else the source tree's docs/help;
// empty when none exists.
QString FindHelpFolder();

// "[--simulate guard|fire [--sim-image IMG.bin] [--sim-fault NAME[,NAME...]]]
// [--variant guard|fire] [FILE]", or "--help", or "--version"; the simulated panel gets
// its memory from the image and the faults switched on.
struct TStartOptions {
  TPanelVariant SimulateVariant = TPanelVariant::None;  // None: real adapters
  QString SimImage;          // memory image of the simulated panel; empty = its demo content
  QString SimScenario;       // scenario of the simulated panel: empty = its demo, "none" = none
  TSimFaults SimFaults = 0;  // faults of the simulated panel (sim/simfaults.h)
  QString File;              // the configuration to open at start; empty for none
  TPanelVariant DumpVariant = TPanelVariant::None;  // the variant a ".bin" File is read as
  bool Help = false;
  bool Version = false;
  QString Error;             // what was wrong with the command line; empty when fine
};

// arguments without the program name.
TStartOptions ParseStartOptions(const QStringList& arguments);
// The text of --help.
QString StartOptionsHelp();

// The program: returns the process exit code.
int RunConfigurator(int argc, char** argv);
