/*
 * Turns ini lines into changes of a TLoggerSettings through a table that pairs each accepted name
 * with a small function. ApplyLoggerIni parses the text, looks up every name and hands the entry
 * both the raw value and its numeric reading. Settings whose names don't occur in the text keep
 * what the caller put there.
 */
#include "logger/loggersettings.h"

#include <strings.h>

#include <algorithm>
#include <climits>
#include <iterator>
#include <optional>

#include "support/inifile.h"

namespace {

// The lines stand without a section; they are read as one unnamed section
// placed before anything the file itself holds.
const std::string LinesSection = "";
const std::string Utf8Bom = "\xEF\xBB\xBF";

struct TSettingKey {
  const char* Name;
  void (*Apply)(const std::string& value, std::optional<int64_t> number, TLoggerSettings& s);
};

// Text entries copy the value even when it is empty; number entries do nothing when the value has
// no numeric reading.
const TSettingKey Keys[] = {
    {"FILE", [](const std::string& v, std::optional<int64_t>, TLoggerSettings& s) { s.FileBase = v; }},
    {"FORMAT", [](const std::string& v, std::optional<int64_t>, TLoggerSettings& s) { s.TimeFormat = v; }},
    {"SYSLOG", [](const std::string& v, std::optional<int64_t>, TLoggerSettings& s) { s.SyslogHost = v; }},
    {"APPNAME", [](const std::string& v, std::optional<int64_t>, TLoggerSettings& s) { s.AppName = v; }},
    {"HOSTNAME", [](const std::string& v, std::optional<int64_t>, TLoggerSettings& s) { s.HostName = v; }},
    {"WRAPCOUNT",
     [](const std::string&, std::optional<int64_t> n, TLoggerSettings& s) {
       // Clamped before narrowing, so 5000000000 becomes INT_MAX instead of wrapping to an
       // unrelated count.
       if (n) s.WrapCount = static_cast<int>(std::clamp<int64_t>(*n, INT_MIN, INT_MAX));
     }},
    {"LOGLEVEL",
     [](const std::string&, std::optional<int64_t> n, TLoggerSettings& s) {
       // An out-of-range level is dropped, not clamped: 9 leaves the earlier level in force.
       if (n && *n >= 0 && *n <= MaxLogLevel) s.LogLevel = static_cast<int>(*n);
     }},
};

const TSettingKey* FindKey(const std::string& name) {
  const auto found = std::find_if(std::begin(Keys), std::end(Keys),
                                  [&](const TSettingKey& key) { return strcasecmp(key.Name, name.c_str()) == 0; });
  return found == std::end(Keys) ? nullptr : found;
}

}  // namespace

void ApplyLoggerIni(const std::string& text, TLoggerSettings& settings) {
  const bool bom = text.compare(0, Utf8Bom.size(), Utf8Bom) == 0;
  TIniFile ini;
  // A byte order mark is cut off first, as it would otherwise end up between the added header and
  // the first name.
  ini.SetText("[" + LinesSection + "]\n" + text.substr(bom ? Utf8Bom.size() : 0));
  for (const std::string& section : ini.SectionNames())
    for (const auto& [name, value] : ini.SectionValues(section))
      if (const TSettingKey* key = FindKey(name)) key->Apply(value, ini.ReadNumber(section, name), settings);
}
