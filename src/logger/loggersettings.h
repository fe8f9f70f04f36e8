#pragma once
// The settings of a logger and the "logger.ini" lines that change them.
#include <cstdint>
#include <string>

struct TLoggerSettings {
  // Base of the daily file name; empty = no file.
  std::string FileBase;
  std::string TimeFormat = "YYYY-MM-DD HH:NN:SS.ZZZ";
  // Syslog receiver; empty = no syslog.
  std::string SyslogHost;
  uint16_t SyslogPort = 514;
  // Selects the versioned syslog layout instead of the classic one.
  bool SyslogFormat = false;
  std::string AppName;
  // Filled with the local host name on the first send when empty.
  std::string HostName;
  // Repeat suppression threshold; 0 = off.
  int WrapCount = 50;
  // Highest level written, 0..7.
  int LogLevel = 0;
  // Idle milliseconds after which the file and the socket are released.
  uint32_t CloseDelay = 200;
};

constexpr int MaxLogLevel = 7;

// Applies NAME=VALUE lines (names in any case, unknown ones ignored): FILE, FORMAT,
// SYSLOG, APPNAME, HOSTNAME, WRAPCOUNT (only a number) and LOGLEVEL (only 0..7).
void ApplyLoggerIni(const std::string& text, TLoggerSettings& settings);
