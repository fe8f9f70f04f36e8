/*
 * Turns raw INI bytes into text and carries the object details, module masks and key codes between
 * a panel object and its INI. The object details and the module masks each have a write and a read
 * function that share SystemSection and the same keys, so a key renamed on one side has to be
 * renamed on the other. Keys are only cleared or written here.
 */
#include <string>

#include "files/configini.h"
#include "model/tarvik.h"
#include "support/cp1251.h"
#include "support/datetime.h"

namespace {

std::string ModuleKey(size_t type) { return "Module" + std::to_string(type); }

constexpr char Utf8Bom[] = "\xEF\xBB\xBF";

}  // namespace

void SetIniBytes(TIniFile& ini, const std::string& bytes) {
  const size_t bom = bytes.compare(0, 3, Utf8Bom) == 0 ? 3 : 0;
  ini.SetText(Cp1251ToUtf8(bytes.substr(bom)));
}

void WriteObjectDetails(TIniFile& ini, const TTarvik& panel) {
  ini.WriteString(SystemSection, "ObjectName", panel.ObjectName);
  ini.WriteString(SystemSection, "ObjectAddress", panel.ObjectAddress);
  ini.WriteString(SystemSection, "CreationDate", DateTimeToText(panel.CreationDate));
}

void ReadObjectDetails(const TIniReader& reader, TTarvik& panel) {
  reader.ReadText(SystemSection, "ObjectName", panel.ObjectName);
  reader.ReadText(SystemSection, "ObjectAddress", panel.ObjectAddress);
  const std::string date = reader.Source().ReadString(SystemSection, "CreationDate", "");
  TDateTime value = 0;
  // A date that cannot be parsed leaves the panel's CreationDate as it was.
  if (TryTextToDateTime(date, value)) panel.CreationDate = value;
}

void WriteModuleMasks(TIniFile& ini, const TTarvik& panel) {
  for (size_t type = 0; type < panel.ModuleMasks.size(); ++type)
    ini.WriteInteger(SystemSection, ModuleKey(type), panel.ModuleMasks[type]);
}

void ReadModuleMasks(const TIniReader& reader, TTarvik& panel) {
  for (size_t type = 0; type < panel.ModuleMasks.size(); ++type)
    reader.ReadLow32(SystemSection, ModuleKey(type), panel.ModuleMasks[type]);
}

void ClearKeyCodes(TTarvikKeyList& keys, bool unassign) {
  for (const auto& key : keys) {
    key->Digits.clear();
    if (unassign) key->Level = 0;
  }
}

// Sections are numbered without gaps by the keys written, not by KeyIndex: if key 0 and key 2 have
// codes and key 1 has none, key 2 goes to section Key2. The returned count is therefore also the
// number of the last section.
int WriteKeySections(TIniFile& ini, const TTarvikKeyList& keys, bool withAliceCards) {
  int count = 0;
  for (const auto& key : keys) {
    if (key->Digits.empty()) continue;
    const std::string section = "Key" + std::to_string(++count);
    ini.WriteInteger(section, "KeyIndex", key->Index);
    ini.WriteInteger(section, "KeyLevel", key->Level);
    ini.WriteInteger(section, "ZoneIndex", key->ZoneIndex);
    ini.WriteString(section, "Digits", key->Digits);
    if (withAliceCards) ini.WriteString(section, "AliceCards", key->AliceCards);
  }
  return count;
}
