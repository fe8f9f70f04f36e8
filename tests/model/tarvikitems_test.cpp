/*
 * Pins the exact text, colour and count that the item functions give for wires, zones, sirens,
 * relays and keys of the guard and fire panels. Tests that need a panel build a new one with
 * default settings, change its fields through the list lookups and compare the cell label or
 * description with a literal string. Indexes are zero-based in code while the texts number items
 * from one, and \r separates the lines of a description. Zone labels and descriptions read a
 * stored wire count, so a test that edits guard wires has to call CountZoneWires before it checks
 * zones.
 */
#include "model/tarvikitems.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "model/tarvikfire.h"
#include "model/tarvikguard.h"

namespace {

// The tests count on what NewConfiguration leaves behind: no guard wire, zone, siren or relay in
// use, and one master key already filled in at index 0.
std::unique_ptr<TTarvikGuard> NewGuard() {
  auto guard = std::make_unique<TTarvikGuard>();
  guard->NewConfiguration();
  return guard;
}

// The fire defaults matter to the tests too: just one of the 16 keys is filled, the level 3 key at
// index 15.
std::unique_ptr<TTarvikFire> NewFire() {
  auto fire = std::make_unique<TTarvikFire>();
  fire->NewConfiguration();
  return fire;
}

// Overwrites both type and zone, so a call without the last argument moves the wire to zone 0. The
// stored wire count of the zone is not touched here. The returned reference lets a test go on to
// set the mode, reaction or verification of the same wire.
TTarvikWire& Wire(TTarvik& panel, int index, int type, int zone = 0) {
  TTarvikWire& wire = *panel.Wires.Find(index, false);
  wire.WireType = uint8_t(type);
  wire.ZoneIndex = uint8_t(zone);
  return wire;
}

// A kind that a variant lacks has zero elements, not an error; code 8, which has no named constant
// in the table, gives zero as well. Zones differ by variant, 256 for guard and 64 for fire.
// RowRestart gives -1 where the numbering runs through without a break; the 96 QD relays break at
// 64, where the third relays of the modules begin.
TEST(TarvikItems, ElementCountsAndRowRestartByVariantAndKind) {
  constexpr TPanelVariant Guard = TPanelVariant::Guard, Fire = TPanelVariant::Fire, None = TPanelVariant::None;
  const struct {
    TPanelVariant Variant;
    int Code, Count;
  } cases[] = {
      {Guard, ekObject, 0}, {Guard, ekWires, 256}, {Guard, ekZones, 256}, {Guard, ekIntSirens, 2}, {Guard, ekRelays, 64},
      {Guard, ekKeys, 0}, {Guard, ekExtSirens, 0}, {Guard, ekQdRelays, 0}, {Guard, 8, 0}, {Guard, ekHozKeys, 256},
      {Guard, ekGzKeys, 16}, {Guard, ekMonterKeys, 14}, {Guard, ekMasterKeys, 2},
      {Fire, ekObject, 0}, {Fire, ekWires, 256}, {Fire, ekZones, 64}, {Fire, ekIntSirens, 2}, {Fire, ekRelays, 64},
      {Fire, ekKeys, 16}, {Fire, ekExtSirens, 256}, {Fire, ekQdRelays, 96}, {Fire, ekHozKeys, 0}, {Fire, ekMasterKeys, 0},
      {None, ekWires, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ElementCount(c.Variant, c.Code), c.Count) << VariantNumber(c.Variant) << "/" << c.Code;

  EXPECT_EQ(RowRestart(TPanelVariant::Fire, ekQdRelays), 64);
  EXPECT_EQ(RowRestart(TPanelVariant::Guard, ekQdRelays), -1);
  EXPECT_EQ(RowRestart(TPanelVariant::Fire, ekRelays), -1);
}

// One step of a label table: Setup puts the panel into a state, then the label at Code and Index
// is compared with Label. Setup takes the common panel type, so cases that need a variant's own
// lists capture the concrete panel instead and ignore the argument.
struct TLabelCase {
  std::function<void(TTarvik&)> Setup;
  int Code, Index;
  std::string Label;
};

// All cases run in order on one panel and nothing is reset between them. A setup must therefore
// write each field its label depends on, or the case will see values left by an earlier one.
void ExpectLabels(TTarvik& panel, const std::vector<TLabelCase>& cases) {
  for (const TLabelCase& c : cases) {
    c.Setup(panel);
    EXPECT_EQ(CellLabel(panel, c.Code, c.Index), c.Label) << "code " << c.Code << " index " << c.Index;
  }
}

TEST(TarvikItems, GuardLabels) {
  auto guard = NewGuard();
  // Writes the wire count directly, without any wires behind it, so the label can be checked for
  // counts of 0, 3 and 12 alone. The confirmed form "СП" appears only when both time and button
  // are non-zero: (10, 0, 3) and (0, 5, 3) still read "3 БП". A zero count drops the number, so
  // (10, 5, 0) reads "СП".
  auto zone = [&](int ack, int button, int wires) {
    // The numbers are copied because the returned lambda outlives the parameters of the outer one.
    // The guard is held by reference, as a unique_ptr cannot be copied, and it lives until the
    // table has been run.
    return [=, &guard](TTarvik&) {
      TTarvikGuardZone& z = *guard->Zones.Find(7, false);
      z.AckTime = uint8_t(ack), z.AckButtonIndex = uint8_t(button), z.WireCount = wires;
    };
  };
  auto siren = [&](int type) {
    return [=, &guard](TTarvik&) { guard->Sirens.Find(1, false)->SirenType = uint8_t(type); };
  };
  auto relay = [](int type) { return [=](TTarvik& p) { p.Relays.Find(3, false)->RelayType = uint8_t(type); }; };
  // FindByLevel counts places within one level, and the levels match the key kinds: 0 for
  // ekHozKeys, 1 for ekGzKeys, 2 for ekMonterKeys, 3 for ekMasterKeys.
  auto key = [](int level, int index, std::string digits) {
    return [=](TTarvik& p) { p.Keys.FindByLevel(level, index, false)->Digits = digits; };
  };
  auto none = [](TTarvik&) {};
  // A wire label carries its zone number plus one, so stored zone 255 shows as [256]. Types
  // outside 1 to 3 read "-" and hide the zone. An empty string differs from "-": it means there is
  // no such cell, as with siren index 2 when only 0 and 1 exist.
  ExpectLabels(*guard, {
      {[](TTarvik& p) { Wire(p, 4, 0, 9); }, ekWires, 4, "-"},
      {[](TTarvik& p) { Wire(p, 4, 1, 9); }, ekWires, 4, "Охр [10]"},
      {[](TTarvik& p) { Wire(p, 4, 2, 0); }, ekWires, 4, "Охр24 [1]"},
      {[](TTarvik& p) { Wire(p, 4, 3, 255); }, ekWires, 4, "Трев [256]"},
      {[](TTarvik& p) { Wire(p, 4, 4, 2); }, ekWires, 4, "-"},
      {zone(0, 0, 0), ekZones, 7, "-"},
      {zone(0, 0, 3), ekZones, 7, "3 БП"},
      {zone(10, 0, 3), ekZones, 7, "3 БП"},
      {zone(0, 5, 3), ekZones, 7, "3 БП"},
      {zone(10, 5, 0), ekZones, 7, "СП"},
      {zone(10, 5, 12), ekZones, 7, "12 СП"},
      {siren(0), ekIntSirens, 1, "-"},
      {siren(0x10), ekIntSirens, 1, "Трев"},
      {relay(0), ekRelays, 3, "-"},
      {relay(1), ekRelays, 3, "Трев"},
      {relay(2), ekRelays, 3, "Неиспр"},
      {relay(3), ekRelays, 3, "-"},
      {none, ekHozKeys, 200, "-"},
      {key(0, 200, "12AB"), ekHozKeys, 200, "Есть"},
      {key(1, 15, "1"), ekGzKeys, 15, "Есть"},
      {none, ekMonterKeys, 13, "-"},
      {none, ekMasterKeys, 0, "Есть"},  // the default МАСТЕР code of a new configuration
      {none, ekMasterKeys, 1, "-"},
      // no such element, or no cells for the kind in this variant
      {none, ekIntSirens, 2, ""},
      {none, ekMonterKeys, 14, ""},
      {none, ekKeys, 0, ""},
      {none, ekQdRelays, 0, ""},
  });
}

TEST(TarvikItems, FireLabels) {
  auto fire = NewFire();
  // Mode and verification change the label only for type 2. With verification on it is "Дым" even
  // in mode 1; with it off, mode 1 gives "Дым5" and modes 0 and 3 give "ДымБ".
  auto wire = [](int type, bool verification, int mode) {
    return [=](TTarvik& p) {
      TTarvikWire& w = Wire(p, 0, type);
      w.Verification = verification;
      w.SetWireMode(mode);
    };
  };
  auto zone = [&](int type) { return [=, &fire](TTarvik&) { fire->Zones.Find(63, false)->ZoneType = uint8_t(type); }; };
  auto intSiren = [&](int type) {
    return [=, &fire](TTarvik&) { fire->IntSirens.Find(0, false)->SirenType = uint8_t(type); };
  };
  auto relay = [](int type) { return [=](TTarvik& p) { p.Relays.Find(0, false)->RelayType = uint8_t(type); }; };
  // Looks the key up by its place in the whole list, so the level is a plain field here and can be
  // changed freely. Empty digits read "-" whatever the level, and level 0 reads "-" even with
  // digits.
  auto key = [](int level, std::string digits) {
    return [=](TTarvik& p) {
      TTarvikKey& k = *p.Keys.Find(2, false);
      k.Level = uint8_t(level), k.Digits = digits;
    };
  };
  auto extSiren = [&](int type) {
    return [=, &fire](TTarvik&) { fire->ExtSirens.Find(255, false)->SirenType = uint8_t(type); };
  };
  auto qd = [&](int type) {
    return [=, &fire](TTarvik&) { fire->QdRelays.Find(95, false)->RelayType = uint8_t(type); };
  };
  auto none = [](TTarvik&) {};
  // An unlisted type is not shown the same way for all kinds: a wire of type 3 falls back to "-",
  // while zones, sirens and relays give an empty label. Relay type 15 has its own text although 5
  // has none. Lookups use the last index of several lists, such as 63, 95 and 255, to cover the
  // upper bound.
  ExpectLabels(*fire, {
      {wire(0, true, 1), ekWires, 0, "-"},
      {wire(1, false, 0), ekWires, 0, "Пож"},
      {wire(2, true, 1), ekWires, 0, "Дым"},
      {wire(2, false, 1), ekWires, 0, "Дым5"},
      {wire(2, false, 0), ekWires, 0, "ДымБ"},
      {wire(2, false, 3), ekWires, 0, "ДымБ"},
      {wire(3, false, 0), ekWires, 0, "-"},
      {zone(0), ekZones, 63, "-"},
      {zone(1), ekZones, 63, "Пож"},
      {zone(2), ekZones, 63, ""},
      {intSiren(0), ekIntSirens, 0, "-"},
      {intSiren(1), ekIntSirens, 0, "Пож"},
      {intSiren(2), ekIntSirens, 0, "ПВним"},
      {intSiren(3), ekIntSirens, 0, ""},
      {relay(0), ekRelays, 0, "-"},
      {relay(1), ekRelays, 0, "Пож"},
      {relay(2), ekRelays, 0, "Вним"},
      {relay(3), ekRelays, 0, "Неиспр"},
      {relay(4), ekRelays, 0, "ПДЗ"},
      {relay(5), ekRelays, 0, ""},
      {relay(15), ekRelays, 0, "Сброс"},
      {key(1, ""), ekKeys, 2, "-"},
      {key(1, "0862"), ekKeys, 2, "УД 1"},
      {key(2, "0862"), ekKeys, 2, "УД 2"},
      {key(3, "0862"), ekKeys, 2, "УД 3"},
      {key(0, "0862"), ekKeys, 2, "-"},
      {none, ekKeys, 15, "УД 3"},  // the default level-3 key of a new configuration
      {extSiren(0), ekExtSirens, 255, "-"},
      {extSiren(1), ekExtSirens, 255, "Пож"},
      {extSiren(2), ekExtSirens, 255, ""},
      {qd(0), ekQdRelays, 95, "-"},
      {qd(1), ekQdRelays, 95, "Пож"},
      {qd(2), ekQdRelays, 95, ""},
      {none, ekQdRelays, 96, ""},
      {none, ekHozKeys, 0, ""},
  });
}

TEST(TarvikItems, LabelsAndDescriptionsFollowTheVariantField) {
  auto guard = NewGuard();
  Wire(*guard, 0, 2);
  // Mode 1 has no part in the guard label, but it is what makes the same type 2 wire read "Дым5"
  // once the variant is switched.
  guard->Wires.Find(0, false)->SetWireMode(1);
  // A panel object whose variant was switched by the panel reads with the other table
  // and finds none of the other variant's own lists.
  guard->Variant = TPanelVariant::Fire;
  EXPECT_EQ(CellLabel(*guard, ekWires, 0), "Дым5");
  EXPECT_EQ(CellLabel(*guard, ekZones, 0), "");
  EXPECT_EQ(ItemDescription(*guard, ekQdRelays, 0), "");
  // With no variant there are no cells at all, so even the wires, which both real variants share,
  // give empty results.
  guard->Variant = TPanelVariant::None;
  EXPECT_EQ(CellLabel(*guard, ekWires, 0), "");
  EXPECT_EQ(ItemDescription(*guard, ekWires, 0), "");
  EXPECT_TRUE(CellLabels(*guard, ekWires).empty());
}

// Labels are matched by text, and rule order decides overlaps: "Охр24 [3]" must meet the light
// blue rule before the green one for "Охр", and "БП СП" takes the colour of "БП". Some rules need
// the whole text, so "Пож5" and "Дым " match nothing, while "Охр" and "Трев" accept a suffix.
// Matching is case-sensitive, and "xОхр" shows that the word must stand at the start.
TEST(TarvikItems, CellColoursFirstMatchingRuleWins) {
  // The default-constructed colour is the result when no rule matches, including for "-" and the
  // empty label.
  const TCellColour window{};
  const TCellColour lightBlue{166, 202, 240, false}, green{0, 255, 0, false}, orange{255, 128, 0, false},
      yellow{255, 255, 0, false}, red{255, 0, 0, false}, noConfirm{128, 255, 255, false},
      withConfirm{64, 255, 255, false};
  const struct {
    std::string Label;
    TCellColour Colour;
  } cases[] = {
      {"Неиспр", lightBlue},   {"Охр24 [3]", lightBlue}, {"Охр24", lightBlue},  {"Сброс", green},
      {"Есть", green},         {"УД 1", green},          {"Охр [1]", green},    {"ДымБ", orange},
      {"Вним", yellow},        {"Дым", yellow},          {"Дым5", yellow},      {"УД 3", yellow},
      {"ПДЗ", yellow},         {"Трев", red},            {"Трев [12]", red},    {"Пож", red},
      {"УД 2", red},           {"ПВним", red},           {"3 БП", noConfirm},   {"СП", withConfirm},
      {"12 СП", withConfirm},  {"Трев БП", red},         {"БП СП", noConfirm},  {"-", window},
      {"", window},            {"охр", window},          {"Неиспр ", window},   {"Пож5", window},
      {"Дым ", window},        {"xОхр", window},
  };
  for (const auto& c : cases) {
    const TCellColour got = CellColour(c.Label);
    EXPECT_EQ(got, c.Colour) << c.Label << ": " << int(got.Red) << "," << int(got.Green) << "," << int(got.Blue);
  }
}

TEST(TarvikItems, GuardWireAndRelayDescriptions) {
  auto guard = NewGuard();
  TTarvikWire& wire = Wire(*guard, 11, 2, 6);
  // The reaction is a code, not a time: 3 reads as 750 ms, but 0 reads as 50 ms instead of
  // nothing.
  wire.SetWireReaction(3);
  EXPECT_EQ(ItemDescription(*guard, ekWires, 11), "Шлейф №12\r\rЗона ШС №7\rОхранный 24ч\rВремя реакции 750 мсек\r");
  // An unlisted type is described as switched off, yet the zone and reaction lines stay. The guard
  // text also ends with \r, which the fire wire text does not.
  wire.WireType = 7;
  wire.SetWireReaction(0);
  EXPECT_EQ(ItemDescription(*guard, ekWires, 11), "Шлейф №12\r\rЗона ШС №7\rОтключен\rВремя реакции 50 мсек\r");

  TTarvikRelay& relay = *guard->Relays.Find(0, false);
  // Wire numbers are listed in brackets only for 1 to 16 wires. With 17 the whole list is dropped,
  // not cut short, and with none the brackets go too. Types 0 and 3 read as switched off and
  // ignore the wires that are set.
  const struct {
    int Type;
    std::vector<int> Wires;
    std::string Text;
  } cases[] = {
      {0, {0, 9}, "Реле №1\r\rОтключено"},
      {1, {}, "Реле №1\r\rПо тревоге в шлейфе сигнализации"},
      {1, {0, 9, 255}, "Реле №1\r\rПо тревоге в шлейфе сигнализации\r(1, 10, 256)"},
      {2, {3}, "Реле №1\r\rПо неисправности в шлейфе сигнализации\r(4)"},
      {2, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15},
       "Реле №1\r\rПо неисправности в шлейфе сигнализации\r(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16)"},
      {2, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16},
       "Реле №1\r\rПо неисправности в шлейфе сигнализации"},
      {3, {1}, "Реле №1\r\rОтключено"},
  };
  for (const auto& c : cases) {
    relay.RelayType = uint8_t(c.Type);
    // The cases share one relay, so bits from the previous case would stay in the mask and show up
    // in the next list.
    ClearSet(relay.WiresMask);
    for (int n : c.Wires) BitSet(relay.WiresMask.data(), n);
    EXPECT_EQ(ItemDescription(*guard, ekRelays, 0), c.Text) << c.Type << " with " << c.Wires.size() << " wires";
  }
}

TEST(TarvikItems, GuardZoneDescriptions) {
  auto guard = NewGuard();
  TTarvikGuardZone& zone = *guard->Zones.Find(2, false);
  EXPECT_EQ(ItemDescription(*guard, ekZones, 2), "Зона ШС №3\r\rНе используется");

  // A confirmation time alone is enough to make the zone count as used, even with no wires. The
  // button number is printed as stored, so button 0 shows as №0, unlike item numbers, which are
  // raised by one.
  zone.AckTime = 10;
  EXPECT_EQ(ItemDescription(*guard, ekZones, 2),
            "Зона ШС №3\r\rКоличество ШС: 0\rИнтервал подтверждения 10 сек\rКнопка подтверждения №0");

  // Wires listed in wire list order; a type above 3 counts towards the zone but is not listed.
  for (int index : {40, 5, 17}) Wire(*guard, index, 1 + index % 3, 2);
  Wire(*guard, 60, 6, 2);
  // Belongs to the neighbouring zone, so it must not enter the total: three listed wires plus the
  // type 6 wire give 4.
  Wire(*guard, 61, 1, 3);
  CountZoneWires(*guard);
  EXPECT_EQ(zone.WireCount, 4);
  EXPECT_EQ(CellLabel(*guard, ekZones, 2), "4 БП");
  EXPECT_EQ(ItemDescription(*guard, ekZones, 2),
            "Зона ШС №3\r\rКоличество ШС: 4\r(6, 18, 41)\rИнтервал подтверждения 10 сек\rКнопка подтверждения №0");

  // Without a time the button line disappears as well, leaving a single line that says there is no
  // confirmation.
  zone.AckTime = 0;
  EXPECT_EQ(ItemDescription(*guard, ekZones, 2), "Зона ШС №3\r\rКоличество ШС: 4\r(6, 18, 41)\rБез подтверждения");

  // Only the ignored type in the zone: counted, but no list to show.
  for (int index : {40, 5, 17}) Wire(*guard, index, 0, 2);
  // Setting the three wires to type 0 takes them out of the count, which leaves only wire 60 with
  // type 6.
  CountZoneWires(*guard);
  EXPECT_EQ(ItemDescription(*guard, ekZones, 2), "Зона ШС №3\r\rКоличество ШС: 1\rБез подтверждения");
}

TEST(TarvikItems, GuardZoneOfThreeWiresWithIntervalAndButtonZero) {
  auto guard = NewGuard();
  for (int index : {0, 1, 2}) Wire(*guard, index, 1, 0);
  TTarvikGuardZone& zone = *guard->Zones.Find(0, false);
  zone.AckTime = 10;
  CountZoneWires(*guard);
  EXPECT_EQ(CellLabel(*guard, ekZones, 0), "3 БП");
  EXPECT_EQ(ItemDescription(*guard, ekZones, 0),
            "Зона ШС №1\r\rКоличество ШС: 3\r(1, 2, 3)\rИнтервал подтверждения 10 сек\rКнопка подтверждения №0");
}

// Checks both sides of the list limit: 16 wires are all numbered, while the 17th removes the list
// but still raises the printed count.
TEST(TarvikItems, GuardZoneOfManyWiresListsNoNumbers) {
  auto guard = NewGuard();
  for (int index = 0; index < 16; ++index) Wire(*guard, index, 3, 9);
  CountZoneWires(*guard);
  EXPECT_EQ(ItemDescription(*guard, ekZones, 9),
            "Зона ШС №10\r\rКоличество ШС: 16\r(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16)\r"
            "Без подтверждения");
  Wire(*guard, 16, 3, 9);
  CountZoneWires(*guard);
  EXPECT_EQ(ItemDescription(*guard, ekZones, 9), "Зона ШС №10\r\rКоличество ШС: 17\rБез подтверждения");
}

// SirenType is a set of bits, each adding a line: 0x1E has four bits set and gives four reasons.
// WorkTime keeps its unit in the top bit: 130 is 128 + 2 and reads as 2 minutes, 127 has the bit
// clear and reads as 127 seconds, and 128 reads as 0 minutes.
TEST(TarvikItems, GuardSirenDescriptions) {
  auto guard = NewGuard();
  TTarvikGuardSiren& siren = *guard->Sirens.Find(1, false);
  siren.WorkTime = 130;
  // A siren with no bits set shows no duration, although WorkTime already holds a value.
  EXPECT_EQ(ItemDescription(*guard, ekIntSirens, 1), "Внутреннее СЗO №2\r\rОтключено");

  siren.SirenType = 0x01;
  EXPECT_EQ(ItemDescription(*guard, ekIntSirens, 1),
            "Внутреннее СЗO №2\r\rПо тревоге в любом охранном ШС\r\rДлительность работы: 2 мин.");
  siren.SirenType = 0x1E;
  siren.WorkTime = 127;
  EXPECT_EQ(ItemDescription(*guard, ekIntSirens, 1),
            "Внутреннее СЗO №2\r\rПо тревоге в любом тревожном ШС\rПо вскрытию прибора или модулей\r"
            "По подбору ключа\rПо остальным тревогам\r\rДлительность работы: 127 сек.");
  siren.WorkTime = 128;
  EXPECT_NE(ItemDescription(*guard, ekIntSirens, 1).find("Длительность работы: 0 мин."), std::string::npos);
}

// Expected texts come from KeyDescription itself, so the test fixes which key each kind and index
// reaches, not the wording. The last checks go one past the end, 14 of 14 and 16 of 16, and expect
// an empty string.
TEST(TarvikItems, KeyDescriptionsAreThePanelObjectsOwn) {
  auto guard = NewGuard();
  TTarvikKey& hoz = *guard->Keys.FindByLevel(0, 4, false);
  hoz.Digits = "00112233445566";
  hoz.ZoneIndex = 8;
  EXPECT_EQ(ItemDescription(*guard, ekHozKeys, 4), KeyDescription(hoz, TPanelVariant::Guard));
  EXPECT_EQ(ItemDescription(*guard, ekMasterKeys, 0), KeyDescription(*guard->Keys.FindByLevel(3, 0, false), TPanelVariant::Guard));
  EXPECT_EQ(ItemDescription(*guard, ekMonterKeys, 14), "");

  auto fire = NewFire();
  EXPECT_EQ(ItemDescription(*fire, ekKeys, 15), KeyDescription(*fire->Keys.Find(15, false), TPanelVariant::Fire));
  EXPECT_EQ(ItemDescription(*fire, ekKeys, 16), "");
}

TEST(TarvikItems, FireWireZoneSirenAndRelayDescriptions) {
  auto fire = NewFire();
  TTarvikWire& wire = Wire(*fire, 255, 2);
  wire.SetWireReaction(1);
  wire.SetWireMode(1);
  EXPECT_EQ(ItemDescription(*fire, ekWires, 255),
            "Шлейф №256\r\rЗона ШС №1\rДымовой двухпроводный\rВремя реакции 250 мсек\r5 состояний\rБез верификации");
  wire.WireType = 3;
  // Mode 2 has no text of its own here, but its line break remains, which is why two \r stand
  // before the verification line.
  wire.SetWireMode(2);
  wire.Verification = true;
  EXPECT_EQ(ItemDescription(*fire, ekWires, 255),
            "Шлейф №256\r\rЗона ШС №1\rОтключен\rВремя реакции 250 мсек\r\rС верификацией");

  // The setter hides which list and field a case writes, so zones, sirens and relays fit in one
  // table. An unlisted type still gets its title and the blank line, followed by no text, whereas
  // an index out of range gives a fully empty string.
  const struct {
    std::function<void(int)> Set;
    int Code, Index, Value;
    std::string Text;
  } cases[] = {
      {[&](int v) { fire->Zones.Find(5, false)->ZoneType = uint8_t(v); }, ekZones, 5, 0, "Зона оповещения №6\r\r-"},
      {[&](int v) { fire->Zones.Find(5, false)->ZoneType = uint8_t(v); }, ekZones, 5, 1, "Зона оповещения №6\r\rПожар"},
      {[&](int v) { fire->Zones.Find(5, false)->ZoneType = uint8_t(v); }, ekZones, 5, 2, "Зона оповещения №6\r\r"},
      {[&](int v) { fire->IntSirens.Find(1, false)->SirenType = uint8_t(v); }, ekIntSirens, 1, 0,
       "Внутреннее СЗO №2\r\rОтключено"},
      {[&](int v) { fire->IntSirens.Find(1, false)->SirenType = uint8_t(v); }, ekIntSirens, 1, 1,
       "Внутреннее СЗO №2\r\rПо пожару"},
      {[&](int v) { fire->IntSirens.Find(1, false)->SirenType = uint8_t(v); }, ekIntSirens, 1, 2,
       "Внутреннее СЗO №2\r\rПо пожару или вниманию"},
      {[&](int v) { fire->IntSirens.Find(1, false)->SirenType = uint8_t(v); }, ekIntSirens, 1, 3,
       "Внутреннее СЗO №2\r\r"},
      {[&](int v) { fire->Relays.Find(9, false)->RelayType = uint8_t(v); }, ekRelays, 9, 0, "Реле №10\r\rОтключено"},
      {[&](int v) { fire->Relays.Find(9, false)->RelayType = uint8_t(v); }, ekRelays, 9, 1, "Реле №10\r\rШС \"пожар\""},
      {[&](int v) { fire->Relays.Find(9, false)->RelayType = uint8_t(v); }, ekRelays, 9, 2,
       "Реле №10\r\rШС \"внимание\""},
      {[&](int v) { fire->Relays.Find(9, false)->RelayType = uint8_t(v); }, ekRelays, 9, 3,
       "Реле №10\r\rШС \"неисправность\""},
      {[&](int v) { fire->Relays.Find(9, false)->RelayType = uint8_t(v); }, ekRelays, 9, 4,
       "Реле №10\r\rПо запуску автоматики ПДЗ"},
      {[&](int v) { fire->Relays.Find(9, false)->RelayType = uint8_t(v); }, ekRelays, 9, 5, "Реле №10\r\r"},
      {[&](int v) { fire->Relays.Find(9, false)->RelayType = uint8_t(v); }, ekRelays, 9, 15,
       "Реле №10\r\rСброс дымовых извещателей"},
  };
  for (const auto& c : cases) {
    c.Set(c.Value);
    EXPECT_EQ(ItemDescription(*fire, c.Code, c.Index), c.Text) << c.Code << " = " << c.Value;
  }
}

// The delay is stored in steps of 30 seconds: 3 reads as 90 and 15 as 450. Zero leaves the delay
// line out, and a siren of type 0 shows neither zone nor delay.
TEST(TarvikItems, FireExternalSirenDescriptions) {
  auto fire = NewFire();
  TTarvikFireExtSiren& siren = *fire->ExtSirens.Find(100, false);
  siren.ZoneIndex = 4;
  siren.DelayTime = 3;
  const struct {
    int Type, Delay;
    std::string Text;
  } cases[] = {
      {0, 3, "Выносное СЗO №101\r\rОтключено"},
      {1, 3, "Выносное СЗO №101\r\rПо пожару\rв зоне №5\rчерез 90сек"},
      {1, 15, "Выносное СЗO №101\r\rПо пожару\rв зоне №5\rчерез 450сек"},
      {1, 0, "Выносное СЗO №101\r\rПо пожару\rв зоне №5"},
      {2, 3, "Выносное СЗO №101\r\r"},
  };
  for (const auto& c : cases) {
    siren.SirenType = uint8_t(c.Type);
    siren.DelayTime = uint8_t(c.Delay);
    EXPECT_EQ(ItemDescription(*fire, ekExtSirens, 100), c.Text);
  }
}

// Below index 64 the relays go in pairs by module: 63 is relay 63 % 2 + 1 = 2 of module 63 / 2 + 1
// = 32. From 64 on there is one third relay per module, so 95 is relay 3 of module 95 - 64 + 1 =
// 32. The split must agree with the value RowRestart gives for this kind.
TEST(TarvikItems, FireQdRelayTitlesInterleaveTheFirstTwoRelaysOfEachModule) {
  auto fire = NewFire();
  fire->QdRelays.Find(1, false)->RelayType = 1;
  fire->QdRelays.Find(63, false)->RelayType = 2;
  const struct {
    int Index;
    std::string Text;
  } cases[] = {
      {0, "Реле №1 QD №1\r\rОтключено"},   {1, "Реле №2 QD №1\r\rПожар"},
      {2, "Реле №1 QD №2\r\rОтключено"},   {63, "Реле №2 QD №32\r\r"},
      {64, "Реле №3 QD №1\r\rОтключено"},  {95, "Реле №3 QD №32\r\rОтключено"},
      {96, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(ItemDescription(*fire, ekQdRelays, c.Index), c.Text) << c.Index;
}

TEST(TarvikItems, UsedCountsOfANewConfigurationAndAfterEdits) {
  auto guard = NewGuard();
  // Builds the labels anew on each call, so edits made between the checks are seen.
  auto used = [&](int code) { return UsedCount(TPanelVariant::Guard, code, CellLabels(*guard, code)); };
  // For the four guard key kinds the result is the number of free places, those labelled "-", not
  // of filled ones. A new panel thus gives 256, 16 and 14, and 1 for the master keys because one
  // of the two is already set.
  const struct {
    int Code, Used;
  } fresh[] = {{ekWires, 0}, {ekZones, 0}, {ekIntSirens, 0}, {ekRelays, 0},
               {ekHozKeys, 256}, {ekGzKeys, 16}, {ekMonterKeys, 14}, {ekMasterKeys, 1}};
  for (const auto& c : fresh) EXPECT_EQ(used(c.Code), c.Used) << c.Code;

  Wire(*guard, 0, 1, 3);
  Wire(*guard, 1, 3, 3);
  guard->Keys.FindByLevel(2, 0, false)->Digits = "55";
  // Needed before the zone check, since zone labels use the stored count. Both wires are in zone
  // 3, so two used wires make one used zone.
  CountZoneWires(*guard);
  EXPECT_EQ(used(ekWires), 2);
  EXPECT_EQ(used(ekZones), 1);
  EXPECT_EQ(used(ekMonterKeys), 13);

  auto fire = NewFire();
  EXPECT_EQ(UsedCount(TPanelVariant::Fire, ekKeys, CellLabels(*fire, ekKeys)), 1);
  fire->QdRelays.Find(70, false)->RelayType = 1;
  EXPECT_EQ(UsedCount(TPanelVariant::Fire, ekQdRelays, CellLabels(*fire, ekQdRelays)), 1);
  // The fire variant has no free-place kinds; empty labels count as used.
  EXPECT_EQ(UsedCount(TPanelVariant::Fire, ekHozKeys, {"-", "", "Пож"}), 2);
  EXPECT_EQ(UsedCount(TPanelVariant::Guard, ekHozKeys, {"-", "", "Есть"}), 1);
}

// A recount has to clear old values first: the 99 in zone 4 must drop to 0, and a second run must
// leave zone 200 at 2, not 4. Type 5 is counted although it has no label, and type 0 is not.
TEST(TarvikItems, ZoneWireCountsAreRecountedFromScratch) {
  auto guard = NewGuard();
  guard->Zones.Find(4, false)->WireCount = 99;
  Wire(*guard, 7, 2, 200);
  Wire(*guard, 8, 5, 200);
  Wire(*guard, 9, 0, 200);
  CountZoneWires(*guard);
  EXPECT_EQ(guard->Zones.Find(4, false)->WireCount, 0);
  EXPECT_EQ(guard->Zones.Find(200, false)->WireCount, 2);
  CountZoneWires(*guard);
  EXPECT_EQ(guard->Zones.Find(200, false)->WireCount, 2);

  auto fire = NewFire();
  CountZoneWires(*fire);  // no guard zones: nothing to do
  EXPECT_EQ(ZoneWiresMask(*fire, 0), TWireSet{});
}

// Membership follows the same rule as the zone count, any non-zero type, so wire 9 of type 4 is in
// the mask though descriptions would not list it. Wire 10 is left out for its type 0 and wire 11
// for its zone; wires 0 and 255 cover both ends of the set.
TEST(TarvikItems, ZoneWiresMaskHoldsTheZonesWiresInUse) {
  auto guard = NewGuard();
  Wire(*guard, 0, 1, 3);
  Wire(*guard, 9, 4, 3);
  Wire(*guard, 255, 2, 3);
  Wire(*guard, 10, 0, 3);
  Wire(*guard, 11, 1, 4);
  // The braces clear all bits, so the later comparison of whole sets also proves that no extra
  // wire is present.
  TWireSet expected{};
  for (int n : {0, 9, 255}) BitSet(expected.data(), n);
  EXPECT_EQ(ZoneWiresMask(*guard, 3), expected);
  EXPECT_EQ(BitCount(ZoneWiresMask(*guard, 4)), 1);
  EXPECT_EQ(ZoneWiresMask(*guard, 5), TWireSet{});
}

}  // namespace
