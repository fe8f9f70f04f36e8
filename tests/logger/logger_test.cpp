/*
 * Each test logs through a TDLogger and then reads back the dated text files it leaves in the
 * temporary folder, so what counts is the finished lines and the file they landed in. Time stands
 * still unless a test moves it: the wall clock decides the date in the file name and the line's
 * time stamp, the tick counter decides when an idle file is closed. Whether a file is still open
 * can't be asked directly, so several tests move the clock past midnight and look at which day's
 * file is used next.
 */
#include "logger/logger.h"

#include <gmock/gmock.h>

#include <filesystem>
#include <stdexcept>
#include <utility>

#include "logger/logrecord.h"
#include "loggertest.h"

namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// The day is appended to the whole base name, so conf.log keeps its own extension in the middle.
// Day1 is the date the fixture's SetUp puts on the clock.
const char* const Day1File = "conf.log-2026-12-20.txt";
const char* const Day2File = "conf.log-2026-12-21.txt";

class TDLoggerTest : public LoggerTest {
protected:
  // The base SetUp has to run first: it creates the folder Path() points into and fixes the clock.
  // SetFileName also reads a logger.ini beside the log, so the level is set after it.
  void SetUp() override {
    LoggerTest::SetUp();
    Logger.SetFileName(Path("conf.log"));
    Logger.SetLogLevel(7);
  }
  TDLogger Logger;
};

TEST_F(TDLoggerTest, WritesTimeTagAndTrimmedTextToTheDailyFile) {
  EXPECT_EQ(Logger.CurrentFileName(), Path(Day1File));
  // The blanks and the line end at both ends of the message go away, and the logger adds exactly
  // one CR LF of its own.
  Logger.Log(6, " \t Ошибка обмена с устройством. \r\n");
  EXPECT_EQ(Read(Day1File), "2026-12-20 14:03:05.123 INFO  Ошибка обмена с устройством.\r\n");
  EXPECT_EQ(Logger.CurrentFileName(), Path(Day1File));
  EXPECT_EQ(Logger.ErrorCount(), 0u);

  Logger.SetTimeFormat("HH:NN:SS.ZZZ");
  Logger.Log(7, "PC -> Фенра: Пинг");
  EXPECT_EQ(Lines(Day1File).back(), "14:03:05.123 DEBUG PC -> Фенра: Пинг");
}

TEST_F(TDLoggerTest, TagsEachLevelAndTreatsOtherLevelsAsInformation) {
  for (int level = 0; level <= 7; ++level) Logger.Log(level, "m");
  // -1 is below every log level, so it passes the filter and gets the INFO tag, while 8 is above
  // the highest level that can be set, 7, and is dropped.
  Logger.Log(-1, "other");
  Logger.Log(8, "never: above every accepted log level");
  EXPECT_THAT(Lines(Day1File), ElementsAre("2026-12-20 14:03:05.123 EMERG m", "2026-12-20 14:03:05.123 ALERT m",
                                           "2026-12-20 14:03:05.123 CRIT  m", "2026-12-20 14:03:05.123 ERROR m",
                                           "2026-12-20 14:03:05.123 WARN  m", "2026-12-20 14:03:05.123 NOTE  m",
                                           "2026-12-20 14:03:05.123 INFO  m", "2026-12-20 14:03:05.123 DEBUG m",
                                           "2026-12-20 14:03:05.123 INFO  other"));
}

TEST_F(TDLoggerTest, WritesOnlyLevelsUpToTheLogLevel) {
  // Levels count downwards in importance: log level 3 lets 0 to 3 through, which is four lines,
  // the last of them "ERROR level 3".
  for (int logLevel : {0, 3, 7}) {
    SCOPED_TRACE(logLevel);
    TDLogger logger;
    logger.SetFileName(Path("level" + std::to_string(logLevel) + ".log"));
    ASSERT_TRUE(logger.SetLogLevel(logLevel));
    for (int level = 0; level <= 7; ++level) logger.Log(level, "level " + std::to_string(level));
    const auto lines = Lines("level" + std::to_string(logLevel) + ".log-2026-12-20.txt");
    ASSERT_EQ(lines.size(), size_t(logLevel + 1));
    EXPECT_EQ(lines.back(),
              "2026-12-20 14:03:05.123 " + std::string(LevelTag(logLevel)) + " level " + std::to_string(logLevel));
  }
  // A refused value must leave the earlier 7 in place.
  EXPECT_FALSE(Logger.SetLogLevel(8));
  EXPECT_FALSE(Logger.SetLogLevel(-1));
  EXPECT_EQ(Logger.Settings().LogLevel, 7);
}

// The first message of a run is written, its repeats are only counted. With threshold 50, A A A B
// gives A, then B brings out "A (x2)" before itself. With threshold 3 the fourth A makes the third
// repeat, so "A (x3)" appears at once and the fifth A is written in full again. In the mixed case
// "INFO  B" comes before "DEBUG A (x2)", because a new text at level 6 doesn't end the run at
// level 7. A threshold of 0 turns the counting off.
TEST_F(TDLoggerTest, SumsUpRepeatedMessages) {
  struct TCase {
    int WrapCount;
    std::vector<std::pair<int, std::string>> Messages;
    std::vector<std::string> Written;
  } cases[] = {
      {50, {{7, "A"}, {7, "A"}, {7, "A"}, {7, "B"}}, {"DEBUG A", "DEBUG A (x2)", "DEBUG B"}},
      // a run that reaches the threshold is summed up at once
      {3, {{7, "A"}, {7, "A"}, {7, "A"}, {7, "A"}, {7, "A"}}, {"DEBUG A", "DEBUG A (x3)", "DEBUG A"}},
      // a single repeat is dropped and leaves no count behind for the next run
      {50, {{7, "A"}, {7, "A"}, {7, "B"}, {7, "B"}, {7, "C"}}, {"DEBUG A", "DEBUG B", "DEBUG C"}},
      // each level keeps its own last text; surrounding blanks do not make a text new
      {50,
       {{7, "A"}, {6, "A"}, {7, " A "}, {7, "A"}, {6, "B"}, {7, "B"}},
       {"DEBUG A", "INFO  A", "INFO  B", "DEBUG A (x2)", "DEBUG B"}},
      {0, {{7, "A"}, {7, "A"}, {7, "B"}}, {"DEBUG A", "DEBUG A", "DEBUG B"}},
  };
  int run = 0;
  for (const TCase& c : cases) {
    SCOPED_TRACE(run);
    // A fresh logger and a file of its own keep one case's counts and lines out of the next.
    const std::string base = "run" + std::to_string(run++) + ".log";
    TDLogger logger;
    logger.SetFileName(Path(base));
    logger.SetLogLevel(7);
    logger.SetWrapCount(c.WrapCount);
    logger.SetTimeFormat("");
    for (const auto& [level, text] : c.Messages) logger.Log(level, text);
    std::vector<std::string> expected;
    // An empty time format removes the time but not the blank after it, so each expected line
    // starts with one.
    for (const std::string& line : c.Written) expected.push_back(" " + line);
    EXPECT_THAT(Lines(base + "-2026-12-20.txt"), ElementsAreArray(expected));
  }
}

// A line after midnight shows which file was still open: the day-before one, or a new one.
TEST_F(TDLoggerTest, ClosesTheFileAfterMoreThanTenLines) {
  // Both runs leave 11 lines in the first file: 10 and the late one, or 11 with the late one
  // elsewhere. Only the existence of the second file tells them apart.
  for (int before : {10, 11}) {
    SCOPED_TRACE(before);
    std::error_code ignored;
    // Without this the second run would append to the first run's file and its line count would be
    // wrong.
    std::filesystem::remove(Path(Day1File), ignored);
    std::filesystem::remove(Path(Day2File), ignored);
    SetTime(2026, 12, 20, 23, 59, 59, 999);
    TDLogger logger;
    logger.SetFileName(Path("conf.log"));
    for (int i = 0; i < before; ++i) logger.Log(0, "line " + std::to_string(i));
    SetTime(2026, 12, 21);
    logger.Log(0, "after midnight");
    EXPECT_EQ(Lines(Day1File).size(), size_t(before + (before <= 10 ? 1 : 0)));
    EXPECT_EQ(std::filesystem::exists(Path(Day2File)), before > 10);
  }
}

TEST_F(TDLoggerTest, CloseTimerReleasesTheFileOnceTheDelayHasPassed) {
  // The default delay is 200 ticks and the message is written at 5000, so a tick at 5199 leaves
  // the file open and one at 5200 closes it.
  for (uint64_t idle : {199u, 200u}) {
    SCOPED_TRACE(idle);
    std::error_code ignored;
    std::filesystem::remove(Path(Day2File), ignored);
    SetTime(2026, 12, 20, 23, 59, 59);
    TickNow = 5000;
    TDLogger logger;
    logger.SetFileName(Path("conf.log"));
    logger.Log(0, "before midnight");
    SetTime(2026, 12, 21);
    logger.Tick(5000 + idle);
    const bool closed = idle >= 200;
    // While a file is open its name is reported even after the date has changed; once closed, the
    // name for the current day is.
    EXPECT_EQ(logger.CurrentFileName(), Path(closed ? Day2File : Day1File));
    logger.Log(0, "after midnight");
    EXPECT_EQ(std::filesystem::exists(Path(Day2File)), closed);
  }
}

// With a delay of 50 the last write at 1040 puts the closing at 1090. Counting from "first" would
// close the file by 1050, and counting from the repeat at 1070 would keep it open until 1120, so
// ticks at 1089 and 1090 rule out both.
TEST_F(TDLoggerTest, CloseTimerCountsFromTheLastWrittenMessage) {
  Logger.SetCloseDelay(50);
  Logger.Log(7, "first");
  TickNow = 1040;
  Logger.Log(7, "second");
  TickNow = 1070;
  Logger.Log(7, "second");  // a held-back repeat does not restart the timer
  SetTime(2026, 12, 21);
  Logger.Tick(1089);
  EXPECT_EQ(Logger.CurrentFileName(), Path(Day1File));
  Logger.Tick(1090);
  EXPECT_EQ(Logger.CurrentFileName(), Path(Day2File));
}

// The old file is still open when the name changes, and no tick or date change helps to close it.
TEST_F(TDLoggerTest, ANewFileBaseTakesEffectAtOnce) {
  Logger.Log(7, "old");
  Logger.SetFileName(Path("canusb.log"));
  Logger.SetLogLevel(7);
  Logger.Log(7, "new");
  EXPECT_EQ(Lines(Day1File).size(), 1u);
  EXPECT_EQ(Lines("canusb.log-2026-12-20.txt").size(), 1u);
}

// The empty folder also shows that the name given in SetUp created no file by itself. Having no
// file base is a setting, so it isn't counted as an error.
TEST_F(TDLoggerTest, WithoutAFileBaseNothingIsWritten) {
  Logger.SetFileBase("");
  Logger.Log(0, "lost");
  EXPECT_TRUE(FolderEntries().empty());
  EXPECT_EQ(Logger.CurrentFileName(), "");
  EXPECT_EQ(Logger.ErrorCount(), 0u);
}

TEST_F(TDLoggerTest, LinesThatCannotBeWrittenAreCountedAndLost) {
  // The logger doesn't create the missing folder. The two texts differ so that the second is a
  // write of its own and not a held-back repeat.
  Logger.SetFileName(Path("missing/conf.log"));
  Logger.Log(0, "one");
  Logger.Log(0, "two");
  EXPECT_EQ(Logger.ErrorCount(), 2u);
  EXPECT_TRUE(FolderEntries().empty());
}

// The handler gets the text untrimmed and also for level 7, which log level 0 then drops. An
// exception from it stays inside Log: it adds one to the error count and the line is still
// written.
TEST_F(TDLoggerTest, OnLogSeesEveryCallBeforeFiltering) {
  Logger.SetLogLevel(0);
  std::vector<std::string> seen;
  Logger.OnLog = [&](TDLogger& logger, const std::string& text, int context, int level) {
    EXPECT_EQ(&logger, &Logger);
    seen.push_back(std::to_string(level) + "/" + std::to_string(context) + "/" + text);
    if (text == "throw") throw std::runtime_error("handler failed");
  };
  Logger.Log(7, " raw ", 42);
  Logger.Log(0, "throw");
  EXPECT_THAT(seen, ElementsAre("7/42/ raw ", "0/0/throw"));
  EXPECT_THAT(Lines(Day1File), ElementsAre("2026-12-20 14:03:05.123 EMERG throw"));
  EXPECT_EQ(Logger.ErrorCount(), 1u);
}

TEST_F(TDLoggerTest, ApplicationLogShortcutsUseTheirLevels) {
  TDLogger& app = AppLogger();
  EXPECT_EQ(&app, &AppLogger());
  app.SetFileName(Path("app.log"));
  app.SetLogLevel(7);
  app.SetTimeFormat("");
  AppLog("info");
  AppLog("warning", 4, 9);
  AppLogDebug("debug");
  AppLogError("error");
  // The application logger is one shared object that outlives this test, so it is left without a
  // file and at level 0 for whatever runs next.
  app.SetFileBase("");
  app.SetLogLevel(0);
  EXPECT_THAT(Lines("app.log-2026-12-20.txt"),
              ElementsAre(" INFO  info", " WARN  warning", " DEBUG debug", " ERROR error"));
}

}  // namespace
