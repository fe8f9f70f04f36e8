/*
 * Checks how the text of logger.ini turns into logger settings. The first tests hand strings
 * straight to ApplyLoggerIni, which changes the settings it is given in place; the others go
 * through SetFileName, which looks for the file in the log's own folder.
 */
#include "logger/loggersettings.h"

#include "logger/logger.h"
#include "loggertest.h"

namespace {

TEST(LoggerIni, AppliesKnownLinesAndIgnoresBadValues) {
  struct TCase {
    const char* Text;
    int LogLevel;
    int WrapCount;
  } cases[] = {
      {"LOGLEVEL=9", 3, 50},
      {"loglevel=7", 7, 50},
      {"LogLevel=-1\r\nWRAPCOUNT=abc", 3, 50},
      {"LOGLEVEL=high\nwrapcount=0", 3, 0},
      {"WRAPCOUNT=-5\nUNKNOWN=1\nno equals sign", 3, -5},
      {"\xEF\xBB\xBFLOGLEVEL = 5 ", 5, 50},
      {"; comment\n[logger]\nLOGLEVEL=4\nWRAPCOUNT=$10", 4, 16},
  };
  // The level starts at 3 and not at its default 0, so a refused value that reset it would show. 9
  // and -1 are out of range and leave 3, while a wrap count of -5 is taken as it is. $10 is read
  // as hexadecimal, giving 16.
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Text);
    TLoggerSettings s;
    s.LogLevel = 3;
    ApplyLoggerIni(c.Text, s);
    EXPECT_EQ(s.LogLevel, c.LogLevel);
    EXPECT_EQ(s.WrapCount, c.WrapCount);
  }
}

TEST(LoggerIni, SetsTheTextSettings) {
  TLoggerSettings s;
  ApplyLoggerIni("FILE=/var/log/other.log\nFORMAT=HH:NN\nsyslog=10.0.0.5\nAppName=conf\nHOSTNAME=pc1\n", s);
  EXPECT_EQ(s.FileBase, "/var/log/other.log");
  EXPECT_EQ(s.TimeFormat, "HH:NN");
  EXPECT_EQ(s.SyslogHost, "10.0.0.5");
  EXPECT_EQ(s.AppName, "conf");
  EXPECT_EQ(s.HostName, "pc1");
  // The port and the close delay aren't named in the text and keep their defaults.
  EXPECT_EQ(s.SyslogPort, 514);
  EXPECT_EQ(s.CloseDelay, 200u);
}

using LoggerIniFile = LoggerTest;

TEST_F(LoggerIniFile, IsReadFromTheFolderOfTheLogFileWhoseNameWins) {
  // The file must exist before SetFileName, which reads it. FILE= gives way to the name passed in,
  // and the other lines apply, so the time shrinks to "14:03".
  WriteText("logger.ini", "FILE=/elsewhere/other.log\r\nLOGLEVEL=6\r\nWRAPCOUNT=2\r\nFORMAT=hh:nn\r\n");
  TDLogger logger;
  logger.SetFileName(Path("conf.log"));
  const TLoggerSettings s = logger.Settings();
  EXPECT_EQ(s.FileBase, Path("conf.log"));
  EXPECT_EQ(s.LogLevel, 6);
  EXPECT_EQ(s.WrapCount, 2);
  logger.Log(6, "read");
  EXPECT_EQ(Read("conf.log-2026-12-20.txt"), "14:03 INFO  read\r\n");
}

TEST_F(LoggerIniFile, MissingFileKeepsTheDefaults) {
  TDLogger logger;
  logger.SetFileName(Path("conf.log"));
  const TLoggerSettings s = logger.Settings();
  const TLoggerSettings defaults;
  EXPECT_EQ(s.FileBase, Path("conf.log"));
  EXPECT_EQ(s.TimeFormat, defaults.TimeFormat);
  EXPECT_EQ(s.LogLevel, 0);
  EXPECT_EQ(s.WrapCount, 50);
  EXPECT_EQ(s.SyslogHost, "");
  EXPECT_EQ(s.HostName, "");
  EXPECT_FALSE(s.AppName.empty());
}

}  // namespace
