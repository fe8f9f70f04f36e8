#include "sim/simkeyreader.h"

#include <algorithm>
#include <cstring>

#include "model/tarvikutils.h"

void TSimKeyReader::Touch(const TKeyCode& code) { ToHost += KeyCodeToDigits(code.data()) + "\r\n"; }

void TSimKeyReader::HostWrite(const uint8_t* bytes, size_t count) {
  FromHost.append(reinterpret_cast<const char*>(bytes), count);
}

size_t TSimKeyReader::HostRead(uint8_t* bytes, size_t count) {
  const size_t n = std::min(count, ToHost.size());
  std::memcpy(bytes, ToHost.data(), n);
  ToHost.erase(0, n);
  return n;
}
