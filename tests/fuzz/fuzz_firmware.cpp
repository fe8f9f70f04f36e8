// Firmware files of any content: loaded, every page in their range looked up, and
// their texts made.
#include "firmware/fwfile.h"
#include "fuzzfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = FuzzInputFile(".enc", data, size);
  TFirmwareFile file;
  if (file.LoadFromFile(path)) {
    std::vector<uint8_t> page;
    // Pages past a few hundred cannot be in a file of this size limit anyway.
    for (int64_t p = file.FirstPage; p <= file.LastPage && p < file.FirstPage + 600; ++p) file.GetPageData(p, page);
  }
  file.InfoText();
  VersionText(file.SwVersion);
  std::remove(path.c_str());
  return 0;
}
