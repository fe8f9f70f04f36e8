// Start-up: the single-instance lock, the settings store, the command line and the
// help pages the program ships.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>

#include "ui/scripteddialogs.h"
#include "ui/services/settings.h"
#include "ui/main/startup.h"

namespace {

// The start-up helpers run here on their own, without a main window. Locks and settings live in
// temporary folders, and the scripted dialogs record message boxes instead of waiting for a user.
// The parser tests hand over an argument list and examine the returned options, where a non-empty
// Error means the command line was refused. The help test reads the real pages from the folder
// that FindHelpFolder gives, so it needs them in place.
TEST(SingleInstance, SecondHolderOfTheLockIsToldAndRefused) {
  QTemporaryDir dir;
  const QString path = dir.filePath("instance.lock");
  TScriptedDialogs dialogs;
  {
    // The lock lasts as long as this object. The inner block ends its life, which lets the later
    // instance become the first.
    TSingleInstance first(path);
    ASSERT_EQ(CheckSingleInstance(first), TInstanceCheck::First);
    TSingleInstance second(path);
    EXPECT_EQ(CheckSingleInstance(second), TInstanceCheck::Refused);
    // A file no running instance takes (it does not listen) is not lost in silence.
    EXPECT_EQ(CheckSingleInstance(second, {dir.filePath("object.cfg")}), TInstanceCheck::Refused);
    // Each of the two refusals shows one box; the successful check shows none.
    ASSERT_EQ(dialogs.Messages.size(), 2u);
    for (const auto& message : dialogs.Messages) {
      EXPECT_EQ(message.Kind, TMessageKind::Error);
      EXPECT_EQ(message.Title, "Ошибка");
      EXPECT_EQ(message.Text, "Программа \"Конфигуратор Тарвик\" уже запущена!");
    }
  }
  // Once the first instance has ended, the program starts again.
  TSingleInstance later(path);
  EXPECT_EQ(CheckSingleInstance(later), TInstanceCheck::First);
  EXPECT_EQ(dialogs.Messages.size(), 2u);
}

TEST(Settings, AbsentValuesGiveTheDefaultAndWrittenOnesStay) {
  QTemporaryDir dir;
  // Must come before the first read or write, or the test would work on the settings of the user
  // running it.
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.path());
  EXPECT_EQ(ReadSetting(SettingMainFormMaximize), "");
  EXPECT_EQ(ReadSetting(SettingCurrentFolder, "/home/user/Documents"), "/home/user/Documents");
  WriteSetting(SettingFenraSerialNumber, "-");
  WriteSetting(SettingCurrentFolder, "/srv/объекты");
  // The stored dash is returned as an ordinary value, and the default given here is ignored.
  EXPECT_EQ(ReadSetting(SettingFenraSerialNumber, "x"), "-");
  EXPECT_EQ(ReadSetting(SettingCurrentFolder, "/home/user/Documents"), "/srv/объекты");
  // Kept per user under the organisation and the application's name.
  EXPECT_TRUE(QFileInfo::exists(dir.filePath("Vestar/Tarvik Configurator.conf")));
}

TEST(StartOptions, SimulationIsChosenOnTheCommandLine) {
  struct TCase {
    QStringList Arguments;
    TPanelVariant Variant;
    QString Image;
    bool Fails;
    // Last and with a default, so that rows without faults can leave it out.
    TSimFaults Faults = 0;
  };
  // The options may come in either order. A list of faults is joined into one set of flags:
  // lose-crc,status-before-key gives sfLoseCrc | sfStatusBeforeKey. One unknown name in the list
  // fails the whole line, and so does an image or a fault without --simulate.
  const TCase cases[] = {
      {{}, TPanelVariant::None, "", false},
      {{"--simulate", "guard"}, TPanelVariant::Guard, "", false},
      {{"--simulate", "fire", "--sim-image", "/tmp/panel.bin"}, TPanelVariant::Fire, "/tmp/panel.bin", false},
      {{"--sim-image", "/tmp/panel.bin", "--simulate", "guard"}, TPanelVariant::Guard, "/tmp/panel.bin", false},
      {{"--simulate", "guard", "--sim-fault", "lose-crc,status-before-key"}, TPanelVariant::Guard, "", false,
       sfLoseCrc | sfStatusBeforeKey},
      {{"--simulate", "fire", "--sim-fault", "wrong-variant"}, TPanelVariant::Fire, "", false, sfWrongVariant},
      {{"--simulate", "security"}, TPanelVariant::None, "", true},
      {{"--simulate"}, TPanelVariant::None, "", true},
      {{"--sim-image", "/tmp/panel.bin"}, TPanelVariant::None, "/tmp/panel.bin", true},
      {{"--sim-fault", "lose-crc"}, TPanelVariant::None, "", true},
      {{"--simulate", "guard", "--sim-fault", "lose-crc,melted"}, TPanelVariant::Guard, "", true},
      {{"--simulate", "guard", "--sim-fault"}, TPanelVariant::Guard, "", true},
      {{"--verbose"}, TPanelVariant::None, "", true},
  };
  for (const TCase& item : cases) {
    SCOPED_TRACE(item.Arguments.join(' ').toStdString());
    const TStartOptions options = ParseStartOptions(item.Arguments);
    EXPECT_EQ(!options.Error.isEmpty(), item.Fails) << options.Error.toStdString();
    // The values in failing rows are not compared, so they promise nothing about what a failed
    // parse leaves in the options.
    if (item.Fails) continue;
    EXPECT_EQ(options.SimulateVariant, item.Variant);
    EXPECT_EQ(options.SimImage, item.Image);
    EXPECT_EQ(options.SimFaults, item.Faults);
  }
  // An unknown fault is named with the known ones.
  const QString error = ParseStartOptions({"--simulate", "guard", "--sim-fault", "melted"}).Error;
  EXPECT_TRUE(error.contains("\"melted\"") && error.contains("silent-read, silent-write")) << error.toStdString();
}

TEST(StartOptions, SimulatedPanelScenario) {
  TStartOptions options = ParseStartOptions({"--simulate", "guard", "--sim-scenario", "/tmp/site.txt"});
  EXPECT_TRUE(options.Error.isEmpty());
  EXPECT_EQ(options.SimScenario, "/tmp/site.txt");
  // An empty scenario is how the options say that none was named, which is not the same as the
  // word none.
  EXPECT_TRUE(ParseStartOptions({"--simulate", "fire"}).SimScenario.isEmpty()) << "the demo";
  // Even none needs a simulated panel to apply to.
  EXPECT_EQ(ParseStartOptions({"--sim-scenario", "none"}).Error, "--sim-scenario needs --simulate");
  EXPECT_FALSE(ParseStartOptions({"--simulate", "guard", "--sim-scenario"}).Error.isEmpty());
  EXPECT_TRUE(StartOptionsHelp().contains("--sim-scenario FILE|none"));
}

TEST(Help, EveryTopicKeywordHasItsPage) {
  const QString folder = FindHelpFolder();
  // Stops here, since an empty folder name would make QDir look in the current directory.
  ASSERT_FALSE(folder.isEmpty());
  // A keyword is also the page's file name without .htm, so renaming one means renaming the other.
  // A new topic has to be added here by hand.
  for (const char* keyword : {"ConfigTarvik_Introduction", "ConfigTarvik_Object", "ConfigTarvik_Lines",
                              "ConfigTarvik_Zones", "ConfigTarvik_IntSZO", "ConfigTarvik_Relays", "ConfigTarvik_Keys",
                              "ConfigTarvik_DateTime", "ConfigTarvik_Log", "ConfigTarvik_DiagSystem",
                              "ConfigTarvik_DiagLines", "ConfigTarvik_DiagZones", "ConfigTarvik_DiagRelays",
                              "ConfigTarvik_SimFaults", "ConfigTarvik_SimScenario"}) {
    SCOPED_TRACE(keyword);
    QFile page(QDir(folder).filePath(QString(keyword) + ".htm"));
    // The first page that cannot be opened ends the test, so the pages after it go unreported.
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    // Decoded as UTF-8, the charset the page itself must declare below.
    const QString text = QString::fromUtf8(page.readAll());
    EXPECT_TRUE(text.contains("<h1>"));
    EXPECT_TRUE(text.contains("charset=\"utf-8\""));
  }
}

}  // namespace
