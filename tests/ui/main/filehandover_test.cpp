// A second start with a file: the file goes to the running window, which opens it as
// its own open command does; anything but a well-formed message is refused.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QLocalSocket>
#include <QProcess>
#include <QSettings>
#include <QTreeWidget>
#include <chrono>
#include <fstream>
#include <future>

#include "adapters/ftdivirtual.h"
#include "files/configfile.h"
#include "model/tarvikfire.h"
#include "model/tarvikpanels.h"
#include "ui/main/filehandover.h"
#include "ui/main/main.h"
#include "ui/main/recentfiles.h"
#include "ui/main/startup.h"
#include "ui/scripteddialogs.h"
#include "ui/settingsfolder.h"
#include "ui/waitfor.h"

namespace {

// Runs a blocking call on a thread of its own while this thread's event loop serves it.
template <class TCall>
auto WhileServing(TCall call) {
  // The call gets its own thread because it blocks on an answer that this thread's event loop has
  // to produce; run inline, the two would wait for each other.
  auto result = std::async(std::launch::async, call);
  // The zero-second wait only polls, so this thread is free between polls. A function that returns
  // a value cannot use the ASSERT macros, and get() blocks until the call has ended even when the
  // 15 seconds run out.
  EXPECT_TRUE(WaitFor([&] { return result.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, 15000));
  return result.get();
}

// ASSERT_TRUE leaves only this helper when saving fails; the calling test runs on with the failure
// recorded.
void SaveGuard(const QString& path, const char* objectName) {
  auto panel = MakePanel(TPanelVariant::Guard);
  panel->NewConfiguration();
  panel->ObjectName = objectName;
  ASSERT_TRUE(SaveGuardConfig(panel.get(), path.toStdString()).Ok());
}

TEST(FileHandoverMessage, OnlyAWholeMessageWithAnAbsolutePathIsTaken) {
  TFileHandover file;
  const QByteArray good = EncodeFileHandover({"/home/пользователь/объект 1.bin", TPanelVariant::Fire});
  ASSERT_TRUE(DecodeFileHandover(good, file));
  EXPECT_EQ(file.Path, "/home/пользователь/объект 1.bin");
  EXPECT_EQ(file.DumpVariant, TPanelVariant::Fire);

  // The accepted form is three lines, each ended by a newline: the word tarvik-open, the variant
  // number and an absolute path. Each row breaks it somewhere, for example through a missing last
  // newline, a fourth line, variant 3, a control character or a path of 5001 bytes.
  const QByteArray refused[] = {
      "",
      "hello\n",
      "tarvik-open\n1\n/a.cfg",            // not ended
      "tarvik-open\n1\n/a.cfg\n\n",        // more than the message
      "tarvik-open\n1\n/a.cfg\nrm -rf\n",  // more than the message
      "tarvik-open\n3\n/a.cfg\n",          // no such variant
      "tarvik-open\n\n/a.cfg\n",
      "tarvik-open\n1\nobject.cfg\n",      // relative: to which folder?
      "tarvik-open\n1\n:/icons/tarvik.png\n",
      "tarvik-open\n1\n\n",
      QByteArray("tarvik-open\n1\n/a\0.cfg\n", 23),
      "tarvik-open\n1\n/a\x1b[2J.cfg\n",
      "tarvik-open\n1\n/\xff\xfe.cfg\n",   // not UTF-8
      "tarvik-open\n1\n/" + QByteArray(5000, 'a') + "\n",
  };
  for (const QByteArray& message : refused) {
    // Cutting the message to 40 bytes keeps the 5000-letter row from flooding the failure output.
    SCOPED_TRACE(message.left(40).toStdString());
    EXPECT_FALSE(DecodeFileHandover(message, file));
  }
}

class FileHandover : public ::testing::Test {
protected:
  // The first start is played inside the test process: the lock is taken first, then the server
  // listens for the window under the name that belongs to that lock.
  FileHandover() {
    Form.CreateWindows();
    Form.show();
    EXPECT_TRUE(First.Acquire());
    Server = ServeFilesTo(Form, First.HandoverName());
    EXPECT_TRUE(Server);
  }

  QString Path(const QString& name) const { return Files.filePath(name); }
  QString RootText() const { return Form.tvConfig->topLevelItem(0)->text(0); }
  TInstanceCheck SecondStart(const TFileHandover& file) {
    // Built on the same lock path as First, this instance finds the lock taken and turns to the
    // handover. The check must run through WhileServing, since Server answers on this thread.
    TSingleInstance second(Path("instance.lock"));
    return WhileServing([&] { return CheckSingleInstance(second, file); });
  }

  // The order of the members matters. Files must exist before First asks Path() for the lock file,
  // and Form before Server is given it; destruction runs backwards, so Server goes before the
  // window it serves.
  TSettingsFolder Settings;
  QTemporaryDir Files;
  TScriptedDialogs Script;
  TVirtualFtBackend Devices;
  TMainForm Form{Devices};
  TSingleInstance First{Path("instance.lock")};
  std::unique_ptr<TFileHandoverServer> Server;
};

TEST_F(FileHandover, SecondStartWithAFileHasTheRunningWindowOpenIt) {
  SaveGuard(Path("склад.cfg"), "Склад");
  Form.showMinimized();
  ASSERT_EQ(SecondStart({Path("склад.cfg")}), TInstanceCheck::HandedOver);
  // HandedOver does not promise that the file is open yet, hence the wait. Form.Panel is tested
  // first because RootText() needs a root node, and the tree is empty before the first file.
  ASSERT_TRUE(WaitFor([&] { return Form.Panel && RootText() == "Склад"; }));
  EXPECT_EQ(Form.CurrentFile(), Path("склад.cfg"));
  EXPECT_FALSE(Form.isMinimized()) << "the window comes to the front";
  EXPECT_TRUE(Script.Messages.empty());

  // A dump keeps the variant the second start's command line gave it.
  TTarvikFire fire;
  fire.NewConfiguration();
  fire.Wires.Find(9, true)->WireType = 2;
  fire.EncodeForWrite();
  // The stream is a temporary, closed at the end of the statement, so the dump is complete on disk
  // before the second start names it.
  std::ofstream(Path("fire.bin").toStdString(), std::ios::binary)
      .write(reinterpret_cast<const char*>(fire.Image.data()), std::streamsize(fire.Image.size()));
  ASSERT_EQ(SecondStart({Path("fire.bin"), TPanelVariant::Fire}), TInstanceCheck::HandedOver);
  // The panel was a Guard one after the first file, so the change to Fire shows that the variant
  // travelled with the path.
  ASSERT_TRUE(WaitFor([&] { return Form.Panel->Variant == TPanelVariant::Fire; }));
  EXPECT_EQ(Form.Panel->Wires.Find(9, false)->WireType, 2);
  EXPECT_TRUE(Script.Messages.empty());
}

TEST_F(FileHandover, UnsavedChangesAreAskedAboutFirst) {
  SaveGuard(Path("склад.cfg"), "Склад");
  SaveGuard(Path("офис.cfg"), "Офис");
  ASSERT_TRUE(Form.OpenConfiguration(Path("склад.cfg"), TPanelVariant::None));
  Form.MarkModified();
  // The answer is scripted before the second start, because the question comes up while this
  // thread serves the handover. The second start still gets HandedOver: its result does not depend
  // on what the user answers.
  Script.Answers = {TAnswer::Cancel};
  ASSERT_EQ(SecondStart({Path("офис.cfg")}), TInstanceCheck::HandedOver);
  ASSERT_TRUE(WaitFor([&] { return !Script.Questions.empty(); }));
  EXPECT_EQ(Script.Questions[0].Text, "Сохранить изменения?");
  EXPECT_EQ(RootText(), "Склад");
  EXPECT_TRUE(Form.IsModified());
}

TEST_F(FileHandover, BadMessageIsDroppedAndTheServerGoesOn) {
  SaveGuard(Path("склад.cfg"), "Склад");
  const QString name = First.HandoverName();
  const QByteArray answer = WhileServing([&] {
    QLocalSocket socket;
    socket.connectToServer(name);
    if (!socket.waitForConnected(5000)) return QByteArray("not connected");
    // The first three lines alone would be a valid message; the fourth must make the server refuse
    // the whole instead of taking the good beginning.
    socket.write("tarvik-open\n1\n" + Path("склад.cfg").toUtf8() + "\nextra\n");
    socket.waitForBytesWritten(5000);
    socket.waitForDisconnected(5000);
    return socket.readAll();
  });
  EXPECT_EQ(answer, "");
  // Something that must not happen cannot be waited for, so events run for 50 ms to give a wrongly
  // accepted file time to open.
  QTest::qWait(50);
  EXPECT_FALSE(Form.Panel && Form.CurrentFile() == Path("склад.cfg"));
  EXPECT_TRUE(Script.Messages.empty());

  // The same path in a proper message now opens, so the refusal was due to the message and not to
  // the file.
  EXPECT_EQ(SecondStart({Path("склад.cfg")}), TInstanceCheck::HandedOver);
  EXPECT_TRUE(WaitFor([&] { return Form.CurrentFile() == Path("склад.cfg"); }));
}

// The program itself, started twice on the offscreen platform with folders of its own.
TEST(FileHandoverProgram, SecondStartHandsItsFileToTheFirstAndEnds) {
  QTemporaryDir runtime, config, files;
  SaveGuard(files.filePath("склад.cfg"), "Склад");
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("QT_QPA_PLATFORM", "offscreen");
  environment.insert("XDG_RUNTIME_DIR", runtime.path());
  environment.insert("XDG_CONFIG_HOME", config.path());
  const auto start = [&](QProcess& process, const QStringList& arguments) {
    process.setProcessEnvironment(environment);
    // The second start is given the bare name склад.cfg, which has a meaning only in this working
    // folder. Relative paths are refused in a message, so the program has to make it absolute
    // before sending.
    process.setWorkingDirectory(files.path());
    process.start(TARVIK_CONFIGURATOR, arguments);
    EXPECT_TRUE(process.waitForStarted());
  };
  QProcess first, second;
  start(first, {"--simulate", "guard", "--sim-scenario", "none"});
  // The socket file shows that the first program is listening; a second one started earlier could
  // miss it.
  ASSERT_TRUE(WaitFor([&] { return QFileInfo::exists(runtime.filePath("Configurator Tarvik.socket")); }, 20000));
  // Only this user may connect.
  EXPECT_EQ(QFileInfo(runtime.filePath("Configurator Tarvik.socket")).permissions() &
                (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
            QFile::Permissions());

  start(second, {"склад.cfg"});
  const bool ended = second.waitForFinished(20000);
  if (!ended) second.kill();
  EXPECT_TRUE(ended) << "the second start waits in an error box";
  EXPECT_EQ(second.exitCode(), 0) << second.readAllStandardError().toStdString();
  // The first window opened it: it is its newest recent file.
  const QString settings = config.filePath("Vestar/Tarvik Configurator.conf");
  // A new QSettings is made on each poll to see what the other process has written since.
  EXPECT_TRUE(WaitFor([&] {
    QSettings stored(settings, QSettings::IniFormat);
    return stored.value("RecentFiles").toString().contains(files.filePath("склад.cfg"));
  }, 20000));
  EXPECT_EQ(first.state(), QProcess::Running);
  first.kill();
  first.waitForFinished();
}

}  // namespace
