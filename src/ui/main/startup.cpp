#include "ui/main/startup.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QProxyStyle>
#include <QStandardPaths>
#include <cstdio>
#include <memory>

#include "adapters/ftdilib.h"
#include "session/siminstallation.h"
#include "ui/main/apptitle.h"
#include "ui/services/dialogservice.h"
#include "ui/services/translation.h"
#include "ui/main/main.h"

namespace {

// Hints come up 50 ms after the pointer stops; Qt keeps them about ten seconds.
class THintStyle : public QProxyStyle {
public:
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* data) const override {
    if (hint == SH_ToolTip_WakeUpDelay) return 50;
    return QProxyStyle::styleHint(hint, option, widget, data);
  }
};

QString WithSeparator(const QString& folder) { return folder.endsWith('/') ? folder : folder + '/'; }

bool IsWritableFolder(const QString& folder) {
  const QFileInfo info(folder);
  return info.isDir() && info.isWritable();
}

void PrintUsage(const QString& error) {
  std::fprintf(stderr, "%s\nusage: tarvik-configurator [--simulate guard|fire [--sim-image IMG.bin]]\n",
               error.toLocal8Bit().constData());
}

// The devices the adapter driver and the key reader work with: real FTDI devices, or
// the simulated installation's virtual ones. Held for the whole run.
struct TDevices {
  std::unique_ptr<TLibFtdiBackend> Real;
  std::unique_ptr<TSimulatedInstallation> Simulated;
  TFtBackend& Backend() { return Simulated ? static_cast<TFtBackend&>(Simulated->Backend()) : *Real; }
};

bool OpenDevices(const TStartOptions& options, TDevices& devices) {
  if (options.SimulateVariant == 0) {
    devices.Real = std::make_unique<TLibFtdiBackend>();
    return true;
  }
  std::string error;
  devices.Simulated = TSimulatedInstallation::Create(options.SimulateVariant, options.SimImage.toStdString(), error);
  if (devices.Simulated) return true;
  Dialogs().Message(nullptr, TMessageKind::Error, ApplicationTitle, QString::fromStdString(error));
  return false;
}

}  // namespace

TSingleInstance::TSingleInstance(const QString& lockPath) : Lock(lockPath) { Lock.setStaleLockTime(0); }

bool TSingleInstance::Acquire() { return Lock.tryLock(0); }

void TSingleInstance::Release() { Lock.unlock(); }

QString TSingleInstance::DefaultLockPath() {
  QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  if (folder.isEmpty()) folder = QDir::tempPath();
  return WithSeparator(folder) + "Configurator Tarvik.lock";
}

bool CheckSingleInstance(TSingleInstance& instance) {
  if (instance.Acquire()) return true;
  Dialogs().Message(nullptr, TMessageKind::Error, "Ошибка", AlreadyRunningMessage);
  return false;
}

QString ProgramFolder() { return QCoreApplication::applicationDirPath(); }

QString LogFolder() {
  const QString program = ProgramFolder();
  if (IsWritableFolder(program)) return WithSeparator(program);
  const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
  QDir().mkpath(data);
  return WithSeparator(data);
}

QString FindHelpFolder() {
  const QString beside = ProgramFolder() + "/help";
  if (QFileInfo(beside).isDir()) return beside;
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
    if (argument == "--simulate" && hasValue) {
      const QString variant = arguments[++i];
      options.SimulateVariant = variant == "guard" ? 1 : variant == "fire" ? 2 : 0;
      if (options.SimulateVariant == 0) options.Error = "--simulate takes guard or fire, not " + variant;
    } else if (argument == "--sim-image" && hasValue) {
      options.SimImage = arguments[++i];
    } else {
      options.Error = "unknown or incomplete option " + argument;
    }
    if (!options.Error.isEmpty()) return options;
  }
  if (!options.SimImage.isEmpty() && options.SimulateVariant == 0) options.Error = "--sim-image needs --simulate";
  return options;
}

int RunConfigurator(int argc, char** argv) {
  QApplication application(argc, argv);
  application.setOrganizationName("Vestar");
  application.setApplicationName("Tarvik Configurator");
  application.setStyle(new THintStyle);
  application.setWindowIcon(QIcon(":/icons/tarvik.png"));
  LoadQtTranslation(application);

  const TStartOptions options = ParseStartOptions(application.arguments().mid(1));
  if (!options.Error.isEmpty()) {
    PrintUsage(options.Error);
    return 1;
  }
  TSingleInstance instance;
  if (!CheckSingleInstance(instance)) return 1;

  TDevices devices;
  if (!OpenDevices(options, devices)) return 1;
  // The main window goes before the devices it works with.
  TMainForm mainForm(devices.Backend());
  mainForm.OnClosed = [&instance] { instance.Release(); };
  if (devices.Simulated) mainForm.SimulatedMasterKey = [&devices] { return devices.Simulated->MasterKey(); };
  mainForm.CreateWindows();
  mainForm.show();
  return application.exec();
}
