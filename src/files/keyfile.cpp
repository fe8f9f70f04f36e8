// The guard key file ".keys": a plain Windows-1251 INI with the ГЗ and МОНТЕР keys.
#include "files/configfile.h"
#include "files/configini.h"
#include "files/filestatus.h"
#include "model/tarvikguard.h"
#include "support/cp1251.h"
#include "support/filesys.h"

namespace {

// Selects the keys that go into a key file: the two levels named here, and of those just the keys
// with a code.
bool InKeyFile(const TTarvikKey& key) {
  return (key.Level == gklGz || key.Level == gklMonter) && !key.Digits.empty();
}

TIniFile KeyFileIni(const TTarvikKeyList& keys) {
  TIniFile ini;
  int count = 0;
  for (const auto& key : keys) {
    if (!InKeyFile(*key)) continue;
    // Sections are numbered by the keys written, not by key index, so the numbers run from 1
    // without gaps and the final count is also the last section number.
    const std::string section = "Key" + std::to_string(++count);
    ini.WriteInteger(section, "KeyIndex", key->Index);
    ini.WriteInteger(section, "KeyLevel", key->Level);
    ini.WriteString(section, "Digits", key->Digits);
  }
  ini.WriteInteger(SystemSection, "KeyCount", count);
  return ini;
}

TFileResult WrongPanel(const std::string& path) {
  return {TFileStatus::WrongPanel, path + ": key files hold the keys of a guard panel only"};
}

}  // namespace

bool ReadGuardKeySections(TIniReader& reader, TTarvikKeyList& keys) {
  const TIniFile& ini = reader.Source();
  for (int number : reader.NumberedSections("Key", reader.ReadInt(SystemSection, "KeyCount", 0))) {
    const std::string section = "Key" + std::to_string(number);
    const int level = int(ini.ReadInt64(section, "KeyLevel", 255) & 0xFF);
    const std::optional<int64_t> present = reader.ReadIndex(section, "KeyIndex");
    if (!present || level == 255) continue;
    // The level names the key table; the panel has only four.
    const int slots = GuardKeySlots(level);
    if (slots == 0) return reader.RefuseValue(section, "KeyLevel", level);
    if (*present >= slots) return reader.RefuseValue(section, "KeyIndex", *present);
    std::string digits;
    if (!reader.ReadKeyCode(section, "Digits", digits)) return false;
    TTarvikKey* key = keys.FindByLevel(level, int(*present), true);
    key->ZoneIndex = reader.ReadInt(section, "ZoneIndex", key->ZoneIndex);
    key->Digits = std::move(digits);
    key->AliceCards = ini.ReadString(section, "AliceCards", "");
  }
  return true;
}

TFileResult SaveKeys(TTarvik* panel, const std::string& path) {
  // A null panel also ends here, since the cast of a null pointer is null.
  TTarvikGuard* guard = dynamic_cast<TTarvikGuard*>(panel);
  if (!guard) return WrongPanel(path);
  std::string error;
  if (!SaveFileAtomically(path, Utf8ToCp1251(KeyFileIni(guard->Keys).GetText()), error))
    return {TFileStatus::WriteFailed, error};
  return {};
}

TFileResult LoadKeys(TTarvik* panel, const std::string& path) {
  TTarvikGuard* guard = dynamic_cast<TTarvikGuard*>(panel);
  if (!guard) return WrongPanel(path);
  std::string bytes, error;
  const TFileStatus status = FileStatusOf(ReadFileBounded(path, MaxConfigEntrySize, bytes, error));
  if (status != TFileStatus::Ok) return {status, error};
  TIniFile ini;
  SetIniBytes(ini, bytes);
  TIniReader reader(ini, path);
  ReadGuardKeySections(reader, guard->Keys);
  return reader.Result();
}
