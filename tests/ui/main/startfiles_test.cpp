// Files named outside the open dialog (the command line, the recent files), the recent
// files menu, and the window layout kept between runs.
#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QSettings>
#include <QSplitter>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <fstream>

#include "adapters/ftdivirtual.h"
#include "files/configfile.h"
#include "model/tarvikfire.h"
#include "model/tarvikguard.h"
#include "model/tarvikpanels.h"
#include "ui/main/apptitle.h"
#include "ui/main/main.h"
#include "ui/main/recentfiles.h"
#include "ui/main/startup.h"
#include "ui/scripteddialogs.h"
#include "ui/services/settings.h"

namespace {

// These tests drive a real main window over a virtual adapter and scripted dialogs, with settings
// and data files kept in temporary folders. The StartFiles fixture builds the window, SaveNamed
// writes configurations to disk without going through it, and each test then opens them by path or
// from the recent files menu. Reopen stands for the next run: it closes the window and builds
// another over the same settings, so whatever comes back was stored there. The settings folder has
// to exist before the first window is built.
struct TSettingsFolder {
  // Dir is already built when this body runs. The path is process-wide and affects only QSettings
  // objects made afterwards.
  TSettingsFolder() { QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, Dir.path()); }
  QTemporaryDir Dir;
};

TEST(StartOptions, FileHelpAndVersionOnTheCommandLine) {
  struct TCase {
    QStringList Arguments;
    QString File;
    TPanelVariant DumpVariant;
    bool Help, Version, Fails;
  };
  // A lone panel.bin fails because nothing tells its variant, while object.cfg passes with None.
  // The variant given to --simulate reaches DumpVariant for panel.bin but not for staff.keys,
  // which keeps None.
  const TCase cases[] = {
      {{"object.cfg"}, "object.cfg", TPanelVariant::None, false, false, false},
      {{"--simulate", "fire", "staff.keys"}, "staff.keys", TPanelVariant::None, false, false, false},
      {{"panel.bin", "--variant", "fire"}, "panel.bin", TPanelVariant::Fire, false, false, false},
      // A dump is read as the simulated panel's variant unless told otherwise.
      {{"--simulate", "guard", "panel.bin"}, "panel.bin", TPanelVariant::Guard, false, false, false},
      {{"--simulate", "guard", "--variant", "fire", "panel.bin"}, "panel.bin", TPanelVariant::Fire, false, false, false},
      {{"panel.bin"}, "", TPanelVariant::None, false, false, true},
      {{"--variant", "water", "panel.bin"}, "", TPanelVariant::None, false, false, true},
      {{"a.cfg", "b.cfg"}, "", TPanelVariant::None, false, false, true},
      {{"--help"}, "", TPanelVariant::None, true, false, false},
      {{"-h", "--simulate", "guard"}, "", TPanelVariant::None, true, false, false},
      {{"--version"}, "", TPanelVariant::None, false, true, false},
  };
  for (const TCase& item : cases) {
    SCOPED_TRACE(item.Arguments.join(' ').toStdString());
    const TStartOptions options = ParseStartOptions(item.Arguments);
    EXPECT_EQ(!options.Error.isEmpty(), item.Fails) << options.Error.toStdString();
    // After a failed parse only the error counts, so the other columns of a failing row are never
    // compared.
    if (item.Fails) continue;
    EXPECT_EQ(options.File, item.File);
    EXPECT_EQ(options.DumpVariant, item.DumpVariant);
    EXPECT_EQ(options.Help, item.Help);
    EXPECT_EQ(options.Version, item.Version);
  }
  for (const char* option : {"--variant", "--simulate", "--sim-image", "--sim-fault", "--help", "--version"})
    EXPECT_TRUE(StartOptionsHelp().contains(option)) << option;
}

class StartFiles : public ::testing::Test {
protected:
  // Form has a default member initializer, so it exists before this body runs.
  StartFiles() { Form->CreateWindows(); }

  QString Path(const QString& name) const { return Files.filePath(name); }
  // Needs a filled tree: topLevelItem gives null when there is no root.
  QString RootText() const { return Form->tvConfig->topLevelItem(0)->text(0); }
  QStringList RecentPaths() const {
    QStringList paths;
    for (const TRecentFile& file : RecentFiles()) paths << file.Path;
    return paths;
  }
  QStringList RecentMenu() const {
    QStringList texts;
    for (QAction* action : Form->mnRecent->actions()) texts << action->text();
    return texts;
  }
  // Goes through the savers, not the window, so preparing files does not depend on the code under
  // test. A failed ASSERT leaves only this helper, and the calling test runs on.
  void SaveNamed(TPanelVariant variant, const QString& name, const QString& file) {
    auto panel = MakePanel(variant);
    panel->NewConfiguration();
    panel->ObjectName = name.toStdString();
    const std::string path = Path(file).toStdString();
    const TFileResult saved = variant == TPanelVariant::Guard ? SaveGuardConfig(panel.get(), path) : SaveFireConfig(panel.get(), path);
    ASSERT_TRUE(saved.Ok()) << saved.Message;
  }
  // make_unique builds the new window before the assignment destroys the old one. Anything the new
  // constructor reads must therefore have been stored by close(), as the old destructor runs too
  // late.
  void Reopen() {
    Form->close();
    Form = std::make_unique<TMainForm>(Devices);
    Form->CreateWindows();
  }

  // Members are built from top to bottom and destroyed in reverse, so the redirected settings, the
  // dialogs and the devices are there before Form and outlive it. Keep Form last.
  TSettingsFolder Settings;
  QTemporaryDir Files;
  TScriptedDialogs Script;
  TVirtualFtBackend Devices;
  std::unique_ptr<TMainForm> Form = std::make_unique<TMainForm>(Devices);
};

TEST_F(StartFiles, ArchiveOpensAsTheVariantItsEntryTells) {
  SaveNamed(TPanelVariant::Guard, "Склад", "guard.cfg");
  SaveNamed(TPanelVariant::Fire, "Котельная", "fire.cfg");
  ASSERT_TRUE(Form->OpenConfiguration(Path("guard.cfg"), TPanelVariant::None));
  EXPECT_EQ(Form->Panel->Variant, TPanelVariant::Guard);
  EXPECT_EQ(RootText(), "Склад");
  EXPECT_EQ(Form->windowTitle(), "Конфигуратор Тарвик - guard.cfg");
  // The variant passed here is deliberately the wrong one: the archive's own entry wins over it.
  ASSERT_TRUE(Form->OpenConfiguration(Path("fire.cfg"), TPanelVariant::Guard));
  EXPECT_EQ(Form->Panel->Variant, TPanelVariant::Fire);
  EXPECT_EQ(RootText(), "Котельная");
  EXPECT_EQ(Form->windowTitle(), "Конфигуратор Тарвик-Ф - fire.cfg");
  EXPECT_TRUE(Script.Messages.empty());
}

TEST_F(StartFiles, KeysAreGuardsAndADumpTakesTheGivenVariant) {
  TTarvikGuard guard;
  guard.NewConfiguration();
  guard.Keys.FindByLevel(1, 2, true)->Digits = "12345678901234";
  ASSERT_TRUE(SaveKeys(&guard, Path("staff.keys").toStdString()).Ok());
  TTarvikFire fire;
  fire.NewConfiguration();
  fire.Wires.Find(9, true)->WireType = 2;
  // The dump below is taken from Image, so the fields have to be encoded into it first.
  fire.EncodeForWrite();
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before the window reads it.
  std::ofstream(Path("fire.bin").toStdString(), std::ios::binary)
      .write(reinterpret_cast<const char*>(fire.Image.data()), std::streamsize(fire.Image.size()));

  ASSERT_TRUE(Form->OpenConfiguration(Path("staff.keys"), TPanelVariant::None));
  // The cast to a reference throws if the panel is not a guard, so this line also checks the
  // variant chosen for a key file opened with None.
  EXPECT_EQ(dynamic_cast<TTarvikGuard&>(*Form->Panel).Keys.FindByLevel(1, 2, false)->Digits, "12345678901234");
  ASSERT_TRUE(Form->OpenConfiguration(Path("fire.bin"), TPanelVariant::Fire));
  EXPECT_EQ(Form->Panel->Variant, TPanelVariant::Fire);
  EXPECT_EQ(Form->Panel->Wires.Find(9, false)->WireType, 2);
  EXPECT_TRUE(Script.Messages.empty());
}

TEST_F(StartFiles, UnreadableFileGivesTheOpenDialogsErrorBox) {
  std::ofstream(Path("junk.cfg").toStdString()) << "not an archive";
  // One file with wrong contents and one absent file for each of the three extensions; all must
  // end in the same message.
  for (const QString& name : {QString("junk.cfg"), QString("missing.cfg"), QString("missing.keys"),
                              QString("missing.bin")}) {
    SCOPED_TRACE(name.toStdString());
    // Cleared for each name, so that the count of one below belongs to this file alone.
    Script.Messages.clear();
    EXPECT_FALSE(Form->OpenConfiguration(Path(name), TPanelVariant::Guard));
    ASSERT_EQ(Script.Messages.size(), 1u);
    EXPECT_EQ(Script.Messages[0].Kind, TMessageKind::Error);
    EXPECT_EQ(Script.Messages[0].Title, ApplicationTitle);
    EXPECT_EQ(Script.Messages[0].Text, LoadErrorMessage);
  }
  EXPECT_TRUE(RecentFiles().empty());
}

TEST_F(StartFiles, RecentFilesKeepTheLastEightOpenedOrSavedNewestFirst) {
  for (int i = 0; i < 10; ++i) SaveNamed(TPanelVariant::Guard, "Объект", QString("object%1.cfg").arg(i));
  for (int i = 0; i < 10; ++i) ASSERT_TRUE(Form->OpenConfiguration(Path(QString("object%1.cfg").arg(i)), TPanelVariant::None));
  // Opening one again moves it first instead of listing it twice.
  ASSERT_TRUE(Form->OpenConfiguration(Path("object5.cfg"), TPanelVariant::None));
  // Opening 0 to 9 leaves 9 down to 2, as 0 and 1 fall off the end. Opening 5 again moves it to
  // the front and drops nothing, which gives 5, 9, 8, 7, 6, 4, 3, 2.
  const QStringList expected = {Path("object5.cfg"), Path("object9.cfg"), Path("object8.cfg"), Path("object7.cfg"),
                                Path("object6.cfg"), Path("object4.cfg"), Path("object3.cfg"), Path("object2.cfg")};
  EXPECT_EQ(RecentPaths(), expected);
  EXPECT_EQ(RecentMenu().size(), 8);
  // The entry shows its number as the mnemonic and the bare file name; the full path is in the
  // status tip.
  EXPECT_EQ(RecentMenu()[0], "&1 object5.cfg");
  EXPECT_EQ(Form->mnRecent->actions()[0]->statusTip(), Path("object5.cfg"));

  // The answer has to be queued before the action runs, since the action asks for the file name at
  // once.
  Script.FileAnswers.push_back(Path("saved.keys"));
  Form->actDevSaveKeys->trigger();
  EXPECT_EQ(RecentPaths().first(), Path("saved.keys"));
  // The next run offers the same list.
  Reopen();
  EXPECT_EQ(RecentMenu()[0], "&1 saved.keys");
  EXPECT_TRUE(Form->mnRecent->isEnabled());
}

TEST_F(StartFiles, ChosenRecentFileOpensAndAMissingOneIsDroppedWithAMessage) {
  EXPECT_FALSE(Form->mnRecent->isEnabled());
  SaveNamed(TPanelVariant::Fire, "Котельная", "fire.cfg");
  SaveNamed(TPanelVariant::Guard, "Склад", "gone.cfg");
  ASSERT_TRUE(Form->OpenConfiguration(Path("fire.cfg"), TPanelVariant::None));
  ASSERT_TRUE(Form->OpenConfiguration(Path("gone.cfg"), TPanelVariant::None));
  ASSERT_TRUE(QFile::remove(Path("gone.cfg")));

  // gone.cfg was opened last and stands first, so index 1 is fire.cfg. Opening it swaps the two,
  // and the same index 1 means gone.cfg in the second trigger below.
  Form->mnRecent->actions()[1]->trigger();
  EXPECT_EQ(Form->Panel->Variant, TPanelVariant::Fire);
  EXPECT_EQ(RootText(), "Котельная");
  EXPECT_TRUE(Script.Messages.empty());

  ASSERT_EQ(RecentMenu(), QStringList({"&1 fire.cfg", "&2 gone.cfg"}));
  Form->mnRecent->actions()[1]->trigger();
  ASSERT_EQ(Script.Messages.size(), 1u);
  EXPECT_EQ(Script.Messages[0].Kind, TMessageKind::Warning);
  EXPECT_TRUE(Script.Messages[0].Text.contains(Path("gone.cfg")));
  // The missing file leaves the menu, and the configuration opened before stays in the window.
  EXPECT_EQ(RecentMenu(), QStringList({"&1 fire.cfg"}));
  EXPECT_EQ(RootText(), "Котельная");
}

TEST_F(StartFiles, RecentDumpOpensAsTheVariantItWasReadAs) {
  TTarvikFire fire;
  fire.NewConfiguration();
  fire.ObjectName = "Дамп";
  fire.EncodeForWrite();
  std::ofstream(Path("fire.bin").toStdString(), std::ios::binary)
      .write(reinterpret_cast<const char*>(fire.Image.data()), std::streamsize(fire.Image.size()));
  ASSERT_TRUE(Form->OpenConfiguration(Path("fire.bin"), TPanelVariant::Fire));
  // Switches the window to the other variant, so that Fire below can come only from the recent
  // entry.
  Form->NewConfiguration(TPanelVariant::Guard);
  Form->mnRecent->actions()[0]->trigger();
  EXPECT_EQ(Form->Panel->Variant, TPanelVariant::Fire);
  EXPECT_TRUE(Script.Messages.empty());
}

TEST_F(StartFiles, LayoutAndElementViewComeBackInTheNextRun) {
  // Selecting the wires node brings up the items area, and the events are processed so that the
  // layout settles before sizes are set or read.
  const auto showWires = [this] {
    Form->NewConfiguration(TPanelVariant::Guard);
    Form->show();
    const auto found = Form->tvConfig->findItems("Шлейфы", Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_EQ(found.size(), 1);
    Form->tvConfig->setCurrentItem(found[0]);
    QCoreApplication::processEvents();
  };
  showWires();
  Form->resize(900, 650);
  Form->splLeft->setSizes({250, 600});
  Form->splMiddle->setSizes({300, 250});
  Form->actItemsList->trigger();
  // A splitter fits the requested sizes to the room it has, so the sizes it really took are
  // compared, not the numbers passed in.
  const QList<int> left = Form->splLeft->sizes();
  const QList<int> middle = Form->splMiddle->sizes();
  Reopen();
  EXPECT_EQ(Form->pgcItems->currentIndex(), 1);
  showWires();
  EXPECT_EQ(Form->size(), QSize(900, 650));
  EXPECT_EQ(Form->splLeft->sizes(), left);
  EXPECT_EQ(Form->splMiddle->sizes(), middle);

  // Closed with the items area hidden (the object node), the sizes stay those of before.
  Form->tvConfig->setCurrentItem(Form->tvConfig->topLevelItem(0));
  Form->actItemsGrid->trigger();
  Reopen();
  EXPECT_EQ(Form->pgcItems->currentIndex(), 0);
  showWires();
  EXPECT_EQ(Form->splMiddle->sizes(), middle);
}

TEST_F(StartFiles, DamagedLayoutSettingsLeaveTheBuiltLayout) {
  const QList<int> built = Form->splLeft->sizes();
  for (const char* name : {"MainFormGeometry", "LeftSplitter", "MiddleSplitter"}) WriteSetting(name, "%%%not base64");
  // The window is dropped without close(), unlike in Reopen, so that no closing step can store
  // good values over the damaged ones.
  Form.reset();
  Form = std::make_unique<TMainForm>(Devices);
  EXPECT_EQ(Form->splLeft->sizes(), built);
  EXPECT_EQ(Form->size(), QSize(1024, 720));
}

}  // namespace
