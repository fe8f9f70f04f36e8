// Image -> configuration -> image: any memory image decoded into a panel object of
// the variant the first byte picks and encoded as a write would leave it, saved as a
// .cfg archive and loaded into a fresh object, which holds the same configuration
// text. The image that one encodes decodes and encodes to itself again.
#include <algorithm>

#include "roundtrip.h"
#include "fuzzfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const bool guard = data[0] % 2 == 0;
  auto panel = FreshPanel(guard);
  panel->Image.fill(0);
  std::copy_n(data + 1, std::min<size_t>(size - 1, ImageSize), panel->Image.begin());
  panel->DecodeImage();
  panel->EncodeForWrite();
  auto loaded = SavedAndLoaded(*panel, FuzzInputPath(".cfg"));
  std::remove(FuzzInputPath(".cfg").c_str());
  // The archive holds what it holds of the configuration, and no more: the Alice
  // cards of a key without a code are not kept, and a fire key of level 255 (an
  // erased slot) is written under the level that marks a section to skip.
  for (const auto& key : panel->Keys)
    if (!guard && key->Level == 255) {
      key->Level = 0;
      key->Digits.clear();
    }
  if (ConfigText(*loaded) != ConfigText(*panel)) std::abort();
  loaded->EncodeForWrite();
  auto again = FreshPanel(guard);
  again->Image = loaded->Image;
  again->DecodeImage();
  again->EncodeForWrite();
  if (again->Image != loaded->Image) std::abort();
  return 0;
}
