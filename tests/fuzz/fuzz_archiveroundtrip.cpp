// Configuration archive -> save -> load: any INI text the loader takes (the first byte
// picks the variant) is saved as a .cfg archive and loaded into a fresh object, which
// holds the same configuration text.
#include "files/configini.h"
#include "roundtrip.h"
#include "fuzzfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const bool guard = data[0] % 2 == 0;
  auto panel = FreshPanel(guard);
  TIniFile ini;
  SetIniBytes(ini, std::string(reinterpret_cast<const char*>(data) + 1, size - 1));
  TIniReader reader(ini, "fuzz.cfg");
  const bool read = guard ? ReadGuardConfig(reader, static_cast<TTarvikGuard&>(*panel))
                          : ReadFireConfig(reader, static_cast<TTarvikFire&>(*panel));
  if (!read) return 0;
  auto loaded = SavedAndLoaded(*panel, FuzzInputPath(".cfg"));
  if (ConfigText(*loaded) != ConfigText(*panel)) std::abort();
  std::remove(FuzzInputPath(".cfg").c_str());
  return 0;
}
