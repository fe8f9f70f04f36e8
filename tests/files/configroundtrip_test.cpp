// Saving a configuration to a .cfg archive and loading it into a fresh panel object.
#include <gtest/gtest.h>

#include <memory>
#include <tuple>

#include "files/configfile.h"
#include "filetest.h"
#include "model/tarvikfire.h"
#include "model/tarvikguard.h"
#include "support/cp1251.h"

namespace {

template <class T>
std::unique_ptr<T> NewPanel() {
  auto panel = std::make_unique<T>();
  panel->NewConfiguration();
  return panel;
}

TWireSet SetOf(std::initializer_list<int> bits) {
  TWireSet set{};
  for (int bit : bits) BitSet(set.data(), bit);
  return set;
}

TDateTime Moment(int year, int month, int day, int hour, int minute, int second) {
  TDateTime value = 0;
  EXPECT_TRUE(TryEncodeDateTime({year, month, day, hour, minute, second, 0}, value));
  return value;
}

void FillCommon(TTarvik& panel) {
  panel.ObjectName = "Склад №5 «Север»";
  panel.ObjectAddress = "ул. Ленина, 12";
  panel.CreationDate = Moment(2024, 3, 15, 14, 30, 5);
  panel.ModuleMasks[0] = 0x0F;
  panel.ModuleMasks[4] = 0xFFFFFFFF;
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
  TTarvikRelay& qd = *fire.QdRelays.Find(95, false);
  qd.RelayType = 1;
  qd.OffMode = 1;
  qd.DelayTime = 4;
  qd.WorkTime = 0x83;
  qd.WiresMask = SetOf({255});
  TTarvikKey& key = *fire.Keys.Find(3, false);
  key.Level = 2;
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
  EXPECT_EQ(loaded->Keys.FindByLevel(gklMaster, 0, false)->Digits, "0593");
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
  EXPECT_NE(text.find("ExtSirenCount=256\r\nRelayQdCount=352\r\n"), std::string::npos);
  EXPECT_EQ(text.find("[RelayQd256]"), std::string::npos);
  EXPECT_NE(text.find("[RelayQd257]\r\nRelayIndex=0\r\n"), std::string::npos);
  EXPECT_NE(text.find("[RelayQd352]\r\nRelayIndex=95\r\n"), std::string::npos);
  EXPECT_EQ(text.find("[RelayQd353]"), std::string::npos);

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
  EXPECT_EQ(first[0].Content, second[0].Content);
  EXPECT_EQ(first[0].Content, Utf8ToCp1251(GuardConfigText(*guard)));
}

}  // namespace
