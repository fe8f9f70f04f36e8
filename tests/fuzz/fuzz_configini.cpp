// The INI content of configuration files, any bytes: loads or reports a bad value,
// and what was loaded can still be encoded for a write.
#include "files/configini.h"
#include "model/tarvikfire.h"
#include "model/tarvikguard.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TIniFile ini;
  SetIniBytes(ini, std::string(reinterpret_cast<const char*>(data), size));
  TTarvikGuard guard;
  guard.NewConfiguration();
  TIniReader guardReader(ini, "fuzz.cfg");
  ReadGuardConfig(guardReader, guard);
  guard.EncodeForWrite();
  TTarvikFire fire;
  fire.NewConfiguration();
  TIniReader fireReader(ini, "fuzz.cfg");
  ReadFireConfig(fireReader, fire);
  fire.EncodeForWrite();
  return 0;
}
