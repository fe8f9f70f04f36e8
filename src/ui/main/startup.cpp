#include "ui/main/startup.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QProxyStyle>
#include <QStandardPaths>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "adapters/ftdisystem.h"
#include "session/siminstallation.h"
#include "ui/main/apptitle.h"
#include "ui/services/dialogservice.h"
#include "ui/services/settings.h"
#include "ui/services/translation.h"
#include "ui/main/main.h"

namespace {

// Hints come up 50 ms after the pointer stops; Qt keeps them about ten seconds.
class THintStyle : public QProxyStyle {
public:
  // Only the wake-up delay is replaced; every other hint goes to the base style.
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* data) const override {
    if (hint == SH_ToolTip_WakeUpDelay) return 50;
    return QProxyStyle::styleHint(hint, option, widget, data);
  }
};

// A folder that already ends in a slash is left alone, so "/tmp" and "/tmp/" both give "/tmp/".
QString WithSeparator(const QString& folder) { return folder.endsWith('/') ? folder : folder + '/'; }

bool IsWritableFolder(const QString& folder) {
  const QFileInfo info(folder);
  return info.isDir() && info.isWritable();
}

// Written to stderr in the local 8-bit encoding, since it runs before there is an application
// object to show a box.
void PrintUsage(const QString& error) {
  std::fprintf(stderr, "tarvik-configurator: %s (see tarvik-configurator --help)\n", error.toLocal8Bit().constData());
}

// The command line as the process got it, before the application object exists.
QStringList ArgumentsOf(int argc, char** argv) {
  // Starts at 1 to leave out the program name, as ParseStartOptions expects.
  QStringList arguments;
  for (int i = 1; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
  return arguments;
}

// A dump does not tell its variant: --variant does, else the simulated panel's.
void CheckStartFile(TStartOptions& options) {
  if (!options.Error.isEmpty() || !options.File.endsWith(".bin")) return;
  if (options.DumpVariant == TPanelVariant::None) options.DumpVariant = options.SimulateVariant;
  if (options.DumpVariant == TPanelVariant::None)
    options.Error = options.File + ": a memory dump needs --variant guard|fire";
}

// The start file made absolute, so that a running instance in another folder finds it.
TFileHandover StartFile(const TStartOptions& options) {
  if (options.File.isEmpty()) return {};
  return {QFileInfo(options.File).absoluteFilePath(), options.DumpVariant};
}

// The devices the adapter driver and the key reader work with: real FTDI devices, or
// the simulated installation's virtual ones. Held for the whole run.
struct TDevices {
  std::unique_ptr<TSystemFtBackend> Real;
  std::unique_ptr<TSimulatedInstallation> Simulated;
  // Call only after OpenDevices has returned true: with both pointers empty, Real would be
  // dereferenced as null. The reference is valid as long as this object keeps its devices.
  TFtBackend& Backend() { return Simulated ? static_cast<TFtBackend&>(Simulated->Backend()) : *Real; }
};

bool OpenDevices(const TStartOptions& options, TDevices& devices) {
  if (options.SimulateVariant == TPanelVariant::None) {
    const char* named = std::getenv("TARVIK_FTDI");
    const std::string route = named ? named : ReadSetting(SettingFtdiRoute).toStdString();
    devices.Real = std::make_unique<TSystemFtBackend>(FtdiRouteNamed(route));
    return true;
  }
  std::string error;
  devices.Simulated = TSimulatedInstallation::Create(options.SimulateVariant, options.SimImage.toStdString(), error);
  if (devices.Simulated && devices.Simulated->UseScenario(options.SimScenario.toStdString(), error)) {
    devices.Simulated->SetFaults(options.SimFaults);
    return true;
  }
  Dialogs().Message(nullptr, TMessageKind::Error, ApplicationTitle, QString::fromStdString(error));
  return false;
}

}  // namespace

TSingleInstance::TSingleInstance(const QString& lockPath) : LockPath(lockPath), Lock(lockPath) {
  Lock.setStaleLockTime(0);
}

// A timeout of 0 makes the second instance give up at once instead of waiting for the first to
// close.
bool TSingleInstance::Acquire() { return Lock.tryLock(0); }

void TSingleInstance::Release() { Lock.unlock(); }

QString TSingleInstance::DefaultLockPath() {
  QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  if (folder.isEmpty()) folder = QDir::tempPath();
  return WithSeparator(folder) + "Configurator Tarvik.lock";
}

QString TSingleInstance::HandoverName() const {
  const QFileInfo lock(LockPath);
  return lock.dir().filePath(lock.completeBaseName() + ".socket");
}

TInstanceCheck CheckSingleInstance(TSingleInstance& instance, const TFileHandover& file) {
  if (instance.Acquire()) return TInstanceCheck::First;
  if (!file.Path.isEmpty() && HandOverFile(instance.HandoverName(), file)) return TInstanceCheck::HandedOver;
  Dialogs().Message(nullptr, TMessageKind::Error, "Ошибка", AlreadyRunningMessage);
  return TInstanceCheck::Refused;
}

QString ProgramFolder() { return QCoreApplication::applicationDirPath(); }

// Needs the application object for the program folder, and the organization and application names
// set, because AppDataLocation is built from them.
QString LogFolder() {
  const QString program = ProgramFolder();
  if (IsWritableFolder(program)) return WithSeparator(program);
  const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
  // The per-user folder may not exist on a first run, so it is created before its path is handed
  // out.
  QDir().mkpath(data);
  return WithSeparator(data);
}

QString FindHelpFolder() {
  const QString beside = ProgramFolder() + "/help";
  if (QFileInfo(beside).isDir()) return beside;
  const QString installed = ProgramFolder() + "/../share/tarvik/help";
  // Going through QDir removes the ".." from the result: /opt/bin/../share/tarvik/help becomes
  // /opt/share/tarvik/help.
  if (QFileInfo(installed).isDir()) return QDir(installed).absolutePath();
  // This file lives in src/ui/main of the source tree; the pages are in docs/help.
  const QString source = QFileInfo(QStringLiteral(__FILE__)).absolutePath() + "/../../../docs/help";
  if (QFileInfo(source).isDir()) return QDir(source).absolutePath();
  return {};
}

TStartOptions ParseStartOptions(const QStringList& arguments) {
  TStartOptions options;
  for (int i = 0; i < arguments.size(); ++i) {
    const QString& argument = arguments[i];
    const bool hasValue = i + 1 < arguments.size();
    if (argument == "--help" || argument == "-h") {
      options.Help = true;
    } else if (argument == "--version") {
      options.Version = true;
    } else if (argument == "--simulate" && hasValue) {
      const QString variant = arguments[++i];
      options.SimulateVariant = VariantFromName(variant.toStdString());
      if (options.SimulateVariant == TPanelVariant::None)
        options.Error = "--simulate takes guard or fire, not " + variant;
    } else if (argument == "--sim-image" && hasValue) {
      options.SimImage = arguments[++i];
    } else if (argument == "--sim-scenario" && hasValue) {
      options.SimScenario = arguments[++i];
    } else if (argument == "--sim-fault" && hasValue) {
      std::string error;
      if (!ParseSimFaults(arguments[++i].toStdString(), options.SimFaults, error))
        options.Error = QString::fromStdString(error);
    } else if (argument == "--variant" && hasValue) {
      const QString variant = arguments[++i];
      options.DumpVariant = VariantFromName(variant.toStdString());
      if (options.DumpVariant == TPanelVariant::None) options.Error = "--variant takes guard or fire, not " + variant;
    } else if (!argument.startsWith('-') && options.File.isEmpty()) {
      options.File = argument;
    } else if (!argument.startsWith('-')) {
      options.Error = "only one file can be opened, not also " + argument;
    } else {
      options.Error = "unknown or incomplete option " + argument;
    }
    if (!options.Error.isEmpty()) return options;
  }
  if (options.SimulateVariant == TPanelVariant::None && !options.SimImage.isEmpty())
    options.Error = "--sim-image needs --simulate";
  if (options.SimulateVariant == TPanelVariant::None && options.SimFaults != 0)
    options.Error = "--sim-fault needs --simulate";
  if (options.SimulateVariant == TPanelVariant::None && !options.SimScenario.isEmpty())
    options.Error = "--sim-scenario needs --simulate";
  CheckStartFile(options);
  return options;
}

QString StartOptionsHelp() {
  return QString("Usage: tarvik-configurator [OPTIONS] [FILE]\n"
         "The desktop configurator of Tarvik guard and fire panels: edits a panel configuration,\n"
         "keeps it in files and reads and writes it from and to a panel through a USB-CAN adapter.\n"
         "\n"
         "FILE is a configuration to open at start: a .cfg archive (of either variant, as its\n"
         "entry tells), a .keys guard key file or a .bin memory dump.\n"
         "\n"
         "Options:\n"
         "  --variant guard|fire    the variant a .bin FILE is read as (default: the simulated\n"
         "                          panel's)\n"
         "  --simulate guard|fire   work with a built-in simulated adapter and panel of the\n"
         "                          variant instead of real adapters\n"
         "  --sim-image IMG.bin     the simulated panel's memory (default: its demonstration\n"
         "                          content)\n"
         "  --sim-fault NAME[,NAME...]\n"
         "                          make the simulated panel or adapter misbehave (help page\n"
         "                          \"Неисправности имитатора\"):\n") +
         QString::fromStdString(SimFaultHelp(std::string(28, ' '))) +
         "  --sim-scenario FILE|none  timed steps the simulated panel plays (default: its\n"
         "                          built-in demonstration; none: the panel stays as it is)\n"
         "  -h, --help              show this help and exit\n"
         "  --version               show the version and exit\n"
         "\n"
         "Exit status:\n"
         "  0  the window was closed, FILE was handed to the window already running, or --help\n"
         "     or --version was shown\n"
         "  1  a usage error, another instance is running, or the program could not start\n";
}

int RunConfigurator(int argc, char** argv) {
  // The command line is answered before anything needs a display.
  const TStartOptions options = ParseStartOptions(ArgumentsOf(argc, argv));
  if (!options.Error.isEmpty()) {
    PrintUsage(options.Error);
    return 1;
  }
  if (options.Help || options.Version) {
    const QString text = options.Help ? StartOptionsHelp() : QString("tarvik-configurator %1\n").arg(TARVIK_VERSION);
    std::fputs(text.toLocal8Bit().constData(), stdout);
    return 0;
  }
  // Qt would abort with a page of plugin messages; one line says what is missing.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
      qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
    std::fputs("tarvik-configurator: no display to show the window on (DISPLAY and WAYLAND_DISPLAY are not set);"
               " tarvik-cli works without one\n",
               stderr);
    return 1;
  }
  QApplication application(argc, argv);
  application.setOrganizationName("Vestar");
  application.setApplicationName("Tarvik Configurator");
  application.setDesktopFileName(TARVIK_APP_ID);
  application.setStyle(new THintStyle);
  application.setWindowIcon(QIcon(":/icons/tarvik.png"));
  LoadQtTranslation(application);
  TSingleInstance instance;
  const TFileHandover file = StartFile(options);
  const TInstanceCheck check = CheckSingleInstance(instance, file);
  if (check != TInstanceCheck::First) return check == TInstanceCheck::HandedOver ? 0 : 1;

  TDevices devices;
  if (!OpenDevices(options, devices)) return 1;
  // The main window goes before the devices it works with.
  TMainForm mainForm(devices.Backend());
  // Without the socket a second start still finds the lock and says so.
  const std::unique_ptr<TFileHandoverServer> handover = ServeFilesTo(mainForm, instance.HandoverName());
  mainForm.OnClosed = [&instance, &handover] {
    if (handover) handover->Close();
    instance.Release();
  };
  if (devices.Simulated) mainForm.SimulatedMasterKey = [&devices] { return devices.Simulated->MasterKey(); };
  mainForm.SimulatedVariant = options.SimulateVariant;
  mainForm.CreateWindows();
  mainForm.show();
  if (!file.Path.isEmpty()) mainForm.OpenConfiguration(file.Path, file.DumpVariant);
  return application.exec();
}
