// Time formats of any text applied to moments from the input, including ones far
// outside the calendar.
#include <cstring>

#include "logger/logtime.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < sizeof(double)) return 0;
  double moment = 0;
  std::memcpy(&moment, data, sizeof moment);
  const std::string format(reinterpret_cast<const char*>(data) + sizeof moment, size - sizeof moment);
  FormatLogTime(format, moment);
  FormatLogTime(format, 46000.25);
  return 0;
}
