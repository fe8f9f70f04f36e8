// logger.ini texts of any content: the settings stay in their ranges, and the time
// format they name formats any moment.
#include <cstdlib>

#include "logger/loggersettings.h"
#include "logger/logtime.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TLoggerSettings settings;
  ApplyLoggerIni(std::string(reinterpret_cast<const char*>(data), size), settings);
  if (settings.LogLevel < 0 || settings.LogLevel > MaxLogLevel) std::abort();
  FormatLogTime(settings.TimeFormat, 45000.5);
  return 0;
}
