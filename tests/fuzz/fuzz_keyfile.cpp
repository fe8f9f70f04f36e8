// Key files of any content: loaded into a guard panel object (the fire one refuses
// them), saved again and loaded back to the same keys.
#include "files/configfile.h"
#include "model/tarvikfire.h"
#include "model/tarvikguard.h"
#include "fuzzfile.h"

namespace {

std::string KeysText(TTarvik& panel, const std::string& path) {
  if (!SaveKeys(&panel, path).Ok()) std::abort();
  FILE* file = std::fopen(path.c_str(), "rb");
  std::string text;
  for (int c; file && (c = std::fgetc(file)) != EOF;) text += char(c);
  if (file) std::fclose(file);
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = FuzzInputFile(".keys", data, size);
  TTarvikGuard guard;
  guard.NewConfiguration();
  const bool loaded = LoadKeys(&guard, path).Ok();
  // Refused before it is read, the fire object is never changed: one serves every input.
  static TTarvikFire fire;
  if (LoadKeys(&fire, path).Status != TFileStatus::WrongPanel) std::abort();
  if (loaded) {
    const std::string saved = KeysText(guard, path);
    TTarvikGuard again;
    again.NewConfiguration();
    if (!LoadKeys(&again, path).Ok() || KeysText(again, path) != saved) std::abort();
  }
  guard.EncodeForWrite();
  std::remove(path.c_str());
  return 0;
}
