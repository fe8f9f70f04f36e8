// Saving the CAN traffic log of the diagnostics window as a candump log: the live
// traffic of the simulated installation, received and sent frames, held by a pause
// too, read back by can-utils (log2asc and log2long, which parse it as canplayer does)
// and by tarvik-cli decode, frame for frame.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <QAction>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <cinttypes>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "model/tarvikcommands.h"
#include "session/siminstallation.h"
#include "ui/canlog/canlogframe.h"
#include "ui/diagnostics/diag.h"
#include "ui/main/main.h"
#include "ui/scripteddialogs.h"
#include "ui/settingsfolder.h"
#include "ui/waitfor.h"

namespace {

constexpr uint32_t BitRate = 500000;
constexpr int SpeedCode = 5;

struct TRun {
  int Status = -1;
  std::string Out;
};

// A file that cannot be opened reads as an empty string, so a missing output shows up as a wrong
// line count in the test.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Both output streams go to outPath, so a tool's error text ends up in Out and can be shown by a
// failing assertion. Status is the exit code, or -1 when the command did not exit normally, for
// example when a signal ended it.
TRun RunTool(const std::string& command, const std::string& outPath, const std::string& inPath = "/dev/null") {
  const int raw = std::system((command + " <" + inPath + " >" + outPath + " 2>&1").c_str());
  return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, ReadFile(outPath)};
}

// getline gives no extra empty line after a final line feed, so the result can be compared
// directly with the number of frames.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Splits at runs of white space, so the padding the tools use to align their columns does not
// matter in the comparisons.
std::vector<std::string> Words(const std::string& line) {
  std::vector<std::string> words;
  std::istringstream in(line);
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

std::string Hex(unsigned value, const char* format) {
  char text[16];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

// A logged frame as the tools print it.
struct TExpected {
  std::string Time, Id, Direction;
  std::vector<std::string> Bytes;
  std::string Decoded;  // the view's row, tab-separated
};

// Builds from a log item what each reader should print for it. The time is split into seconds and
// microseconds: 1700000000123456 becomes "1700000000.123456". The id has no leading zeros, as in
// log2asc's output, so 0x08510305 becomes "8510305".
TExpected Expect(const TCanLogItem& item) {
  TExpected expected;
  char time[32];
  std::snprintf(time, sizeof time, "%010" PRIu64 ".%06" PRIu64, item.TimeUs / 1000000, item.TimeUs % 1000000);
  expected.Time = time;
  expected.Id = Hex(item.Id, "%X");
  expected.Direction = item.Direction == TCanDirection::Sent ? "Tx" : "Rx";
  for (int i = 0; i < item.Length(); ++i) expected.Bytes.push_back(Hex(item.Bytes()[i], "%02X"));
  for (int column = 0; column < CanLogColumnCount; ++column)
    expected.Decoded += (column ? "\t" : "") + CanLogText(item, column);
  return expected;
}

TEST(CanLogSave, SavedTrafficReadsBackInCanUtilsAndDecode) {
  TSettingsFolder settings;
  TScriptedDialogs script;
  std::string error;
  auto site = TSimulatedInstallation::Create(TPanelVariant::Guard, "", error, BitRate);
  ASSERT_TRUE(site) << error;
  TMainForm form(site->Backend());
  form.ConnectSpeed = SpeedCode;
  form.CreateWindows();
  form.tmrConnectTimer();
  ASSERT_TRUE(WaitFor([&] { return form.Connected && form.Panel; }));
  form.actDevDiag->trigger();
  TDiagForm& diag = *form.FormDiag;
  diag.EnterServiceMode();
  TFrameCANLog& log = *diag.CanLog;
  // Some frames must be shown before the pause, so that the saved file draws on both the shown and
  // the held list.
  ASSERT_TRUE(WaitFor([&] { return log.ShownItems().Count() > 5; }));
  EXPECT_EQ(log.btnCanLogSave->accessibleName(), "Сохранить в файл…");
  EXPECT_EQ(log.btnCanLogSave->defaultAction(), log.actSave);

  // A key pressed while paused: the sent frame and what arrives with it are held.
  log.actPause->trigger();
  diag.pcStates->setCurrentWidget(diag.tsSystem);
  diag.btnKeyPlus->click();
  // The frame turns up in the held list some time after the click, so this search is repeated by
  // WaitFor until the keypad command is found or the wait gives up.
  const auto keySent = [&] {
    for (size_t i = 0; i < log.HeldItems().Count(); ++i)
      if (CanCommand(log.HeldItems()[i].Id) == cmdKeypadButton) return true;
    return false;
  };
  ASSERT_TRUE(WaitFor(keySent));
  ASSERT_TRUE(WaitFor([&] { return log.HeldItems().Count() > 2; }));

  QTemporaryDir folder;
  const std::string path = (folder.path() + "/can.log").toStdString();
  script.FileAnswers = {QString::fromStdString(path)};
  log.btnCanLogSave->click();
  ASSERT_EQ(script.FileRequests.size(), 1u);
  EXPECT_EQ(script.FileRequests[0].DefaultSuffix, "log");
  // The expected frames are taken right after the save, still paused and with no wait in between,
  // so the lists match what was written. Shown items come before held ones, as in the file.
  std::vector<TExpected> frames;
  for (const TCanLogItemList* list : {&log.ShownItems(), &log.HeldItems()})
    for (size_t i = 0; i < list->Count(); ++i) frames.push_back(Expect((*list)[i]));
  ASSERT_EQ(script.Messages.size(), 1u);
  EXPECT_EQ(script.Messages[0].Kind, TMessageKind::Information) << script.Messages[0].Text.toStdString();
  ASSERT_EQ(Lines(ReadFile(path)).size(), frames.size());
  // rfind with position 0 tests for a prefix: the keypad command stands in the upper digits of the
  // id, and the digits after it may vary.
  const auto key = std::find_if(frames.begin(), frames.end(), [](const TExpected& f) { return f.Id.rfind("186C", 0) == 0; });
  ASSERT_NE(key, frames.end());
  EXPECT_EQ(key->Direction, "Tx") << "the key press is a frame the program sent";
  EXPECT_TRUE(std::any_of(frames.begin(), frames.end(), [](const TExpected& f) { return f.Direction == "Rx"; }));

  // log2asc: "   0.000000 1  8510305x        Rx   d 2 03 05" after three header lines.
  const TRun asc = RunTool("log2asc -I " + path + " can0", path + ".asc");
  ASSERT_EQ(asc.Status, 0) << "can-utils' log2asc is needed (scripts/deps.sh): " << asc.Out;
  const std::vector<std::string> ascLines = Lines(asc.Out);
  ASSERT_EQ(ascLines.size(), frames.size() + 3) << asc.Out;
  for (size_t i = 0; i < frames.size(); ++i) {
    // The "1" is the channel log2asc gives to can0, the first interface named on its command line,
    // and the "x" after the id marks an extended 29-bit identifier.
    std::vector<std::string> expected = {"1", frames[i].Id + "x", frames[i].Direction, "d",
                                         std::to_string(frames[i].Bytes.size())};
    expected.insert(expected.end(), frames[i].Bytes.begin(), frames[i].Bytes.end());
    // Three header lines come first, so frame i stands on line i + 3.
    std::vector<std::string> words = Words(ascLines[i + 3]);
    ASSERT_FALSE(words.empty());
    words.erase(words.begin());  // the time since the first frame
    EXPECT_EQ(words, expected) << ascLines[i + 3];
  }

  // log2long: "(1700000000.123456)  can0  08510305   [2]  03 05   '..'".
  const TRun longForm = RunTool("log2long", path + ".long", path);
  // This tool reads the log from its standard input, which is why the path was passed to RunTool
  // as the input file and not in the command.
  ASSERT_EQ(longForm.Status, 0) << longForm.Out;
  const std::vector<std::string> longLines = Lines(longForm.Out);
  ASSERT_EQ(longLines.size(), frames.size());
  for (size_t i = 0; i < frames.size(); ++i) {
    // The id was stored without leading zeros, so it is parsed and padded again to eight digits:
    // "8510305" becomes "08510305".
    std::vector<std::string> expected = {"(" + frames[i].Time + ")", "can0", Hex(std::stoul(frames[i].Id, nullptr, 16), "%08X"),
                                         "[" + std::to_string(frames[i].Bytes.size()) + "]"};
    expected.insert(expected.end(), frames[i].Bytes.begin(), frames[i].Bytes.end());
    std::vector<std::string> words = Words(longLines[i]);
    // Cuts off the trailing text column, which is not compared. Taking the smaller size keeps a
    // line that is too short from being filled up with empty words.
    words.resize(std::min(words.size(), expected.size()));
    EXPECT_EQ(words, expected) << longLines[i];
  }

  const TRun decoded = RunTool(std::string(TARVIK_CLI) + " decode " + path + " --variant guard", path + ".txt");
  EXPECT_EQ(decoded.Status, 0) << decoded.Out;
  const std::vector<std::string> decodedLines = Lines(decoded.Out);
  ASSERT_EQ(decodedLines.size(), frames.size());
  // The decoder must print the same column texts as the log view, joined by tabs, with the
  // absolute time in front.
  for (size_t i = 0; i < frames.size(); ++i) EXPECT_EQ(decodedLines[i], frames[i].Time + "\t" + frames[i].Decoded);
  diag.close();
}

}  // namespace
