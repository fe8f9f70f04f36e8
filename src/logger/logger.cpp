/*
 * Passes each log message to a callback, a syslog receiver and a daily text file. Log runs the
 * callback first, then under Mutex drops messages above the set level, holds back repeats and
 * hands the rest to Write. PassRepeats, Write, SendSyslog, WriteFile and Replace rely on their
 * caller holding that lock. File and socket open on first use, close on an error or a change of
 * target, and are closed by Tick once nothing has been written for CloseDelay milliseconds.
 * Failures while logging are counted in Errors and do not reach the caller.
 */
#include "logger/logger.h"

#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>

#include "logger/logrecord.h"
#include "logger/logtime.h"
#include "support/filesys.h"
#include "support/ticks.h"

namespace {

constexpr size_t MaxIniBytes = 64 * 1024;
// A file that took more lines than this is closed; the next line reopens it.
constexpr int MaxFileLines = 10;
constexpr uint8_t SyslogFacility = 16;
const char* const IniName = "logger.ini";

std::string ProgramPath() {
  char path[PATH_MAX];
  const ssize_t size = readlink("/proc/self/exe", path, sizeof path - 1);
  return size > 0 ? std::string(path, static_cast<size_t>(size)) : std::string(program_invocation_name);
}

std::string BaseName(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The folder of a path with its trailing separator; empty for a bare name.
std::string FolderOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Without the cast, a signed char would make the bytes of non-ASCII UTF-8 text negative, and Trim
// would cut letters off the ends.
bool IsBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }

std::string Trim(const std::string& text) {
  size_t begin = 0, end = text.size();
  while (begin < end && IsBlank(text[begin])) ++begin;
  while (end > begin && IsBlank(text[end - 1])) --end;
  return text.substr(begin, end - begin);
}

// A base of app.log gives app.log-YYYY-MM-DD.txt, with the date of the given time.
std::string DailyFileName(const std::string& base, TDateTime time) {
  const TDateTimeParts p = DecodeDateTime(time);
  char date[32];
  std::snprintf(date, sizeof date, "-%04d-%02d-%02d", p.Year, p.Month, p.Day);
  return base + date + ".txt";
}

}  // namespace

TDLogger::TDLogger() {
  const std::string program = ProgramPath();
  S.FileBase = program + ".log";
  S.AppName = BaseName(program);
}

template <class TChange>
void TDLogger::Change(TChange change) {
  std::lock_guard lock(Mutex);
  // The change is made on a copy, so an exception in it leaves S as it was, and Replace can
  // compare old with new.
  TLoggerSettings next = S;
  change(next);
  Replace(next);
}

// Takes new settings; a new file base closes the file, a new receiver the socket.
void TDLogger::Replace(const TLoggerSettings& next) {
  if (next.FileBase != S.FileBase) File.Close();
  if (next.SyslogHost != S.SyslogHost || next.SyslogPort != S.SyslogPort) Syslog.Close();
  S = next;
}

void TDLogger::SetFileName(const std::string& name) {
  std::string text, error;
  // The settings file is read before the lock is taken, so a slow disk does not hold up logging
  // from other threads.
  const bool found = ReadFileBounded(FolderOf(name) + IniName, MaxIniBytes, text, error) == TReadStatus::Ok;
  Change([&](TLoggerSettings& s) {
    if (found) ApplyLoggerIni(text, s);
    // Set after the settings file is applied, so the given name wins over a file base from it.
    s.FileBase = name;
  });
}

void TDLogger::SetFileBase(const std::string& base) {
  Change([&](TLoggerSettings& s) { s.FileBase = base; });
}

void TDLogger::SetSyslogHost(const std::string& host) {
  std::lock_guard lock(Mutex);
  S.SyslogHost = host;
  Syslog.Close();
}

void TDLogger::SetSyslogPort(uint16_t port) {
  std::lock_guard lock(Mutex);
  S.SyslogPort = port;
  Syslog.Close();
}

void TDLogger::SetSyslogFormat(bool versioned) {
  Change([&](TLoggerSettings& s) { s.SyslogFormat = versioned; });
}

void TDLogger::SetTimeFormat(const std::string& format) {
  Change([&](TLoggerSettings& s) { s.TimeFormat = format; });
}

void TDLogger::SetAppName(const std::string& name) {
  Change([&](TLoggerSettings& s) { s.AppName = name; });
}

void TDLogger::SetHostName(const std::string& name) {
  Change([&](TLoggerSettings& s) { s.HostName = name; });
}

void TDLogger::SetWrapCount(int count) {
  Change([&](TLoggerSettings& s) { s.WrapCount = count; });
}

bool TDLogger::SetLogLevel(int level) {
  if (level < 0 || level > MaxLogLevel) return false;
  Change([&](TLoggerSettings& s) { s.LogLevel = level; });
  return true;
}

void TDLogger::SetCloseDelay(uint32_t ms) {
  Change([&](TLoggerSettings& s) { s.CloseDelay = ms; });
}

TLoggerSettings TDLogger::Settings() const {
  std::lock_guard lock(Mutex);
  return S;
}

void TDLogger::Log(int level, const std::string& text, int context) noexcept {
  // Runs outside the lock and before the level check: the callback gets messages of every level,
  // untrimmed, and may change settings without waiting for a lock held here.
  RaiseOnLog(level, text, context);
  try {
    std::lock_guard lock(Mutex);
    if (level > S.LogLevel) return;
    const int normal = NormalLevel(level);
    const std::string message = Trim(text);
    const TDateTime now = Now();
    if (!PassRepeats(normal, message, now)) return;
    Write(normal, message, now);
    // Only a message that passed restarts the idle time; held-back repeats have returned earlier.
    CloseTimerStart = Tick64();
    CloseTimerArmed = true;
  } catch (...) {
    ++Errors;
  }
}

void TDLogger::RaiseOnLog(int level, const std::string& text, int context) noexcept {
  if (!OnLog) return;
  try {
    OnLog(*this, text, context, level);
  } catch (...) {
    ++Errors;
  }
}

// Holds back repeats of the level's last text; the run is summed up in one line
// ("text (xN)") when another text comes or the run reaches WrapCount.
bool TDLogger::PassRepeats(int level, const std::string& text, TDateTime time) {
  if (S.WrapCount <= 0) return true;
  TRepeat& repeat = Repeats[level];
  // With WrapCount 10, take the text A three times and then B: the first A is written, the next
  // two only raise Count to 2, and B brings out "A (x2)" ahead of itself, stamped with B's time.
  if (text == repeat.Text && ++repeat.Count < S.WrapCount) return false;
  if (repeat.Count > 1) Write(level, repeat.Text + " (x" + std::to_string(repeat.Count) + ")", time);
  repeat.Count = 0;
  repeat.Text = text;
  return true;
}

void TDLogger::Write(int level, const std::string& text, TDateTime time) {
  if (!S.SyslogHost.empty()) SendSyslog(level, text, time);
  if (!S.FileBase.empty()) WriteFile(level, text, time);
}

void TDLogger::SendSyslog(int level, const std::string& text, TDateTime time) {
  if (!Syslog.IsOpen()) {
    if (!Syslog.Open(S.SyslogHost, S.SyslogPort)) {
      ++Errors;
      return;
    }
    if (S.HostName.empty()) S.HostName = LocalHostName();
  }
  TLogRecord record;
  record.Format = S.SyslogFormat;
  record.Facility = SyslogFacility;
  record.Severity = LevelSeverity(level);
  record.Time = time;
  record.HostName = S.HostName;
  record.AppName = S.AppName;
  record.Message = text;
  if (Syslog.Send(SyslogText(record))) return;
  // The failed message is not sent again; closing makes the next one open the socket anew.
  Syslog.Close();
  ++Errors;
}

void TDLogger::WriteFile(int level, const std::string& text, TDateTime time) {
  // The date in the name is that of the line that opens the file; later lines go to the same file
  // until it is closed, even past midnight.
  if (!File.IsOpen() && !File.Open(DailyFileName(S.FileBase, time))) {
    ++Errors;
    return;
  }
  const bool written = File.Append(FormatLogTime(S.TimeFormat, time) + " " + LevelTag(level) + " " + text + "\r\n");
  if (!written) ++Errors;
  // The eleventh line closes the file, so the line after it picks the name by its own date.
  if (!written || File.Lines() > MaxFileLines) File.Close();
}

std::string TDLogger::CurrentFileName() const {
  std::lock_guard lock(Mutex);
  if (File.IsOpen()) return File.Name();
  return S.FileBase.empty() ? std::string() : DailyFileName(S.FileBase, Today());
}

void TDLogger::Tick(uint64_t now) {
  std::lock_guard lock(Mutex);
  if (!CloseTimerArmed || ElapsedMs(CloseTimerStart, now) < S.CloseDelay) return;
  File.Close();
  Syslog.Close();
  CloseTimerArmed = false;
}

TDLogger& AppLogger() {
  // Built on the first call; C++ runs this initialisation once even when several threads arrive
  // together.
  static TDLogger logger;
  return logger;
}

void AppLog(const std::string& text, int level, int context) { AppLogger().Log(level, text, context); }

void AppLogDebug(const std::string& text) { AppLog(text, 7); }

void AppLogError(const std::string& text) { AppLog(text, 3); }
