// The INI content of a fire configuration archive ("tarvikf.ini").
#include "files/configini.h"
#include "files/configsections.h"
#include "model/tarvikfire.h"
#include "model/tarvikfirelayout.h"

namespace {

// The keys are the names stored in the archive, so renaming one here leaves the values of existing
// files unread. Each entry points at one member: Byte for a byte field, Set for a wire set.
constexpr TFieldKey<TTarvikFireZone> ZoneFields[] = {
    {.Key = "ZoneType", .Byte = &TTarvikFireZone::ZoneType},
    {.Key = "OffMode", .Byte = &TTarvikFireZone::OffMode},
    {.Key = "DelayTime", .Byte = &TTarvikFireZone::DelayTime},
    {.Key = "WorkTime", .Byte = &TTarvikFireZone::WorkTime},
    {.Key = "TroublesMask", .Byte = &TTarvikFireZone::TroublesMask},
    {.Key = "WiresMask", .Set = &TTarvikFireZone::WiresMask},
};
constexpr TSectionSchema<TTarvikFireZone> ZoneSchema{"Zone", "ZoneIndex", FireZoneCount, ZoneFields};

constexpr TFieldKey<TTarvikFireIntSiren> IntSirenFields[] = {
    {.Key = "SirenType", .Byte = &TTarvikFireIntSiren::SirenType},
    {.Key = "OffMode", .Byte = &TTarvikFireIntSiren::OffMode},
    {.Key = "WorkMode", .Byte = &TTarvikFireIntSiren::WorkMode},
    {.Key = "WorkTime", .Byte = &TTarvikFireIntSiren::WorkTime},
    {.Key = "WiresMask", .Set = &TTarvikFireIntSiren::WiresMask},
    {.Key = "TroublesMask", .Byte = &TTarvikFireIntSiren::TroublesMask},
};
constexpr TSectionSchema<TTarvikFireIntSiren> IntSirenSchema{"IntSiren", "SirenIndex", FireIntSirenCount,
                                                             IntSirenFields};

constexpr TFieldKey<TTarvikFireExtSiren> ExtSirenFields[] = {
    {.Key = "SirenType", .Byte = &TTarvikFireExtSiren::SirenType},
    {.Key = "DelayTime", .Byte = &TTarvikFireExtSiren::DelayTime},
    {.Key = "ZoneIndex", .Byte = &TTarvikFireExtSiren::ZoneIndex},
};
constexpr TSectionSchema<TTarvikFireExtSiren> ExtSirenSchema{"ExtSiren", "SirenIndex", FireExtSirenCount,
                                                             ExtSirenFields};

// WireFields and RelayFields are also used by the guard archive's schemas, so a change to them
// alters both file formats.
constexpr TSectionSchema<TTarvikWire> WireSchema{"Wire", "WireIndex", FireWireCount, WireFields};
constexpr TSectionSchema<TTarvikRelay> RelaySchema{"Relay", "RelayIndex", FireRelayCount, RelayFields};
// These sections share the field list and the index key with Relay and differ in prefix and
// element count. The reader groups sections by the whole text before the first digit, so
// "RelayQd5" never turns up among the "Relay" sections.
constexpr TSectionSchema<TTarvikRelay> QdRelaySchema{"RelayQd", "RelayIndex", FireQdRelayCount, RelayFields};


// Fire keys live in one table: found or created by index, the level comes from the file.
bool ReadFireKeys(TIniReader& reader, TTarvikKeyList& keys) {
  const TIniFile& ini = reader.Source();
  // KeyCount is an upper limit on section numbers: with KeyCount 3 and sections Key1, Key3 and
  // Key4 present, 1 and 3 are read. A missing KeyCount reads no keys.
  for (int number : reader.NumberedSections("Key", reader.ReadInt(SystemSection, "KeyCount", 0))) {
    const std::string section = "Key" + std::to_string(number);
    // The level is cut to its low 8 bits before the test, so 511 and -1 skip the section just as a
    // missing level does.
    const uint8_t level = uint8_t(ini.ReadInt64(section, "KeyLevel", 255) & 0xFF);
    if (level == 255) continue;
    std::optional<int> index;
    // An index at FireKeyCount or above stops the whole load, while a missing or negative one only
    // skips this section.
    if (!reader.ReadElementIndex(section, "KeyIndex", FireKeyCount, index)) return false;
    if (!index) continue;
    std::string digits;
    // The code is checked before Find is called, so a refused one adds no key to the table.
    if (!reader.ReadKeyCode(section, "Digits", digits)) return false;
    TTarvikKey* key = keys.Find(*index, true);
    key->Digits = std::move(digits);
    // A key without a code is unassigned, whatever level the file gives it.
    key->Level = key->Digits.empty() ? 0 : level;
    // Without a usable ZoneIndex the key keeps the one it has. If two sections name the same
    // KeyIndex, the higher-numbered one is read last and its code and level win.
    key->ZoneIndex = reader.ReadInt(section, "ZoneIndex", key->ZoneIndex);
    key->AliceCards.clear();
  }
  return true;
}

// A count that is missing, not a number or too wide for an int is taken as 0.
int Count(const TIniReader& reader, const char* key) { return reader.ReadInt(SystemSection, key, 0); }

}  // namespace

TIniFile FireConfigIni(TTarvikFire& panel) {
  TIniFile ini;
  WriteObjectDetails(ini, panel);
  ini.WriteInteger(SystemSection, "VerificationTime", panel.VerificationTime);
  ini.WriteInteger(SystemSection, "BpsLinkCheck", panel.BpsLinkCheck ? 1 : 0);
  ini.WriteInteger(SystemSection, "BpsSerial", panel.BpsSerial);
  WriteModuleMasks(ini, panel);
  const int wires = WriteSections(ini, WireSchema, panel.Wires);
  const int zones = WriteSections(ini, ZoneSchema, panel.Zones);
  const int relays = WriteSections(ini, RelaySchema, panel.Relays);
  const int intSirens = WriteSections(ini, IntSirenSchema, panel.IntSirens);
  const int extSirens = WriteSections(ini, ExtSirenSchema, panel.ExtSirens);
  // The QD relay sections continue the numbering of the external sirens.
  const int qdRelays = WriteSections(ini, QdRelaySchema, panel.QdRelays, extSirens + 1);
  const int keys = WriteKeySections(ini, panel.Keys, false);
  ini.WriteInteger(SystemSection, "WireCount", wires);
  ini.WriteInteger(SystemSection, "ZoneCount", zones);
  ini.WriteInteger(SystemSection, "RelayCount", relays);
  ini.WriteInteger(SystemSection, "IntSirenCount", intSirens);
  ini.WriteInteger(SystemSection, "ExtSirenCount", extSirens);
  // This is the number of the last section, not how many QD relays there are. With 4 external
  // sirens and 2 QD relays the sections are RelayQd5 and RelayQd6 and the count is 6; a count of 2
  // would leave both above the limit when numbers are selected.
  ini.WriteInteger(SystemSection, "RelayQdCount", extSirens + qdRelays);
  ini.WriteInteger(SystemSection, "KeyCount", keys);
  return ini;
}

// Values go straight into the panel as they are read, so after a false return it holds a mix of
// loaded and earlier values. The reader's Result tells which value was refused.
bool ReadFireConfig(TIniReader& reader, TTarvikFire& panel) {
  ReadObjectDetails(reader, panel);
  reader.ReadLow8(SystemSection, "VerificationTime", panel.VerificationTime);
  // The monitoring unit's settings came to the file later; older files keep the current ones.
  reader.ReadFlag(SystemSection, "BpsLinkCheck", panel.BpsLinkCheck);
  reader.ReadLow32(SystemSection, "BpsSerial", panel.BpsSerial);
  ReadModuleMasks(reader, panel);
  // The chain stops at the first list that fails, and the keys are then left untouched because
  // they are cleared only further down.
  const bool read = ReadSections(reader, WireSchema, panel.Wires, Count(reader, "WireCount")) &&
                    ReadSections(reader, ZoneSchema, panel.Zones, Count(reader, "ZoneCount")) &&
                    ReadSections(reader, RelaySchema, panel.Relays, Count(reader, "RelayCount")) &&
                    ReadSections(reader, IntSirenSchema, panel.IntSirens, Count(reader, "IntSirenCount")) &&
                    ReadSections(reader, ExtSirenSchema, panel.ExtSirens, Count(reader, "ExtSirenCount")) &&
                    ReadSections(reader, QdRelaySchema, panel.QdRelays, Count(reader, "RelayQdCount"));
  if (!read) return false;
  // ReadFireKeys touches only the keys the file names, so the table is cleared first; otherwise a
  // key absent from the file would keep its old code.
  ClearKeyCodes(panel.Keys, true);
  return ReadFireKeys(reader, panel.Keys);
}

// The pointer form of dynamic_cast gives null for a panel of another variant, and the result is
// then an empty text.
std::string FireConfigText(TTarvik& panel) {
  TTarvikFire* fire = dynamic_cast<TTarvikFire*>(&panel);
  return fire ? FireConfigIni(*fire).GetText() : std::string();
}
