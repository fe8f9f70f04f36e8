// Saving a configuration to a .cfg archive and loading it into a fresh panel object.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <tuple>

#include "files/configfile.h"
#include "filetest.h"
#include "model/tarvikfire.h"
#include "model/tarvikguard.h"
#include "support/cp1251.h"
#include "support/inifile.h"

namespace {

// A date that cannot be encoded is reported as a failure of the running test, which then goes on
// with whatever value holds.
TDateTime Moment(int year, int month, int day, int hour, int minute, int second) {
  TDateTime value = 0;
  EXPECT_TRUE(TryEncodeDateTime({year, month, day, hour, minute, second, 0}, value));
  return value;
}

// Sets the fields both variants have. The elements are the last ones, wire 255 and relay 63, so a
// loop that stops short on saving or loading loses them.
void FillCommon(TTarvik& panel) {
  panel.ObjectName = "Склад №5 «Север»";
  panel.ObjectAddress = "ул. Ленина, 12";
  panel.CreationDate = Moment(2024, 3, 15, 14, 30, 5);
  panel.ModuleMasks[0] = 0x0F;
  panel.ModuleMasks[4] = 0xFFFFFFFF;
  // Sets bits 31 and 0; the number lies above the signed 32-bit range, and the file must still
  // give back all its bits.
  panel.ModuleMasks[12] = 0x80000001;
  TTarvikWire& wire = *panel.Wires.Find(255, false);
  wire.WireType = 3;
  wire.SetWireReaction(2);
  wire.SetWireMode(1);
  wire.ZoneIndex = 7;
  wire.DelayIn = 30;
  wire.DelayOut = 255;
  TTarvikRelay& relay = *panel.Relays.Find(63, false);
  relay.RelayType = 2;
  relay.OffMode = 3;
  relay.DelayTime = 0x85;
  relay.WorkTime = 0x7F;
  relay.WiresMask = SetOf({0, 100, 255});
  relay.TroublesMask = 0x77;
}

void ExpectCommon(const TTarvik& source, TTarvik& loaded) {
  EXPECT_EQ(loaded.ObjectName, source.ObjectName);
  EXPECT_EQ(loaded.ObjectAddress, source.ObjectAddress);
  // The date is compared by its parts with the numbers FillCommon used, not with the source, so
  // the two functions have to be changed together.
  const TDateTimeParts date = DecodeDateTime(loaded.CreationDate);
  EXPECT_EQ(std::make_tuple(date.Year, date.Month, date.Day, date.Hour, date.Minute, date.Second),
            std::make_tuple(2024, 3, 15, 14, 30, 5));
  EXPECT_EQ(loaded.ModuleMasks, source.ModuleMasks);
  const TTarvikWire& wire = *loaded.Wires.Find(255, false);
  EXPECT_EQ(wire.WireType, 3);
  EXPECT_EQ(wire.WireReaction(), 2);
  EXPECT_EQ(wire.WireMode(), 1);
  EXPECT_EQ(wire.ZoneIndex, 7);
  EXPECT_EQ(wire.DelayIn, 30);
  EXPECT_EQ(wire.DelayOut, 255);
  const TTarvikRelay& relay = *loaded.Relays.Find(63, false);
  EXPECT_EQ(relay.RelayType, 2);
  EXPECT_EQ(relay.OffMode, 3);
  EXPECT_EQ(relay.DelayTime, 0x85);
  EXPECT_EQ(relay.WorkTime, 0x7F);
  EXPECT_EQ(relay.WiresMask, SetOf({0, 100, 255}));
  EXPECT_EQ(relay.TroublesMask, 0x77);
}

void FillGuard(TTarvikGuard& guard) {
  FillCommon(guard);
  guard.TypePCN = 3;
  guard.TimeCorrection = 0x85;
  guard.AliceLine = 200;
  guard.AliceCard = 8;
  TTarvikGuardZone& zone = *guard.Zones.Find(200, false);
  zone.AckTime = 20;
  zone.AckButtonIndex = 32;
  zone.BypassWireIndex = 9;
  TTarvikGuardSiren& siren = *guard.Sirens.Find(1, false);
  siren.SirenType = 0x1F;
  siren.DelayTime = 12;
  siren.WorkTime = 0x82;
  siren.WiresMask = SetOf({17});
  siren.TroublesMask = 0x41;
  // Each level uses the last index of its own table: 255, 15 and 13. The codes have 14, 4 and 7
  // digits, so one that is short or has an odd number of digits must come back without padding.
  TTarvikKey& hoz = *guard.Keys.FindByLevel(gklHoz, 255, false);
  hoz.Digits = "0123456789ABCD";
  hoz.ZoneIndex = 200;
  hoz.AliceCards = "5A6B7C8D";
  guard.Keys.FindByLevel(gklGz, 15, false)->Digits = "FFEE";
  guard.Keys.FindByLevel(gklMonter, 13, false)->Digits = "1234567";
}

void FillFire(TTarvikFire& fire) {
  FillCommon(fire);
  fire.VerificationTime = 200;
  TTarvikFireZone& zone = *fire.Zones.Find(63, false);
  zone.ZoneType = 1;
  zone.OffMode = 2;
  zone.DelayTime = 0x81;
  zone.WorkTime = 10;
  zone.TroublesMask = 0x11;
  zone.WiresMask = SetOf({5});
  TTarvikFireIntSiren& intSiren = *fire.IntSirens.Find(1, false);
  intSiren.SirenType = 3;
  intSiren.OffMode = 2;
  intSiren.WorkMode = 1;
  intSiren.WorkTime = 0x90;
  intSiren.WiresMask = SetOf({200});
  intSiren.TroublesMask = 3;
  TTarvikFireExtSiren& extSiren = *fire.ExtSirens.Find(255, false);
  extSiren.SirenType = 1;
  extSiren.DelayTime = 15;
  extSiren.ZoneIndex = 15;
  // Index 95 is the last of the 96 QD relays, which are a table of their own beside Relays even
  // though both hold TTarvikRelay.
  TTarvikRelay& qd = *fire.QdRelays.Find(95, false);
  qd.RelayType = 1;
  qd.OffMode = 1;
  qd.DelayTime = 4;
  qd.WorkTime = 0x83;
  qd.WiresMask = SetOf({255});
  TTarvikKey& key = *fire.Keys.Find(3, false);
  key.Level = 2;
  // The leading zeros must be kept: the code is text, and reading it as a number would shorten it
  // to 1234.
  key.Digits = "00000000001234";
}

class ConfigRoundTrip : public ::testing::Test {
protected:
  TTempDir Dir;
};

TEST_F(ConfigRoundTrip, GuardRestoresEveryElementKind) {
  auto guard = NewPanel<TTarvikGuard>();
  FillGuard(*guard);
  const std::string path = Dir.Path("guard.cfg");
  ASSERT_TRUE(SaveGuardConfig(guard.get(), path).Ok());

  auto loaded = NewPanel<TTarvikGuard>();
  const TFileResult result = LoadGuardConfig(loaded.get(), path);
  ASSERT_TRUE(result.Ok()) << result.Message;
  ExpectCommon(*guard, *loaded);
  EXPECT_EQ(loaded->TypePCN, 3);
  EXPECT_EQ(loaded->TimeCorrection, 0x85);
  EXPECT_EQ(loaded->AliceLine, 200);
  EXPECT_EQ(loaded->AliceCard, 8);
  const TTarvikGuardZone& zone = *loaded->Zones.Find(200, false);
  EXPECT_EQ(std::make_tuple(zone.AckTime, zone.AckButtonIndex, zone.BypassWireIndex),
            std::make_tuple(uint8_t(20), uint8_t(32), uint8_t(9)));
  const TTarvikGuardSiren& siren = *loaded->Sirens.Find(1, false);
  EXPECT_EQ(siren.SirenType, 0x1F);
  EXPECT_EQ(siren.DelayTime, 12);
  EXPECT_EQ(siren.WorkTime, 0x82);
  EXPECT_EQ(siren.WiresMask, SetOf({17}));
  EXPECT_EQ(siren.TroublesMask, 0x41);
  const TTarvikKey& hoz = *loaded->Keys.FindByLevel(gklHoz, 255, false);
  EXPECT_EQ(hoz.Digits, "0123456789ABCD");
  EXPECT_EQ(hoz.ZoneIndex, 200);
  EXPECT_EQ(hoz.AliceCards, "5A6B7C8D");
  EXPECT_EQ(loaded->Keys.FindByLevel(gklGz, 15, false)->Digits, "FFEE");
  EXPECT_EQ(loaded->Keys.FindByLevel(gklMonter, 13, false)->Digits, "1234567");
  // FillGuard does not touch this key; its code comes from the new configuration. As a load clears
  // the keys a file does not list, finding it here shows that it was saved.
  EXPECT_EQ(loaded->Keys.FindByLevel(gklMaster, 0, false)->Digits, "0593");
  // The full texts are compared too, which covers elements and fields not checked one by one
  // above.
  EXPECT_EQ(GuardConfigText(*loaded), GuardConfigText(*guard));
}

TEST_F(ConfigRoundTrip, FireRestoresEveryElementKind) {
  auto fire = NewPanel<TTarvikFire>();
  FillFire(*fire);
  const std::string path = Dir.Path("fire.cfg");
  ASSERT_TRUE(SaveFireConfig(fire.get(), path).Ok());

  auto loaded = NewPanel<TTarvikFire>();
  const TFileResult result = LoadFireConfig(loaded.get(), path);
  ASSERT_TRUE(result.Ok()) << result.Message;
  ExpectCommon(*fire, *loaded);
  EXPECT_EQ(loaded->VerificationTime, 200);
  const TTarvikFireZone& zone = *loaded->Zones.Find(63, false);
  EXPECT_EQ(zone.ZoneType, 1);
  EXPECT_EQ(zone.OffMode, 2);
  EXPECT_EQ(zone.DelayTime, 0x81);
  EXPECT_EQ(zone.WorkTime, 10);
  EXPECT_EQ(zone.TroublesMask, 0x11);
  EXPECT_EQ(zone.WiresMask, SetOf({5}));
  const TTarvikFireIntSiren& intSiren = *loaded->IntSirens.Find(1, false);
  EXPECT_EQ(intSiren.SirenType, 3);
  EXPECT_EQ(intSiren.OffMode, 2);
  EXPECT_EQ(intSiren.WorkMode, 1);
  EXPECT_EQ(intSiren.WorkTime, 0x90);
  EXPECT_EQ(intSiren.WiresMask, SetOf({200}));
  EXPECT_EQ(intSiren.TroublesMask, 3);
  const TTarvikFireExtSiren& extSiren = *loaded->ExtSirens.Find(255, false);
  EXPECT_EQ(std::make_tuple(extSiren.SirenType, extSiren.DelayTime, extSiren.ZoneIndex),
            std::make_tuple(uint8_t(1), uint8_t(15), uint8_t(15)));
  const TTarvikRelay& qd = *loaded->QdRelays.Find(95, false);
  EXPECT_EQ(qd.RelayType, 1);
  EXPECT_EQ(qd.OffMode, 1);
  EXPECT_EQ(qd.DelayTime, 4);
  EXPECT_EQ(qd.WorkTime, 0x83);
  EXPECT_EQ(qd.WiresMask, SetOf({255}));
  const TTarvikKey& key = *loaded->Keys.Find(3, false);
  EXPECT_EQ(key.Level, 2);
  EXPECT_EQ(key.Digits, "00000000001234");
  EXPECT_EQ(loaded->Keys.Find(15, false)->Digits, "0862");
  EXPECT_EQ(FireConfigText(*loaded), FireConfigText(*fire));
}

// With the 256 external sirens of a full configuration the QD relays are saved as
// RelayQd257..RelayQd352 and counted together with the sirens.
TEST_F(ConfigRoundTrip, FireQdRelaySectionsContinueTheExternalSirenNumbers) {
  auto fire = NewPanel<TTarvikFire>();
  const std::string text = FireConfigText(*fire);
  // RelayQdCount is 256 + 96 = 352, the number of the last section and not of relays; the loader
  // must still find all 96 from it.
  EXPECT_NE(text.find("ExtSirenCount=256\r\nRelayQdCount=352\r\n"), std::string::npos);
  EXPECT_EQ(text.find("[RelayQd256]"), std::string::npos);
  EXPECT_NE(text.find("[RelayQd257]\r\nRelayIndex=0\r\n"), std::string::npos);
  EXPECT_NE(text.find("[RelayQd352]\r\nRelayIndex=95\r\n"), std::string::npos);
  EXPECT_EQ(text.find("[RelayQd353]"), std::string::npos);

  // Values 1 to 96 fit a byte and differ for each relay, so relays mixed up by the shifted section
  // numbers would be noticed.
  for (const auto& relay : fire->QdRelays) relay->WorkTime = uint8_t(relay->Index + 1);
  const std::string path = Dir.Path("qd.cfg");
  ASSERT_TRUE(SaveFireConfig(fire.get(), path).Ok());
  auto loaded = NewPanel<TTarvikFire>();
  ASSERT_TRUE(LoadFireConfig(loaded.get(), path).Ok());
  ASSERT_EQ(loaded->QdRelays.Count(), 96);
  for (const auto& relay : loaded->QdRelays) EXPECT_EQ(relay->WorkTime, relay->Index + 1);
}

TEST_F(ConfigRoundTrip, SavingTwiceStoresTheSameIniText) {
  auto guard = NewPanel<TTarvikGuard>();
  FillGuard(*guard);
  ASSERT_TRUE(SaveGuardConfig(guard.get(), Dir.Path("a.cfg")).Ok());
  ASSERT_TRUE(SaveGuardConfig(guard.get(), Dir.Path("b.cfg")).Ok());
  const auto first = ReadZip(Dir.Path("a.cfg"));
  const auto second = ReadZip(Dir.Path("b.cfg"));
  ASSERT_EQ(first.size(), 1u);
  ASSERT_EQ(second.size(), 1u);
  // Compares the entries' contents and not the archive files, since a ZIP also stores a
  // modification time for each entry that may differ between two saves.
  EXPECT_EQ(first[0].Content, second[0].Content);
  // The entry is stored in CP1251, while the text function gives UTF-8, so the text is converted
  // before comparing.
  EXPECT_EQ(first[0].Content, Utf8ToCp1251(GuardConfigText(*guard)));
}

// The fields kept under keys that files written earlier lack: the verification of a
// wire and the fire panel's settings for the monitoring unit.
struct TAddedField {
  const char* Section;
  const char* Key;
  const char* Written;  // the value in the file after Set
  std::function<void(TTarvik&)> Set;  // away from a new configuration's value
  // Wide enough to hold both a flag and a full unsigned 32-bit number, 4294967295, without a
  // change of sign.
  std::function<int64_t(TTarvik&)> Value;
};

// What Check needs to know about a variant. Save, Load and Text all take the common base class, so
// the same steps run for the guard and the fire panel; Make has to give the class that the other
// functions expect.
struct TVariantFiles {
  const char* Entry;
  std::function<std::unique_ptr<TTarvik>()> Make;
  TFileResult (*Save)(TTarvik*, const std::string&);
  TFileResult (*Load)(TTarvik*, const std::string&);
  std::string (*Text)(TTarvik&);
};

TTarvikWire& Wire17(TTarvik& panel) { return *panel.Wires.Find(17, false); }
// Casts by reference, so a guard panel passed here raises std::bad_cast instead of being read as
// the wrong type.
TTarvikFire& Fire(TTarvik& panel) { return dynamic_cast<TTarvikFire&>(panel); }

// Section numbers start at 1 and wire indexes at 0, so in a full configuration wire 17 is saved as
// Wire18.
const TAddedField WireVerification{"Wire18", "Verification", "1", [](TTarvik& p) { Wire17(p).Verification = true; },
                                   [](TTarvik& p) { return int64_t(Wire17(p).Verification); }};

class ConfigAddedFields : public ConfigRoundTrip {
protected:
  // Saves the configuration with the field set, checks where the file holds it and
  // that it comes back; then loads the same text without the key, as an older file
  // has it, and expects the field as the panel object held it before.
  void Check(const TVariantFiles& variant, const TAddedField& field) {
    SCOPED_TRACE(std::string(variant.Entry) + " " + field.Key);
    const std::string path = Dir.Path("added.cfg");
    const std::unique_ptr<TTarvik> source = variant.Make();
    // The value a new configuration has. The field must differ from it once set, or the checks
    // below would pass even with the key lost.
    const int64_t fresh = field.Value(*source);
    field.Set(*source);
    ASSERT_NE(field.Value(*source), fresh);
    ASSERT_TRUE(variant.Save(source.get(), path).Ok());
    const auto entries = ReadZip(path);
    ASSERT_EQ(entries.size(), 1u);
    const std::string text = Cp1251ToUtf8(entries[0].Content);
    TIniFile ini;
    ini.SetText(text);
    // The default text keeps an absent key from passing for a written value.
    EXPECT_EQ(ini.ReadString(field.Section, field.Key, "missing"), field.Written);

    const std::unique_ptr<TTarvik> loaded = variant.Make();
    ASSERT_TRUE(variant.Load(loaded.get(), path).Ok());
    EXPECT_EQ(field.Value(*loaded), field.Value(*source));
    EXPECT_EQ(variant.Text(*loaded), variant.Text(*source));

    // The line break in front ties the match to the start of a line, so a longer key that ends in
    // the same name is not hit.
    const std::string line = "\r\n" + std::string(field.Key) + "=" + field.Written + "\r\n";
    std::string older = text;
    const size_t at = older.find(line);
    ASSERT_NE(at, std::string::npos);
    // Takes out the key and the line break before it but leaves the one after it, so the
    // neighbouring lines stay apart. For Verification=1 the match has 18 characters and 16 are
    // erased.
    older.erase(at, line.size() - 2);
    WriteZip(path, variant.Entry, Utf8ToCp1251(older));
    // Two loads of the text without the key: a new object must stay at its starting value, and one
    // with the field set must keep it. Together they show that a missing key means the object's
    // current value and not a fixed default.
    const std::unique_ptr<TTarvik> unset = variant.Make();
    ASSERT_TRUE(variant.Load(unset.get(), path).Ok());
    EXPECT_EQ(field.Value(*unset), fresh);
    const std::unique_ptr<TTarvik> set = variant.Make();
    field.Set(*set);
    ASSERT_TRUE(variant.Load(set.get(), path).Ok());
    EXPECT_EQ(variant.Text(*set), variant.Text(*source));
  }
};

TEST_F(ConfigAddedFields, GuardKeepsThemAndOlderFilesLoadAsBefore) {
  const TVariantFiles guard{"tarvik.ini", [] { return std::unique_ptr<TTarvik>(NewPanel<TTarvikGuard>()); },
                            SaveGuardConfig, LoadGuardConfig, GuardConfigText};
  for (const TAddedField& field : {WireVerification}) Check(guard, field);
}

TEST_F(ConfigAddedFields, FireKeepsThemAndOlderFilesLoadAsBefore) {
  const TVariantFiles fire{"tarvikf.ini", [] { return std::unique_ptr<TTarvik>(NewPanel<TTarvikFire>()); },
                           SaveFireConfig, LoadFireConfig, FireConfigText};
  const TAddedField fields[] = {
      WireVerification,
      {"System", "BpsLinkCheck", "1", [](TTarvik& p) { Fire(p).BpsLinkCheck = true; },
       [](TTarvik& p) { return int64_t(Fire(p).BpsLinkCheck); }},
      // The full 32 bits, as the panel's memory may hold them.
      {"System", "BpsSerial", "4294967295", [](TTarvik& p) { Fire(p).BpsSerial = 0xFFFFFFFF; },
       [](TTarvik& p) { return int64_t(Fire(p).BpsSerial); }},
  };
  // Every round writes the same added.cfg again. An ASSERT that fails inside Check ends that call
  // alone, so the next field is still tried.
  for (const TAddedField& field : fields) Check(fire, field);
}

}  // namespace
