// The short state label of each element cell, by variant and kind.
#include "model/tarvikitemlookup.h"
#include "model/tarvikitems.h"

namespace {

// Marks an element that exists but is not in use. An empty string stands for a missing element, an
// unhandled kind or, for most fire elements, a type without a label.
const char* const Free = "-";

// The stored index counts from 0 and the label from 1: index 4 reads as [5].
std::string ZoneRef(const std::string& prefix, int zoneIndex) {
  return prefix + " [" + std::to_string(zoneIndex + 1) + "]";
}

std::string GuardWireLabel(const TTarvikWire& wire) {
  switch (wire.WireType) {
    case 1: return ZoneRef("Охр", wire.ZoneIndex);
    case 2: return ZoneRef("Охр24", wire.ZoneIndex);
    case 3: return ZoneRef("Трев", wire.ZoneIndex);
    default: return Free;
  }
}

std::string GuardZoneLabel(const TTarvikGuardZone& zone) {
  // Confirmation takes both a time and a button. Three wires with 20 seconds and button 2 give "3
  // СП"; with button 0 they give "3 БП".
  const bool confirmed = zone.AckTime != 0 && zone.AckButtonIndex != 0;
  const char* suffix = confirmed ? "СП" : "БП";
  // Without wires the count is left out: a confirmed zone shows the bare suffix, any other the
  // free mark.
  if (zone.WireCount <= 0) return confirmed ? suffix : Free;
  return std::to_string(zone.WireCount) + " " + suffix;
}

const TValueText GuardRelayLabels[] = {{1, "Трев"}, {2, "Неиспр"}};

std::string GuardLabel(const TTarvik& panel, int code, int index) {
  const TTarvikGuard* guard = GuardPart(panel);
  switch (code) {
    case ekWires: {
      const TTarvikWire* wire = FindElement(panel.Wires, index);
      return wire ? GuardWireLabel(*wire) : "";
    }
    case ekZones: {
      const TTarvikGuardZone* zone = guard ? FindElement(guard->Zones, index) : nullptr;
      return zone ? GuardZoneLabel(*zone) : "";
    }
    case ekIntSirens: {
      const TTarvikGuardSiren* siren = guard ? FindElement(guard->Sirens, index) : nullptr;
      if (!siren) return "";
      // The trigger bits are not told apart; any nonzero type gets the same label.
      return siren->SirenType != 0 ? "Трев" : Free;
    }
    case ekRelays: {
      const TTarvikRelay* relay = FindElement(panel.Relays, index);
      // A type without a label counts as free here, whereas FireLabel leaves such a relay's label
      // empty.
      return relay ? TextOf(GuardRelayLabels, relay->RelayType, Free) : "";
    }
    case ekHozKeys:
    case ekGzKeys:
    case ekMonterKeys:
    case ekMasterKeys: {
      // As in GuardDescription, the distance from ekHozKeys is the key level, which ties the
      // numbering of the kinds to TGuardKeyLevel.
      const TTarvikKey* key = FindLevelKey(panel.Keys, code - ekHozKeys, index);
      if (!key) return "";
      return key->Digits.empty() ? Free : "Есть";
    }
    default: return "";
  }
}

std::string FireWireLabel(const TTarvikWire& wire) {
  switch (wire.WireType) {
    case 1: return "Пож";
    case 2:
      // Verification is tested first and hides the mode: a verified smoke wire reads the same in
      // modes 0 and 1.
      if (wire.Verification) return "Дым";
      return wire.WireMode() == 1 ? "Дым5" : "ДымБ";
    default: return Free;
  }
}

// Notification zones, external sirens and QD relays: off or on fire.
const TValueText FireAlarmLabels[] = {{0, "-"}, {1, "Пож"}};
const TValueText FireIntSirenLabels[] = {{0, "-"}, {1, "Пож"}, {2, "ПВним"}};
// The values jump from 4 to 15; a type between them gives an empty label.
const TValueText FireRelayLabels[] = {{0, "-"}, {1, "Пож"}, {2, "Вним"}, {3, "Неиспр"}, {4, "ПДЗ"}, {15, "Сброс"}};
const TValueText FireKeyLabels[] = {{1, "УД 1"}, {2, "УД 2"}, {3, "УД 3"}};

std::string FireLabel(const TTarvik& panel, int code, int index) {
  const TTarvikFire* fire = FirePart(panel);
  switch (code) {
    case ekWires: {
      const TTarvikWire* wire = FindElement(panel.Wires, index);
      return wire ? FireWireLabel(*wire) : "";
    }
    case ekZones: {
      const TTarvikFireZone* zone = fire ? FindElement(fire->Zones, index) : nullptr;
      return zone ? TextOf(FireAlarmLabels, zone->ZoneType, "") : "";
    }
    case ekIntSirens: {
      const TTarvikFireIntSiren* siren = fire ? FindElement(fire->IntSirens, index) : nullptr;
      return siren ? TextOf(FireIntSirenLabels, siren->SirenType, "") : "";
    }
    case ekRelays: {
      const TTarvikRelay* relay = FindElement(panel.Relays, index);
      return relay ? TextOf(FireRelayLabels, relay->RelayType, "") : "";
    }
    case ekKeys: {
      const TTarvikKey* key = FindElement(panel.Keys, index);
      if (!key) return "";
      // A key without a code is free whatever its level. With a code, levels 1 to 3 have their own
      // labels and any other level also shows the free mark.
      return key->Digits.empty() ? Free : TextOf(FireKeyLabels, key->Level, Free);
    }
    case ekExtSirens: {
      const TTarvikFireExtSiren* siren = fire ? FindElement(fire->ExtSirens, index) : nullptr;
      return siren ? TextOf(FireAlarmLabels, siren->SirenType, "") : "";
    }
    case ekQdRelays: {
      const TTarvikRelay* relay = fire ? FindElement(fire->QdRelays, index) : nullptr;
      return relay ? TextOf(FireAlarmLabels, relay->RelayType, "") : "";
    }
    default: return "";
  }
}

}  // namespace

std::string CellLabel(const TTarvik& panel, int code, int index) {
  if (panel.Variant == TPanelVariant::Guard) return GuardLabel(panel, code, index);
  if (panel.Variant == TPanelVariant::Fire) return FireLabel(panel, code, index);
  return "";
}
