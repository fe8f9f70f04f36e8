/*
 * Maps log levels to their tags and severities and renders a record as syslog text. Every level
 * lookup goes through NormalLevel, so no caller can index outside the table. SyslogText picks one
 * of two layouts, which share the priority prefix and the dash for empty fields.
 */
#include "logger/logrecord.h"

#include <cstdio>
#include <iterator>

namespace {

struct TLevelInfo {
  const char* Tag;
  uint8_t Severity;
};

// Indexed by level, so the order of the entries matters.
constexpr TLevelInfo Levels[] = {
    {"EMERG", 0}, {"ALERT", 1}, {"CRIT ", 2}, {"ERROR", 3}, {"WARN ", 4}, {"NOTE ", 5}, {"INFO ", 6}, {"DEBUG", 7},
};
constexpr int OtherLevel = 6;

constexpr const char* Months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// Returns a reference to the argument itself or to a static dash, so nothing is copied.
const std::string& OrDash(const std::string& text) {
  static const std::string dash = "-";
  return text.empty() ? dash : text;
}

// Facility 1 with severity 6 gives 1 * 8 + 6 = 14, written "<14>".
std::string Pri(const TLogRecord& r) { return "<" + std::to_string(r.Facility * 8 + r.Severity) + ">"; }

std::string VersionedText(const TLogRecord& r) {
  const TDateTimeParts t = DecodeDateTime(r.Time);
  char time[32];
  std::snprintf(time, sizeof time, "%04d-%02d-%02dT%02d:%02d:%02d", t.Year, t.Month, t.Day, t.Hour, t.Minute, t.Second);
  return Pri(r) + "1 " + time + " " + OrDash(r.HostName) + " " + OrDash(r.AppName) + " " + OrDash(r.ProcessId) + " " +
         OrDash(r.MessageId) + " " + OrDash(r.StructuredData) + " " + OrDash(r.Message);
}

std::string ClassicText(const TLogRecord& r) {
  const TDateTimeParts t = DecodeDateTime(r.Time);
  char time[32];
  std::snprintf(time, sizeof time, "%s %02d %02d:%02d:%02d", Months[(t.Month - 1) % 12], t.Day, t.Hour, t.Minute,
                t.Second);
  std::string text = Pri(r) + time + " " + OrDash(r.HostName);
  // The process id is written only behind an application name; without a name the brackets and the
  // colon go too.
  if (!r.AppName.empty()) {
    text += " " + r.AppName;
    if (!r.ProcessId.empty()) text += "[" + r.ProcessId + "]";
    text += ":";
  }
  return text + " " + OrDash(r.Message);
}

}  // namespace

int NormalLevel(int level) { return level >= 0 && level < int(std::size(Levels)) ? level : OtherLevel; }

const char* LevelTag(int level) { return Levels[NormalLevel(level)].Tag; }

uint8_t LevelSeverity(int level) { return Levels[NormalLevel(level)].Severity; }

std::string SyslogText(const TLogRecord& record) { return record.Format ? VersionedText(record) : ClassicText(record); }
