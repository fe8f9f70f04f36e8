// Configuration archives of any content: the loaders report, never crash.
#include "files/configfile.h"
#include "model/tarvikfire.h"
#include "model/tarvikguard.h"
#include "fuzzfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = FuzzInputFile(".cfg", data, size);
  TTarvikGuard guard;
  guard.NewConfiguration();
  LoadGuardConfig(&guard, path);
  TTarvikFire fire;
  fire.NewConfiguration();
  LoadFireConfig(&fire, path);
  std::remove(path.c_str());
  return 0;
}
