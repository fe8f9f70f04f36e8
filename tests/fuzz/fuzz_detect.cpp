// Frames seen before any panel object exists: the variant detector takes any
// identifier, length and data, and names a variant only for a status frame.
#include <cstring>

#include "model/tarvik.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 5) return 0;
  uint32_t id = 0;
  std::memcpy(&id, data, 4);
  const int length = int(int8_t(data[4]));  // negative and overlong lengths too
  const size_t available = size - 5;
  // The data pointer never promises more than the input holds.
  const TPanelVariant variant = DetectVariant(id, data + 5, std::min<int>(length, int(available)));
  if (variant != TPanelVariant::None && variant != TPanelVariant::Guard && variant != TPanelVariant::Fire) std::abort();
  if (variant != TPanelVariant::None && id != 0) std::abort();
  return 0;
}
