// Any INI bytes inside a well-formed configuration archive, so that every mutation
// gets past libzip's CRC-32 and size checks into the INI parser: the archive is
// written around the bytes by the program's own archive writer, then loaded by the
// loader of each variant under both entry names.
#include "files/configarchive.h"
#include "files/configfile.h"
#include "model/tarvikfire.h"
#include "model/tarvikguard.h"
#include "fuzzfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string path = FuzzInputPath(".cfg");
  // The first byte picks the entry (even the guard one, odd the fire one), the rest is
  // its content.
  const bool guardEntry = data[0] % 2 == 0;
  const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  if (!WriteSingleEntryArchive(path, guardEntry ? "tarvik.ini" : "tarvikf.ini", bytes).Ok()) std::abort();
  TTarvikGuard guard;
  guard.NewConfiguration();
  const TFileResult guardLoad = LoadGuardConfig(&guard, path);
  TTarvikFire fire;
  fire.NewConfiguration();
  const TFileResult fireLoad = LoadFireConfig(&fire, path);
  // The entry of one variant is never taken by the other.
  if ((guardEntry && fireLoad.Status != TFileStatus::WrongEntry) ||
      (!guardEntry && guardLoad.Status != TFileStatus::WrongEntry))
    std::abort();
  guard.EncodeForWrite();
  fire.EncodeForWrite();
  std::remove(path.c_str());
  return 0;
}
