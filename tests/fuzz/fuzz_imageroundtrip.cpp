// Image -> configuration -> image: any memory image decoded into a panel object of
// the variant the first byte picks, encoded as a write would leave it, saved as a
// .cfg archive and loaded into a fresh object; that one encodes to the same image.
#include <algorithm>

#include "roundtrip.h"
#include "fuzzfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  auto panel = FreshPanel(data[0] % 2 == 0);
  panel->Image.fill(0);
  std::copy_n(data + 1, std::min<size_t>(size - 1, ImageSize), panel->Image.begin());
  panel->DecodeImage();
  panel->EncodeForWrite();
  const TImage encoded = panel->Image;
  auto loaded = SavedAndLoaded(*panel, FuzzInputPath(".cfg"));
  loaded->EncodeForWrite();
  if (loaded->Image != encoded) std::abort();
  std::remove(FuzzInputPath(".cfg").c_str());
  return 0;
}
