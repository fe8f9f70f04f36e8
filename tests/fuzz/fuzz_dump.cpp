// Memory dumps of any content and size: decoded, their event log parsed, re-encoded.
#include "model/tarvikfire.h"
#include "model/tarvikguard.h"
#include "fuzzfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = FuzzInputFile(".bin", data, size);
  TTarvikGuard guard;
  guard.NewConfiguration();
  guard.LoadDump(path);
  guard.EncodeForWrite();
  TTarvikFire fire;
  fire.NewConfiguration();
  fire.LoadDump(path);
  fire.EncodeForWrite();
  std::remove(path.c_str());
  return 0;
}
