// The default content of a simulated panel: a small installation of its variant.
#include "model/tarvikfire.h"
#include "model/tarvikguard.h"
#include "model/tarvikutils.h"
#include "sim/panelsim.h"

namespace {

constexpr uint16_t GuardUid = 0x3A7C;
constexpr uint16_t FireUid = 0x51E2;
// The МАСТЕР codes a new configuration of each variant starts with, so a panel
// written with a fresh configuration keeps answering to the same key.
const char* const GuardMasterKey = "0593";
const char* const FireMasterKey = "0862";
constexpr int DefaultEvents = 40;
constexpr uint64_t EventSeed = 20240305;
constexpr uint8_t Minutes = 0x80;  // time byte: bit 7 = minutes
constexpr uint8_t ArmedState = 10;  // "ОХР"

// The tables fill these structs by position, so reordering the fields would silently shift the
// values.
struct TGuardWireRow {
  int Index;
  uint8_t Type, Zone, DelayIn, DelayOut;
};
// Wires 0 to 3 belong to zone 0, 4 to 6 to zone 1 and 7 to zone 2. LoadDefaults arms wires 0 to 3
// by number, so its loop has to follow any change to zone 0 here.
constexpr TGuardWireRow GuardWires[] = {
    {0, 1, 0, 30, 30}, {1, 1, 0, 0, 0}, {2, 1, 0, 0, 0}, {3, 1, 0, 0, 0},
    {4, 1, 1, 15, 15}, {5, 1, 1, 0, 0}, {6, 2, 1, 0, 0}, {7, 3, 2, 0, 0},
};

// For guard keys Index counts within a level, for fire keys it is the place in the whole key list.
// BuildFire does not use Zone.
struct TKeyRow {
  int Level, Index;
  const char* Digits;
  int Zone;
};
constexpr TKeyRow GuardKeys[] = {
    {gklMonter, 0, "0000172A4C3E01", 0}, {gklGz, 0, "000019C3D75B01", 0}, {gklHoz, 0, "00001B4F2E7A01", 0},
    {gklHoz, 1, "00001B4F31C801", 1},    {gklHoz, 2, "00001B5006D401", 2},
};

// Fire keys: Level is the access level 1..3.
constexpr TKeyRow FireKeys[] = {{1, 0, "000019C3D75B01", 0}, {2, 1, "0000172A4C3E01", 0}};

// There is no address here: AddModules gives each module address 1.
struct TModuleRow {
  uint8_t Type, CanErrors;
  uint16_t StateFlags, Extra;
  uint8_t Version;
  uint32_t Serial;
};
// QF-1: battery discharged (flags bits 2..3 = 1), 11.6 V on the battery, 13.6 V out.
constexpr uint16_t PowerSupplyExtra = 136 << 8 | 52;
// Version 112 stands for 1.12. In the type 9 row, 0x0004 puts the value 1 into bits 2 and 3, the
// discharged battery that PowerSupplyTrouble also reports.
constexpr TModuleRow GuardModules[] = {
    {0, 0, 0, 0, 112, 100231}, {1, 2, 0, 0, 105, 100877}, {2, 0, 0, 0, 103, 101402}, {3, 1, 0, 0, 101, 101955},
    {4, 0, 0, 0, 104, 102310}, {5, 0, 0, 0, 102, 102748}, {9, 3, 0x0004, PowerSupplyExtra, 109, 103116},
};
constexpr TModuleRow FireModules[] = {
    {0, 0, 0, 0, 112, 200417}, {1, 1, 0, 0, 106, 200933}, {2, 0, 0, 0, 103, 201254}, {3, 0, 0, 0, 101, 201678},
    {4, 0, 0, 0, 104, 202091}, {5, 2, 0, 0, 102, 202466}, {6, 0, 0, 0, 100, 202815}, {7, 0, 0, 0, 100, 203142},
    {8, 0, 0x0080, 0, 103, 203570}, {9, 3, 0x0004, PowerSupplyExtra, 109, 203988},
};

// Type 9 at address 1 exists in both module tables, so one trouble serves both variants.
const TSimTrouble PowerSupplyTrouble = {9, 1, 2, "Разряд АКБ"};

// Both ends are included, and wires already in the set stay there.
void SetWires(TWireSet& set, int first, int last) {
  for (int wire = first; wire <= last; ++wire) BitSet(set.data(), wire);
}

void BuildGuard(TTarvikGuard& guard) {
  guard.NewConfiguration();
  for (const TGuardWireRow& row : GuardWires) {
    TTarvikWire* wire = guard.Wires.Find(row.Index, true);
    wire->WireType = row.Type;
    wire->SetWireReaction(1);
    wire->ZoneIndex = row.Zone;
    wire->DelayIn = row.DelayIn;
    wire->DelayOut = row.DelayOut;
  }
  // DefaultMasterKey reads the same constant, so the key it reports is the one configured here.
  guard.Keys.FindByLevel(gklMaster, 0, true)->Digits = GuardMasterKey;
  for (const TKeyRow& row : GuardKeys) {
    TTarvikKey* key = guard.Keys.FindByLevel(row.Level, row.Index, true);
    key->Digits = row.Digits;
    key->ZoneIndex = row.Zone;
  }
  TTarvikRelay* alarm = guard.Relays.Find(0, true);
  alarm->RelayType = 1;
  alarm->OffMode = 1;
  // Gives 0x82, that is two minutes; without the flag bit the 2 would not count as minutes.
  alarm->WorkTime = Minutes | 2;
  SetWires(alarm->WiresMask, 0, 7);
  TTarvikRelay* trouble = guard.Relays.Find(1, true);
  trouble->RelayType = 2;
  trouble->OffMode = 3;
  trouble->TroublesMask = 0x61;
  SetWires(trouble->WiresMask, 0, 7);
  guard.Sirens.Find(0, true)->SirenType = 0x1F;
  guard.Sirens.Find(0, true)->WorkTime = Minutes | 3;
  guard.Sirens.Find(1, true)->SirenType = 0x04;
  guard.Sirens.Find(1, true)->WorkTime = Minutes | 1;
  // The same seven types as in GuardModules; a type added to one belongs in the other too.
  for (int type : {0, 1, 2, 3, 4, 5, 9}) guard.ModuleMasks[size_t(type)] = 1;
}

void BuildFire(TTarvikFire& fire) {
  fire.NewConfiguration();
  for (int index = 0; index < 8; ++index) {
    TTarvikWire* wire = fire.Wires.Find(index, true);
    // Each group of four has two wires of type 1, then two of type 2: 0, 1, 4 and 5 against 2, 3,
    // 6 and 7. Verification is on for 2 and 6 only.
    wire->WireType = index % 4 < 2 ? 1 : 2;
    wire->Verification = index % 4 == 2;
    wire->SetWireReaction(1);
  }
  // MasterKey looks for the first fire key of level 3 or above. The keys from FireKeys have levels
  // 1 and 2, so the search passes them and ends at this one.
  fire.Keys.Find(15, true)->Digits = FireMasterKey;
  fire.Keys.Find(15, true)->Level = 3;
  for (const TKeyRow& row : FireKeys) {
    TTarvikKey* key = fire.Keys.Find(row.Index, true);
    key->Level = uint8_t(row.Level);
    key->Digits = row.Digits;
  }
  for (int index = 0; index < 2; ++index) {
    TTarvikFireZone* zone = fire.Zones.Find(index, true);
    zone->ZoneType = 1;
    zone->OffMode = 1;
    zone->DelayTime = uint8_t(10 * index);
    zone->WorkTime = Minutes | 5;
    // Zone 0 takes wires 0 to 3 and zone 1 wires 4 to 7, so each wire is in exactly one zone.
    SetWires(zone->WiresMask, 4 * index, 4 * index + 3);
    TTarvikFireExtSiren* siren = fire.ExtSirens.Find(index, true);
    siren->SirenType = 1;
    siren->ZoneIndex = uint8_t(index);
  }
  TTarvikRelay* relay = fire.Relays.Find(0, true);
  relay->RelayType = 1;
  relay->WorkTime = Minutes | 2;
  SetWires(relay->WiresMask, 0, 7);
  TTarvikFireIntSiren* siren = fire.IntSirens.Find(0, true);
  siren->SirenType = 1;
  siren->WorkTime = Minutes | 3;
  SetWires(siren->WiresMask, 0, 7);
  for (int type : {0, 1, 2, 3, 4, 5, 8, 9}) fire.ModuleMasks[size_t(type)] = 1;
}

template <size_t N>
void AddModules(TPanelSim& panel, const TModuleRow (&rows)[N]) {
  // Address 1 rather than 99 makes the modules answer polls instead of announcing themselves.
  for (const TModuleRow& row : rows)
    panel.AddModule({row.Type, 1, row.CanErrors, row.StateFlags, row.Extra, row.Version, row.Serial});
}

}  // namespace

std::string TPanelSim::DefaultMasterKey() const {
  return PadKeyDigits(PanelVariant == TPanelVariant::Fire ? FireMasterKey : GuardMasterKey);
}

void TPanelSim::LoadDefaults() {
  SetSystemUid(PanelVariant == TPanelVariant::Fire ? FireUid : GuardUid);
  ClearModules();
  ClearTroubles();
  if (PanelVariant == TPanelVariant::Fire) {
    TTarvikFire fire;
    BuildFire(fire);
    LoadConfiguration(fire);
    AddModules(*this, FireModules);
    FillEventLog(slfCircular3, DefaultEvents, EventSeed);
  } else {
    TTarvikGuard guard;
    BuildGuard(guard);
    LoadConfiguration(guard);
    AddModules(*this, GuardModules);
    FillEventLog(slfLinear, DefaultEvents, EventSeed);
    // Zone 0 is armed.
    for (int wire = 0; wire < 4; ++wire) SetWireState(wire, ArmedState);
    SetZoneState(0, ArmedState);
  }
  AddTrouble(PowerSupplyTrouble);
}
