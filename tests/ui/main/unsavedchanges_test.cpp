// Unsaved changes in the main window: the question before exit, a new or opened
// configuration and a read from the panel, with each answer; "Сохранить" to the
// current file and "Сохранить как…".
#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <functional>

#include "adapters/ftdivirtual.h"
#include "files/configfile.h"
#include "model/tarvikguard.h"
#include "ui/main/main.h"
#include "ui/scripteddialogs.h"
#include "ui/settingsfolder.h"

namespace {

// A window with a guard configuration saved as "other.cfg" (object "Другой") and then
// as "edited.cfg" (object "Новый объект"), the current file, and then edited.
struct TEditedWindow {
  // Leaves the window modified, with edited.cfg current and holding an older object name than the
  // one in memory. That difference lets a test tell from the disk whether a save took place. The
  // checks are EXPECT because a fatal assertion cannot return from a constructor.
  TEditedWindow() {
    Form.CreateWindows();
    Form.actNewConfGuard->trigger();
    Form.Panel->ObjectName = "Другой";
    // Answers are used in order: the first save takes other.cfg, the second edited.cfg.
    Script.FileAnswers = {Path("other.cfg"), Path("edited.cfg")};
    EXPECT_TRUE(Form.SaveConfigurationFile(true));
    Form.Panel->ObjectName = "Новый объект";
    EXPECT_TRUE(Form.SaveConfigurationFile(true));
    EXPECT_EQ(Form.CurrentFile(), Path("edited.cfg"));
    EXPECT_FALSE(Form.IsModified());
    Form.Panel->ObjectName = "Склад";
    // The name was set directly on the model, past the window's editing, so the change is marked
    // by hand.
    Form.MarkModified();
    // Forgets the two requests made by the saves above, so tests count from zero.
    Script.FileRequests.clear();
  }
  QString Path(const QString& name) const { return Files.filePath(name); }
  // Reads the file into a separate panel, so the result shows what is on disk and not what the
  // window holds.
  std::string SavedObject(const QString& name) const {
    TTarvikGuard guard;
    guard.NewConfiguration();
    EXPECT_TRUE(LoadGuardConfig(&guard, Path(name).toStdString()).Ok());
    return guard.ObjectName;
  }

  QTemporaryDir Files;
  TScriptedDialogs Script;
  TVirtualFtBackend Devices;
  // Built last, after the dialogs and devices it works with, and destroyed first.
  TMainForm Form{Devices};
};

class UnsavedChanges : public ::testing::Test {
protected:
  // Has to stand before Edited, whose constructor already builds a window that may read settings.
  TSettingsFolder Settings;
  TEditedWindow Edited;
  // Refers into Edited and so must be declared after it.
  TMainForm& Form = Edited.Form;
  TScriptedDialogs& Script = Edited.Script;
};

// Run starts the command, and WentOn looks for a trace that only the finished command leaves, such
// as the other variant or the other object's name.
struct TReplacingCommand {
  const char* Name;
  std::function<void(TMainForm&, TScriptedDialogs&, const QString& other)> Run;
  // Whether the command went on once the question was answered.
  std::function<bool(TMainForm&, TScriptedDialogs&)> WentOn;
};

const TReplacingCommand ReplacingCommands[] = {
    {"exit",
     [](TMainForm& form, TScriptedDialogs&, const QString&) {
       // Shown first, because a window that was never visible would pass the check below without
       // closing.
       form.show();
       form.close();
     },
     [](TMainForm& form, TScriptedDialogs&) { return !form.isVisible(); }},
    {"new configuration", [](TMainForm& form, TScriptedDialogs&, const QString&) { form.actNewConfFire->trigger(); },
     [](TMainForm& form, TScriptedDialogs&) { return form.Panel->Variant == TPanelVariant::Fire; }},
    {"open",
     [](TMainForm& form, TScriptedDialogs& script, const QString& other) {
       script.FileAnswers = {other};
       form.actLoadFromFile->trigger();
     },
     [](TMainForm& form, TScriptedDialogs&) { return form.Panel->ObjectName == "Другой"; }},
    {"a recent file or one named at start",
     [](TMainForm& form, TScriptedDialogs&, const QString& other) { form.OpenConfiguration(other, TPanelVariant::Guard); },
     [](TMainForm& form, TScriptedDialogs&) { return form.Panel->ObjectName == "Другой"; }},
    {"read from the panel", [](TMainForm& form, TScriptedDialogs&, const QString&) { form.actLoadFromDevice->trigger(); },
     // Without an adapter the read itself says so.
     [](TMainForm&, TScriptedDialogs& script) {
       // The emptiness check comes first, as back() on an empty list is undefined. After Cancel
       // there is no message at all.
       return !script.Messages.empty() && script.Messages.back().Text == "Фенра не подключен.";
     }},
};

TEST(UnsavedChangesQuestion, EachAnswerOnEachCommandThatReplacesTheConfiguration) {
  struct TAnswerCase {
    TAnswer Answer;
    bool GoesOn;
    const char* SavedObject;
  };
  // Only Save brings the edited name into edited.cfg. Discard goes on and Cancel stops, and both
  // leave the earlier name on disk.
  const TAnswerCase answers[] = {
      {TAnswer::Save, true, "Склад"},
      {TAnswer::Discard, true, "Новый объект"},
      {TAnswer::Cancel, false, "Новый объект"},
  };
  TSettingsFolder settings;
  for (const TReplacingCommand& command : ReplacingCommands)
    for (const TAnswerCase& answer : answers) {
      SCOPED_TRACE(command.Name + std::string(" answered ") + std::to_string(int(answer.Answer)));
      // A new window for each pair, as a command that goes on replaces the configuration and may
      // close the window. Five commands with three answers make fifteen windows.
      TEditedWindow window;
      TMainForm& form = window.Form;
      TScriptedDialogs& script = window.Script;
      script.Answers = {answer.Answer};

      command.Run(form, script, window.Path("other.cfg"));
      // Exactly one question: a command that asks twice would fail here too.
      ASSERT_EQ(script.Questions.size(), 1u);
      EXPECT_EQ(script.Questions[0].Question, TQuestion::SaveDiscardCancel);
      EXPECT_EQ(script.Questions[0].Text, "Сохранить изменения?");
      EXPECT_EQ(command.WentOn(form, script), answer.GoesOn);
      EXPECT_EQ(window.SavedObject("edited.cfg"), answer.SavedObject);
      if (!answer.GoesOn) {
        EXPECT_EQ(form.Panel->ObjectName, "Склад");
        EXPECT_TRUE(form.IsModified());
        EXPECT_TRUE(script.FileRequests.empty()) << "no file dialog after Cancel";
      }
    }
}

TEST_F(UnsavedChanges, NothingIsAskedWithoutChanges) {
  // Saving clears the modified state, which is why the new configuration that follows raises no
  // question.
  Form.actSave->trigger();
  Form.actNewConfGuard->trigger();
  EXPECT_TRUE(Script.Questions.empty());
  EXPECT_EQ(Form.CurrentFile(), "") << "a new configuration has no file";
}

TEST_F(UnsavedChanges, EditsOfTheWindowMarkTheConfigurationChanged) {
  Form.actNewConfGuard->trigger();
  EXPECT_FALSE(Form.IsModified());
  // The wires node has to be current before the copy, which works on the selection.
  ASSERT_TRUE(Form.SelectNodeContaining("Шлейфы"));
  Form.CopyToSelection(ekWires);
  EXPECT_TRUE(Form.IsModified());
  // The new configuration has no file yet, so saving it asks for this name.
  Script.FileAnswers = {Edited.Path("saved.cfg")};
  ASSERT_TRUE(Form.SaveConfiguration());
  EXPECT_FALSE(Form.IsModified());
  // Reading a guard key file empties the rest of the configuration, which no file holds.
  Form.MarkModified();
  Script.FileAnswers = {Edited.Path("keys.keys")};
  Form.actDevSaveKeys->trigger();
  EXPECT_TRUE(Form.IsModified()) << "a guard key file does not save the configuration";
  EXPECT_EQ(Form.CurrentFile(), Edited.Path("saved.cfg"));
  // The configuration is still marked changed, so reading the keys asks first. Discard lets it go
  // on to the file request.
  Script.Answers = {TAnswer::Discard};
  Script.FileAnswers = {Edited.Path("keys.keys")};
  Form.actDevReadKeys->trigger();
  // After the read the state is changed again and has no current file, so a plain save cannot
  // overwrite saved.cfg.
  EXPECT_TRUE(Form.IsModified());
  EXPECT_EQ(Form.CurrentFile(), "");
}

TEST_F(UnsavedChanges, CtrlSSavesToTheCurrentFileAndSaveAsAsksForOne) {
  EXPECT_EQ(Form.actSave->text(), "Сохранить");
  EXPECT_EQ(Form.actSave->shortcut(), QKeySequence("Ctrl+S"));
  EXPECT_EQ(Form.actSaveToFile->text(), "Сохранить как…");
  EXPECT_EQ(Form.actSaveToFile->shortcut(), QKeySequence("Ctrl+Shift+S"));
  EXPECT_EQ(Form.actLoadFromFile->shortcut(), QKeySequence("Ctrl+O"));

  Form.show();
  // Shortcuts reach only an active window, so the key presses have to wait for it.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&Form));
  QTest::keyClick(&Form, Qt::Key_S, Qt::ControlModifier);
  EXPECT_TRUE(Script.FileRequests.empty());
  EXPECT_EQ(Edited.SavedObject("edited.cfg"), "Склад");
  EXPECT_FALSE(Form.IsModified());
  EXPECT_EQ(Form.windowTitle(), "Конфигуратор Тарвик - edited.cfg");

  Script.FileAnswers = {Edited.Path("copy.cfg")};
  QTest::keyClick(&Form, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
  // The earlier Ctrl+S made no request, so this one belongs to the save under a new name.
  EXPECT_EQ(Script.FileRequests.size(), 1u);
  EXPECT_EQ(Form.CurrentFile(), Edited.Path("copy.cfg"));
  EXPECT_EQ(Edited.SavedObject("copy.cfg"), "Склад");
}

TEST_F(UnsavedChanges, SaveWithoutACurrentFileAsksForOne) {
  Form.actNewConfGuard->trigger();
  // An empty name stands for a file dialog closed without a choice. The save then reports false
  // and no current file is set.
  Script.FileAnswers = {""};
  EXPECT_FALSE(Form.SaveConfiguration());
  EXPECT_EQ(Script.FileRequests.size(), 1u);
  EXPECT_EQ(Form.CurrentFile(), "");
}

TEST_F(UnsavedChanges, AFailedSaveKeepsTheChangesAndTheCommandWaits) {
  ASSERT_TRUE(QFile::remove(Edited.Path("edited.cfg")));
  ASSERT_TRUE(QDir().mkdir(Edited.Path("edited.cfg")));  // a folder where the file was: the save fails
  Script.Answers = {TAnswer::Save};
  Form.actNewConfFire->trigger();
  // The answer was Save, but the failed save holds the command back just as Cancel would, so the
  // edits stay in the window.
  EXPECT_EQ(Form.Panel->Variant, TPanelVariant::Guard);
  EXPECT_EQ(Form.Panel->ObjectName, "Склад");
  EXPECT_TRUE(Form.IsModified());
  EXPECT_FALSE(Script.Messages.empty());
}

}  // namespace
