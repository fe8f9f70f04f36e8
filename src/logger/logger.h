#pragma once
// A text log with levels 0 (emergency) to 7 (debug): lines go to a daily file
// (the base name, "-YYYY-MM-DD" of the line's date and ".txt") and, when a
// receiver is set, to syslog over UDP. Log may be called from any thread; one
// lock serialises the settings, the file and the socket. The file is closed after
// more than 10 lines, and file and socket are released once CloseDelay ms pass
// without messages, checked by Tick, which the owner calls from a periodic timer.
// Failures to write or send are counted and otherwise swallowed.
#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

#include "logger/logfile.h"
#include "logger/loggersettings.h"
#include "logger/syslogsender.h"
#include "support/datetime.h"

class TDLogger {
public:
  // Raised by every Log call, before any filtering, with the text as given.
  using TLogEvent = std::function<void(TDLogger& logger, const std::string& text, int context, int level)>;

  // File base: the program file + ".log"; application name: the program's file name.
  TDLogger();
  TDLogger(const TDLogger&) = delete;
  TDLogger& operator=(const TDLogger&) = delete;

  // Sets the file base and applies "logger.ini" from the folder of name (the current
  // folder when name has none) when it exists; its FILE line never replaces name.
  void SetFileName(const std::string& name);
  // Sets the file base alone; empty = no file.
  void SetFileBase(const std::string& base);
  // The receiver (empty = no syslog) and its UDP port, 514 unless set; both drop
  // the socket, so the next message connects anew.
  void SetSyslogHost(const std::string& host);
  void SetSyslogPort(uint16_t port);
  void SetSyslogFormat(bool versioned);
  void SetTimeFormat(const std::string& format);
  void SetAppName(const std::string& name);
  void SetHostName(const std::string& name);
  void SetWrapCount(int count);
  // Only 0..7 are taken; false leaves the level as it was.
  bool SetLogLevel(int level);
  void SetCloseDelay(uint32_t ms);
  TLoggerSettings Settings() const;

  // The context reaches OnLog only.
  void Log(int level, const std::string& text, int context = 0) noexcept;
  // The open file's name, or the name today's file would get; empty without a file base.
  std::string CurrentFileName() const;
  // The close timer: releases file and socket when CloseDelay ms passed since the last written message.
  void Tick(uint64_t now);
  // Lines lost to file and socket errors, and exceptions of OnLog.
  uint64_t ErrorCount() const { return Errors; }

  // Assign before logging starts; it is called outside the lock from the logging thread.
  TLogEvent OnLog;

private:
  struct TRepeat {
    std::string Text;
    int Count = 0;
  };
  template <class TChange>
  void Change(TChange change);
  void Replace(const TLoggerSettings& next);
  void RaiseOnLog(int level, const std::string& text, int context) noexcept;
  bool PassRepeats(int level, const std::string& text, TDateTime time);
  void Write(int level, const std::string& text, TDateTime time);
  void SendSyslog(int level, const std::string& text, TDateTime time);
  void WriteFile(int level, const std::string& text, TDateTime time);

  mutable std::mutex Mutex;
  TLoggerSettings S;
  TLogFile File;
  TSyslogSender Syslog;
  std::array<TRepeat, MaxLogLevel + 1> Repeats;
  bool CloseTimerArmed = false;
  uint64_t CloseTimerStart = 0;
  std::atomic<uint64_t> Errors{0};
};

// The application log, created on first use and freed at program end.
TDLogger& AppLogger();
void AppLog(const std::string& text, int level = 6, int context = 0);
void AppLogDebug(const std::string& text);
void AppLogError(const std::string& text);
