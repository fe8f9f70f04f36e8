#pragma once
// Log levels and the syslog message built from one log line.
#include <cstdint>
#include <string>

#include "support/datetime.h"

// Levels are the syslog severities 0 (emergency) to 7 (debug); any other level
// is treated as 6 (information).
int NormalLevel(int level);
// Five characters: "EMERG", "ALERT", "CRIT ", "ERROR", "WARN ", "NOTE ", "INFO ", "DEBUG".
const char* LevelTag(int level);
uint8_t LevelSeverity(int level);

// One syslog message being built; empty texts are written as "-" where the layout has a field.
struct TLogRecord {
  // Set: the versioned layout ("<PRI>1 YYYY-MM-DDTHH:MM:SS host app pid msgid - text");
  // clear: the classic one ("<PRI>Mmm DD HH:MM:SS host app[pid]: text").
  bool Format = false;
  uint8_t Facility = 0;
  uint8_t Severity = 0;
  TDateTime Time = 0;
  std::string HostName;
  std::string StructuredData;
  std::string AppName;
  std::string ProcessId;
  std::string MessageId;
  std::string Message;
};

// The datagram text of a record in the layout its Format flag selects.
std::string SyslogText(const TLogRecord& record);
