// The key reader's byte stream, whole and cut into pieces chosen by the input: both
// give the same key codes, and every code comes from a line of 14 hex digits.
#include <cstdlib>

#include "adapters/keyro.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  TKeyroLineParser whole, pieces;
  const std::vector<TKeyroCode> all = whole.Feed(bytes);
  std::vector<TKeyroCode> cut;
  const size_t piece = size_t(data[0] % 17) + 1;
  for (size_t at = 0; at < bytes.size(); at += piece)
    for (const TKeyroCode& code : pieces.Feed(bytes.substr(at, piece))) cut.push_back(code);
  if (all != cut) std::abort();
  // A line of 14 hex digits takes at least 15 bytes with its end.
  if (all.size() > bytes.size() / 15) std::abort();
  return 0;
}
