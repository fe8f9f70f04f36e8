/*
 * Queues each touched key as a line of text that the host may read in pieces, and keeps what the
 * host writes in a separate buffer.
 */
#include "sim/simkeyreader.h"

#include <algorithm>
#include <cstring>

#include "model/tarvikutils.h"

namespace {

// The newest bytes from the host that are kept.
constexpr size_t ReceivedCapacity = 65536;

}  // namespace

void TSimKeyReader::Touch(const TKeyCode& code) { ToHost += KeyCodeToDigits(code.data()) + "\r\n"; }

void TSimKeyReader::HostWrite(const uint8_t* bytes, size_t count) {
  FromHost.append(reinterpret_cast<const char*>(bytes), count);
  // Drops the oldest bytes: at 65540 the first 4 go.
  if (FromHost.size() > ReceivedCapacity) FromHost.erase(0, FromHost.size() - ReceivedCapacity);
}

size_t TSimKeyReader::HostRead(uint8_t* bytes, size_t count) {
  const size_t n = std::min(count, ToHost.size());
  if (n) std::memcpy(bytes, ToHost.data(), n);
  ToHost.erase(0, n);
  return n;
}
