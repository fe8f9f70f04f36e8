// The INI content of a guard configuration archive ("tarvik.ini").
#include "files/configini.h"
#include "files/configsections.h"
#include "model/tarvikguard.h"
#include "model/tarvikguardlayout.h"

namespace {

// Pairs an archive key with the panel byte it belongs to. Saving and loading both walk one table
// of these, so the two directions cannot disagree about a key.
struct TSystemByte {
  const char* Key;
  uint8_t TTarvikGuard::*Field;
};

// A row added here is both written and read with no further code. The order of rows is the order
// in which the values are written.
constexpr TSystemByte GuardSystemBytes[] = {
    {"TypePCN", &TTarvikGuard::TypePCN},
    {"TimeCorrection", &TTarvikGuard::TimeCorrection},
    {"AliceLine", &TTarvikGuard::AliceLine},
    {"AliceCard", &TTarvikGuard::AliceCard},
};

constexpr TFieldKey<TTarvikGuardZone> ZoneFields[] = {
    {.Key = "AckTime", .Byte = &TTarvikGuardZone::AckTime},
    {.Key = "AckButtonIndex", .Byte = &TTarvikGuardZone::AckButtonIndex},
    {.Key = "BypassWireIndex", .Byte = &TTarvikGuardZone::BypassWireIndex},
};
constexpr TSectionSchema<TTarvikGuardZone> ZoneSchema{"Zone", "ZoneIndex", GuardZoneCount, ZoneFields};

constexpr TFieldKey<TTarvikGuardSiren> SirenFields[] = {
    {.Key = "SirenType", .Byte = &TTarvikGuardSiren::SirenType},
    {.Key = "DelayTime", .Byte = &TTarvikGuardSiren::DelayTime},
    {.Key = "WorkTime", .Byte = &TTarvikGuardSiren::WorkTime},
    {.Key = "TroublesMask", .Byte = &TTarvikGuardSiren::TroublesMask},
    {.Key = "WiresMask", .Set = &TTarvikGuardSiren::WiresMask},
};
constexpr TSectionSchema<TTarvikGuardSiren> SirenSchema{"Siren", "SirenIndex", GuardSirenCount, SirenFields};

// The field lists are shared with the fire archive; only the element counts are the guard panel's
// own.
constexpr TSectionSchema<TTarvikWire> WireSchema{"Wire", "WireIndex", GuardWireCount, WireFields};
constexpr TSectionSchema<TTarvikRelay> RelaySchema{"Relay", "RelayIndex", GuardRelayCount, RelayFields};


// With no usable count the result is 0, not an error.
int Count(const TIniReader& reader, const char* key) { return reader.ReadInt(SystemSection, key, 0); }

}  // namespace

// Builds the whole archive in memory and touches no file itself. Each WriteSections call returns
// the count that is stored afterwards under the matching key, the same key ReadGuardConfig looks
// up.
TIniFile GuardConfigIni(TTarvikGuard& panel) {
  TIniFile ini;
  WriteObjectDetails(ini, panel);
  // The member access binds tighter than the pointer-to-member operator, so this reads
  // panel.*(field.Field).
  for (const TSystemByte& field : GuardSystemBytes) ini.WriteInteger(SystemSection, field.Key, panel.*field.Field);
  WriteModuleMasks(ini, panel);
  // The counts follow the sections they count, at the end of System.
  const int wires = WriteSections(ini, WireSchema, panel.Wires);
  const int zones = WriteSections(ini, ZoneSchema, panel.Zones);
  const int relays = WriteSections(ini, RelaySchema, panel.Relays);
  const int sirens = WriteSections(ini, SirenSchema, panel.Sirens);
  const int keys = WriteKeySections(ini, panel.Keys, true);
  ini.WriteInteger(SystemSection, "WireCount", wires);
  ini.WriteInteger(SystemSection, "ZoneCount", zones);
  ini.WriteInteger(SystemSection, "RelayCount", relays);
  ini.WriteInteger(SystemSection, "SirenCount", sirens);
  ini.WriteInteger(SystemSection, "KeyCount", keys);
  return ini;
}

// Loads directly into the panel, so values read before a refusal stay in it when this returns
// false.
bool ReadGuardConfig(TIniReader& reader, TTarvikGuard& panel) {
  ReadObjectDetails(reader, panel);
  // These bytes are masked, not range-checked: 300 is stored as 44, and a missing key keeps the
  // panel's current value.
  for (const TSystemByte& field : GuardSystemBytes) reader.ReadLow8(SystemSection, field.Key, panel.*field.Field);
  ReadModuleMasks(reader, panel);
  const bool read = ReadSections(reader, WireSchema, panel.Wires, Count(reader, "WireCount")) &&
                    ReadSections(reader, ZoneSchema, panel.Zones, Count(reader, "ZoneCount")) &&
                    ReadSections(reader, RelaySchema, panel.Relays, Count(reader, "RelayCount")) &&
                    ReadSections(reader, SirenSchema, panel.Sirens, Count(reader, "SirenCount"));
  // Leaving here keeps the existing key codes, since clearing them comes after every other element
  // has been read.
  if (!read) return false;
  // A guard key's level is its slot, kept.
  ClearKeyCodes(panel.Keys, false);
  // Unlike the lists above, the keys are read without a count being passed in.
  return ReadGuardKeySections(reader, panel.Keys);
}

// Gives an empty text when the panel is not a guard panel.
std::string GuardConfigText(TTarvik& panel) {
  TTarvikGuard* guard = dynamic_cast<TTarvikGuard*>(&panel);
  return guard ? GuardConfigIni(*guard).GetText() : std::string();
}
