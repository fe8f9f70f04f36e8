// The multi-line description of each element, shown as the grid's hint and, on one
// line, in the element list. Lines are separated by a single CR.
#include "model/tarvikitemlookup.h"
#include "model/tarvikitems.h"

namespace {

const char* const CR = "\r";

// Indices count from 0 and shown numbers from 1, so index 0 is titled 1. The second CR leaves an
// empty line under the title.
std::string Title(const std::string& name, int index) { return name + std::to_string(index + 1) + "\r\r"; }

const TValueText Reactions[] = {{0, "Время реакции 50 мсек"},
                                {1, "Время реакции 250 мсек"},
                                {2, "Время реакции 500 мсек"},
                                {3, "Время реакции 750 мсек"}};

// Title, zone line, the type line, the reaction line; each line followed by a CR.
std::string WireHead(const TTarvikWire& wire, const std::string& typeLine) {
  // The zone index gets the same shift by one. The closing CR lets FireWire append its mode line
  // directly; a guard wire's description simply ends with it. A reaction without a row leaves its
  // line empty.
  return Title("Шлейф №", wire.Index) + "Зона ШС №" + std::to_string(wire.ZoneIndex + 1) + CR + typeLine + CR +
         TextOf(Reactions, wire.WireReaction(), "") + CR;
}

const TValueText GuardWireTypes[] = {{1, "Охранный"}, {2, "Охранный 24ч"}, {3, "Тревожный"}};

std::string GuardWire(const TTarvikWire& wire) {
  // Type 0 and any other type without a row read as disconnected.
  return WireHead(wire, TextOf(GuardWireTypes, wire.WireType, "Отключен"));
}

// The numbers of the zone's wires of types 1 to 3, in wire list order.
std::string ZoneWireNumbers(const TTarvik& panel, int zone) {
  std::string list;
  for (const auto& wire : panel.Wires) {
    // A disconnected wire may still hold this zone's index, so the type has to be tested as well.
    if (wire->ZoneIndex != zone || wire->WireType < 1 || wire->WireType > 3) continue;
    if (!list.empty()) list += ", ";
    list += std::to_string(wire->Index + 1);
  }
  return list;
}

std::string GuardZone(const TTarvik& panel, const TTarvikGuardZone& zone) {
  std::string text = Title("Зона ШС №", zone.Index);
  const int n = zone.WireCount;
  // A zone is unused only when it has neither an acknowledgement time nor wires. With a time but
  // no wires it goes on to show a count of 0 and the acknowledgement lines.
  if (zone.AckTime == 0 && n < 1) return text + "Не используется";
  text += "Количество ШС: " + std::to_string(n);
  // From 17 wires up the count stands alone. The list can be empty even for a count in range,
  // because WireCount is a stored figure while ZoneWireNumbers searches the wires afresh; the
  // check below then leaves out the brackets.
  const std::string numbers = n >= 1 && n <= 16 ? ZoneWireNumbers(panel, zone.Index) : "";
  if (!numbers.empty()) text += "\r(" + numbers + ")";
  if (zone.AckTime == 0) return text + "\rБез подтверждения";
  // The button number is printed as stored, without adding one: GuardZoneLabel takes 0 to mean no
  // button.
  return text + "\rИнтервал подтверждения " + std::to_string(zone.AckTime) + " сек" + "\rКнопка подтверждения №" +
         std::to_string(zone.AckButtonIndex);
}

// The position in the array is the bit number in SirenType, so the order cannot change on its own.
const char* const GuardSirenTriggers[] = {
    "По тревоге в любом охранном ШС",  "По тревоге в любом тревожном ШС",
    "По вскрытию прибора или модулей", "По подбору ключа",
    "По остальным тревогам",
};

std::string WorkTimeText(uint8_t workTime) {
  // Bit 7 selects minutes and the other seven bits hold the amount: 45 reads as 45 seconds, 0x83
  // as 131 - 128 = 3 minutes.
  if (workTime & 0x80) return std::to_string(workTime - 128) + " мин.";
  return std::to_string(workTime) + " сек.";
}

// The "O" of "СЗO" in the siren titles is a Latin capital O.
std::string GuardSiren(const TTarvikGuardSiren& siren) {
  std::string text = Title("Внутреннее СЗO №", siren.Index);
  if (siren.SirenType == 0) return text + "Отключено";
  // Type 5 has bits 0 and 2 set and lists the first and third triggers. Each of these lines ends
  // with a CR and the duration text begins with one, which leaves an empty line between them.
  for (int bit = 0; bit < 5; ++bit)
    if (siren.SirenType & (1 << bit)) text += std::string(GuardSirenTriggers[bit]) + CR;
  return text + "\rДлительность работы: " + WorkTimeText(siren.WorkTime);
}

const TValueText GuardRelayTypes[] = {{1, "По тревоге в шлейфе сигнализации"},
                                      {2, "По неисправности в шлейфе сигнализации"}};

std::string GuardRelay(const TTarvikRelay& relay) {
  std::string text = Title("Реле №", relay.Index) + TextOf(GuardRelayTypes, relay.RelayType, "Отключено");
  const int wires = BitCount(relay.WiresMask);
  // Wire numbers appear only for the two types in the table and for 1 to 16 wires; a larger set
  // leaves just the type line.
  if ((relay.RelayType == 1 || relay.RelayType == 2) && wires >= 1 && wires <= 16)
    text += "\r(" + SetToNumberList(relay.WiresMask) + ")";
  return text;
}

std::string GuardDescription(const TTarvik& panel, int code, int index) {
  const TTarvikGuard* guard = GuardPart(panel);
  switch (code) {
    case ekWires: {
      const TTarvikWire* wire = FindElement(panel.Wires, index);
      return wire ? GuardWire(*wire) : "";
    }
    case ekZones: {
      const TTarvikGuardZone* zone = guard ? FindElement(guard->Zones, index) : nullptr;
      return zone ? GuardZone(panel, *zone) : "";
    }
    case ekIntSirens: {
      const TTarvikGuardSiren* siren = guard ? FindElement(guard->Sirens, index) : nullptr;
      return siren ? GuardSiren(*siren) : "";
    }
    case ekRelays: {
      const TTarvikRelay* relay = FindElement(panel.Relays, index);
      return relay ? GuardRelay(*relay) : "";
    }
    case ekHozKeys:
    case ekGzKeys:
    case ekMonterKeys:
    case ekMasterKeys: {
      const TTarvikKey* key = FindLevelKey(panel.Keys, code - ekHozKeys, index);
      return key ? KeyDescription(*key, TPanelVariant::Guard) : "";
    }
    default: return "";
  }
}

const TValueText FireWireTypes[] = {{1, "Пожарный на обрыв"}, {2, "Дымовой двухпроводный"}};
const TValueText FireWireModes[] = {{0, "4 состояния"}, {1, "5 состояний"}};

std::string FireWire(const TTarvikWire& wire) {
  return WireHead(wire, TextOf(FireWireTypes, wire.WireType, "Отключен")) + TextOf(FireWireModes, wire.WireMode(), "") +
         CR + (wire.Verification ? "С верификацией" : "Без верификации");
}

const TValueText FireZoneTypes[] = {{0, "-"}, {1, "Пожар"}};
const TValueText FireIntSirenTypes[] = {{0, "Отключено"}, {1, "По пожару"}, {2, "По пожару или вниманию"}};
// Types 5 to 14 have no row and leave the line under the title empty.
const TValueText FireRelayTypes[] = {{0, "Отключено"},
                                     {1, "ШС \"пожар\""},
                                     {2, "ШС \"внимание\""},
                                     {3, "ШС \"неисправность\""},
                                     {4, "По запуску автоматики ПДЗ"},
                                     {15, "Сброс дымовых извещателей"}};
const TValueText FireQdRelayTypes[] = {{0, "Отключено"}, {1, "Пожар"}};

std::string FireExtSiren(const TTarvikFireExtSiren& siren) {
  std::string text = Title("Выносное СЗO №", siren.Index);
  if (siren.SirenType == 0) return text + "Отключено";
  // A type other than 0 and 1 yields the title alone.
  if (siren.SirenType != 1) return text;
  text += "По пожару\rв зоне №" + std::to_string(siren.ZoneIndex + 1);
  // The delay is kept in steps of 30 seconds: 4 shows as 120. Zero adds no line.
  if (siren.DelayTime != 0) text += "\rчерез " + std::to_string(siren.DelayTime * 30) + "сек";
  return text;
}

// Elements 0..63 are relays 1 and 2 of the load-control modules, interleaved;
// 64..95 are their third relays.
std::string QdRelayTitle(int index) {
  // Subtracting 63 makes the module number start from 1: index 64 is module 1 and index 95 is
  // module 32.
  if (index >= 64) return "Реле №3 QD №" + std::to_string(index - 63);
  // Two neighbouring indices share a module: 4 and 5 both give 2 + 1 = 3, the even one as its
  // relay 1 and the odd one as its relay 2.
  return std::string(index % 2 == 0 ? "Реле №1 QD №" : "Реле №2 QD №") + std::to_string(index / 2 + 1);
}

std::string FireDescription(const TTarvik& panel, int code, int index) {
  const TTarvikFire* fire = FirePart(panel);
  switch (code) {
    case ekWires: {
      const TTarvikWire* wire = FindElement(panel.Wires, index);
      return wire ? FireWire(*wire) : "";
    }
    case ekZones: {
      const TTarvikFireZone* zone = fire ? FindElement(fire->Zones, index) : nullptr;
      return zone ? Title("Зона оповещения №", zone->Index) + TextOf(FireZoneTypes, zone->ZoneType, "") : "";
    }
    case ekIntSirens: {
      const TTarvikFireIntSiren* siren = fire ? FindElement(fire->IntSirens, index) : nullptr;
      return siren ? Title("Внутреннее СЗO №", siren->Index) + TextOf(FireIntSirenTypes, siren->SirenType, "") : "";
    }
    case ekRelays: {
      const TTarvikRelay* relay = FindElement(panel.Relays, index);
      return relay ? Title("Реле №", relay->Index) + TextOf(FireRelayTypes, relay->RelayType, "") : "";
    }
    case ekKeys: {
      const TTarvikKey* key = FindElement(panel.Keys, index);
      return key ? KeyDescription(*key, TPanelVariant::Fire) : "";
    }
    case ekExtSirens: {
      const TTarvikFireExtSiren* siren = fire ? FindElement(fire->ExtSirens, index) : nullptr;
      return siren ? FireExtSiren(*siren) : "";
    }
    case ekQdRelays: {
      const TTarvikRelay* relay = fire ? FindElement(fire->QdRelays, index) : nullptr;
      return relay ? QdRelayTitle(index) + "\r\r" + TextOf(FireQdRelayTypes, relay->RelayType, "") : "";
    }
    default: return "";
  }
}

}  // namespace

std::string ItemDescription(const TTarvik& panel, int code, int index) {
  if (panel.Variant == TPanelVariant::Guard) return GuardDescription(panel, code, index);
  if (panel.Variant == TPanelVariant::Fire) return FireDescription(panel, code, index);
  return "";
}
