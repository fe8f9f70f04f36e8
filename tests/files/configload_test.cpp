// Loading hand-made configuration texts: the rules for counts, indexes, defaults
// and values out of range.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <tuple>

#include "files/configfile.h"
#include "filetest.h"
#include "model/tarvikfire.h"
#include "model/tarvikfirelayout.h"
#include "model/tarvikguard.h"
#include "model/tarvikguardlayout.h"

namespace {

// Each hex digit carries four wires, so 64 of them make the full set of 256.
const std::string AllOnes(64, 'F');

class ConfigLoad : public ::testing::Test {
protected:
  // Loads into the panel as the test prepared it, without emptying it first; the tests of defaults
  // rely on that to see which earlier values survive. The entry name goes with the variant.
  TFileResult LoadGuard(TTarvikGuard& guard, const std::string& ini) {
    WriteConfigIni(Path, "tarvik.ini", ini);
    return LoadGuardConfig(&guard, Path);
  }
  TFileResult LoadFire(TTarvikFire& fire, const std::string& ini) {
    WriteConfigIni(Path, "tarvikf.ini", ini);
    return LoadFireConfig(&fire, Path);
  }
  // Has to stay above Path: members are initialised in declaration order, and Path is built from
  // this directory.
  TTempDir Dir;
  std::string Path = Dir.Path("test.cfg");
};

TEST_F(ConfigLoad, RelaySectionFillsTheRelayOfItsIndex) {
  auto guard = NewPanel<TTarvikGuard>();
  // 64 digits make 32 bytes, lowest wires first. The leading 01 is bit 0 of byte 0, wire 0; the
  // closing 80 is bit 7 of byte 31, wire 31 * 8 + 7 = 255.
  const std::string mask = "01" + std::string(60, '0') + "80";
  ASSERT_TRUE(LoadGuard(*guard, "[System]\nRelayCount=1\n[Relay1]\nRelayIndex=3\nRelayType=2\nWiresMask=" + mask +
                                    "\nTroublesMask=5\n")
                  .Ok());
  const TTarvikRelay& relay = *guard->Relays.Find(3, false);
  EXPECT_EQ(relay.RelayType, 2);
  EXPECT_EQ(relay.TroublesMask, 5);
  EXPECT_TRUE(BitTest(relay.WiresMask.data(), 0));
  EXPECT_TRUE(BitTest(relay.WiresMask.data(), 255));
  EXPECT_EQ(BitCount(relay.WiresMask), 2);
  // The section is Relay1 but its RelayIndex is 3. A loader that took the section number for the
  // index would miss relay 3 and could write type 2 to a neighbour such as relay 0.
  EXPECT_EQ(guard->Relays.Find(0, false)->RelayType, 0);
}

// WireCount=3 makes Wire1 to Wire3 the sections looked for. Wire2 is absent and costs nothing but
// itself, Wire4 lies beyond the count, and the name Wire2x does not pass for Wire2, so wires 4 and
// 5 keep type 0.
TEST_F(ConfigLoad, CountLimitsTheSectionsAndMissingOnesAreSkipped) {
  auto guard = NewPanel<TTarvikGuard>();
  ASSERT_TRUE(LoadGuard(*guard,
                        "[System]\nWireCount=3\n"
                        "[Wire1]\nWireIndex=1\nWireType=1\n"
                        "[Wire3]\nWireIndex=3\nWireType=3\n"
                        "[Wire4]\nWireIndex=4\nWireType=2\n"
                        "[Wire2x]\nWireIndex=5\nWireType=2\n")
                  .Ok());
  EXPECT_EQ(guard->Wires.Find(1, false)->WireType, 1);
  EXPECT_EQ(guard->Wires.Find(3, false)->WireType, 3);
  EXPECT_EQ(guard->Wires.Find(4, false)->WireType, 0);
  EXPECT_EQ(guard->Wires.Find(5, false)->WireType, 0);
}

TEST_F(ConfigLoad, FireQdRelaysNumberedFromOneLoadToo) {
  // Saved archives number these sections on from the external sirens, so a full one begins at
  // RelayQd257. Here there are no siren sections and the numbers run from 1 to the plain count of
  // 96.
  std::string ini = "[System]\nRelayQdCount=96\n";
  for (int i = 0; i < 96; ++i)
    ini += "[RelayQd" + std::to_string(i + 1) + "]\nRelayIndex=" + std::to_string(i) +
           "\nWorkTime=" + std::to_string(i + 1) + "\n";
  auto fire = NewPanel<TTarvikFire>();
  ASSERT_TRUE(LoadFire(*fire, ini).Ok());
  ASSERT_EQ(fire->QdRelays.Count(), 96);
  for (const auto& relay : fire->QdRelays) EXPECT_EQ(relay->WorkTime, relay->Index + 1);
}

TEST_F(ConfigLoad, ExternalSirenFields) {
  auto fire = NewPanel<TTarvikFire>();
  ASSERT_TRUE(
      LoadFire(*fire, "[System]\nExtSirenCount=1\n[ExtSiren1]\nSirenIndex=255\nSirenType=1\nDelayTime=3\nZoneIndex=5\n")
          .Ok());
  const TTarvikFireExtSiren& siren = *fire->ExtSirens.Find(255, false);
  EXPECT_EQ(siren.SirenType, 1);
  EXPECT_EQ(siren.DelayTime, 3);
  EXPECT_EQ(siren.ZoneIndex, 5);
}

TEST_F(ConfigLoad, KeySectionsWithoutIndexOrWithLevel255AreIgnored) {
  // The level is cut to its low byte before it is judged: 511 becomes 255 and is ignored like a
  // plain 255, while 257 becomes 1 and is taken. Key2 has no index, so only Key4 is left, as level
  // 1, index 5.
  const std::string keys =
      "[System]\nKeyCount=4\n"
      "[Key1]\nKeyIndex=2\nKeyLevel=255\nDigits=AAAA\n"
      "[Key2]\nKeyLevel=1\nDigits=BBBB\n"
      "[Key3]\nKeyIndex=4\nKeyLevel=511\nDigits=CCCC\n"
      "[Key4]\nKeyIndex=5\nKeyLevel=257\nDigits=DDDD\nZoneIndex=9\n";
  auto guard = NewPanel<TTarvikGuard>();
  const int guardKeys = guard->Keys.Count();
  ASSERT_TRUE(LoadGuard(*guard, keys).Ok());
  EXPECT_EQ(guard->Keys.Count(), guardKeys);
  const TTarvikKey& gz = *guard->Keys.FindByLevel(gklGz, 5, false);
  EXPECT_EQ(gz.Digits, "DDDD");
  EXPECT_EQ(gz.ZoneIndex, 9);
  EXPECT_EQ(gz.AliceCards, "");
  for (const auto& key : guard->Keys) EXPECT_NE(key->Digits, "AAAA");

  auto fire = NewPanel<TTarvikFire>();
  // Key4 has no AliceCards line, so the card set here must be gone after the load: in a key
  // section a missing value means empty, unlike [System] values, which fall back to what the
  // object held.
  fire->Keys.Find(5, false)->AliceCards = "12345678";
  ASSERT_TRUE(LoadFire(*fire, keys).Ok());
  EXPECT_EQ(fire->Keys.Count(), 16);
  EXPECT_EQ(fire->Keys.Find(2, false)->Digits, "");
  EXPECT_EQ(fire->Keys.Find(4, false)->Digits, "");
  const TTarvikKey& key = *fire->Keys.Find(5, false);
  EXPECT_EQ(key.Level, 1);
  EXPECT_EQ(key.Digits, "DDDD");
  EXPECT_EQ(key.AliceCards, "");
}

TEST_F(ConfigLoad, WireReactionAndModeOutsideTheirRangeKeepTheWireValues) {
  auto guard = NewPanel<TTarvikGuard>();
  // These values are what the load has to leave alone: reaction 7 and mode -1 are passed over
  // without an error, where a byte such as WireType=300 would stop the load. Wire 1 shows that 3
  // and 2 are accepted.
  guard->Wires.Find(0, false)->SetWireReaction(2);
  guard->Wires.Find(0, false)->SetWireMode(1);
  ASSERT_TRUE(LoadGuard(*guard, "[System]\nWireCount=2\n[Wire1]\nWireIndex=0\nWireReaction=7\nWireMode=-1\n"
                                "[Wire2]\nWireIndex=1\nWireReaction=3\nWireMode=2\n")
                  .Ok());
  EXPECT_EQ(guard->Wires.Find(0, false)->WireReaction(), 2);
  EXPECT_EQ(guard->Wires.Find(0, false)->WireMode(), 1);
  EXPECT_EQ(guard->Wires.Find(1, false)->WireReaction(), 3);
  EXPECT_EQ(guard->Wires.Find(1, false)->WireMode(), 2);
}

TEST_F(ConfigLoad, ByteValueOutOfRangeStopsTheLoadAndKeepsWhatWasRead) {
  struct TCase {
    const char* Ini;
    const char* Message;
  };
  // The load stops at a later wire, at a negative value, and in a zone section, which is read
  // after the wires. In each case Wire1 has been read by then.
  const TCase cases[] = {
      {"[System]\nWireCount=3\n[Wire1]\nWireIndex=0\nWireType=1\n[Wire2]\nWireIndex=1\nWireType=2\nDelayIn=9\n"
       "[Wire3]\nWireIndex=2\nWireType=300\n",
       ": value 300 out of range in section Wire3 key WireType"},
      {"[System]\nWireCount=3\n[Wire1]\nWireIndex=0\nWireType=1\n[Wire2]\nWireIndex=1\nWireType=2\nDelayIn=-1\n",
       ": value -1 out of range in section Wire2 key DelayIn"},
      {"[System]\nWireCount=1\nZoneCount=1\n[Wire1]\nWireIndex=0\nWireType=1\n[Zone1]\nZoneIndex=256\n",
       ": value 256 out of range in section Zone1 key ZoneIndex"},
  };
  for (const TCase& item : cases) {
    SCOPED_TRACE(item.Message);
    auto guard = NewPanel<TTarvikGuard>();
    const TFileResult result = LoadGuard(*guard, item.Ini);
    EXPECT_EQ(result.Status, TFileStatus::BadValue);
    EXPECT_TRUE(result.ShownAsLoadError());
    EXPECT_EQ(result.Message, Path + item.Message);
    EXPECT_EQ(guard->Wires.Find(0, false)->WireType, 1) << "the section read before keeps its values";
  }
}

TEST_F(ConfigLoad, IndexesAreRangeCheckedAndNegativeIndexesSkip) {
  auto fire = NewPanel<TTarvikFire>();
  // A negative index skips its section without an error, 255 is the last wire, and 256 no longer
  // fits a byte and is refused.
  ASSERT_TRUE(LoadFire(*fire, "[System]\nZoneCount=2\nIntSirenCount=1\nWireCount=1\n"
                              "[Zone1]\nZoneIndex=-1\nZoneType=1\n[Zone2]\nZoneIndex=63\nZoneType=1\n"
                              "[IntSiren1]\nSirenIndex=-5\nSirenType=2\n"
                              "[Wire1]\nWireIndex=255\nWireType=2\n")
                  .Ok());
  EXPECT_EQ(fire->Zones.Find(63, false)->ZoneType, 1);
  for (const auto& zone : fire->Zones) EXPECT_EQ(zone->ZoneType, zone->Index == 63 ? 1 : 0);
  for (const auto& siren : fire->IntSirens) EXPECT_EQ(siren->SirenType, 0);
  EXPECT_EQ(fire->Wires.Find(255, false)->WireType, 2);

  const TFileResult result = LoadFire(*fire, "[System]\nIntSirenCount=1\n[IntSiren1]\nSirenIndex=256\n");
  EXPECT_EQ(result.Status, TFileStatus::BadValue);
  EXPECT_EQ(result.Message, Path + ": value 256 out of range in section IntSiren1 key SirenIndex");
}

TEST_F(ConfigLoad, MissingOrEmptyWiresMaskClearsTheSet) {
  auto fire = NewPanel<TTarvikFire>();
  // All bits are set beforehand, so a count of 0 can only come from the load. Zone 0 has no
  // WiresMask line and zone 1 an empty one; both clear the set instead of keeping it.
  for (int i : {0, 1, 2}) fire->Zones.Find(i, false)->WiresMask.fill(0xFF);
  ASSERT_TRUE(LoadFire(*fire, "[System]\nZoneCount=3\n[Zone1]\nZoneIndex=0\n[Zone2]\nZoneIndex=1\nWiresMask=\n"
                              "[Zone3]\nZoneIndex=2\nWiresMask=" + AllOnes + "\n")
                  .Ok());
  EXPECT_EQ(BitCount(fire->Zones.Find(0, false)->WiresMask), 0);
  EXPECT_EQ(BitCount(fire->Zones.Find(1, false)->WiresMask), 0);
  EXPECT_EQ(BitCount(fire->Zones.Find(2, false)->WiresMask), 256);
}

TEST_F(ConfigLoad, SystemValuesDefaultToTheCurrentOnes) {
  auto guard = NewPanel<TTarvikGuard>();
  guard->ObjectAddress = "прежний адрес";
  guard->ModuleMasks[3] = 7;
  const TDateTime date = guard->CreationDate;
  // Numbers here are cut to the size of their field, not refused: TypePCN 259 - 256 = 3, AliceLine
  // -1 gives 255, Module4 4294967297 - 4294967296 = 1, and Module5 -1 sets all 32 bits. The text
  // abc reads as 0. The 31st of February is no date and leaves the old one, and Module3 has no
  // line and keeps its 7.
  ASSERT_TRUE(LoadGuard(*guard, "[System]\nObjectName=Новое имя\nCreationDate=31.02.2024\nTypePCN=259\n"
                                "AliceLine=-1\nModule4=4294967297\nModule5=-1\nModule6=abc\n")
                  .Ok());
  EXPECT_EQ(guard->ObjectName, "Новое имя");
  EXPECT_EQ(guard->ObjectAddress, "прежний адрес");
  EXPECT_EQ(guard->CreationDate, date);
  EXPECT_EQ(guard->TypePCN, 3);
  EXPECT_EQ(guard->AliceLine, 255);
  EXPECT_EQ(guard->AliceCard, 1);
  EXPECT_EQ(guard->ModuleMasks[3], 7u);
  EXPECT_EQ(guard->ModuleMasks[4], 1u);
  EXPECT_EQ(guard->ModuleMasks[5], 0xFFFFFFFFu);
  EXPECT_EQ(guard->ModuleMasks[6], 0u);

  auto fire = NewPanel<TTarvikFire>();
  // The verification time becomes 300 - 256 = 44, and a BpsLinkCheck of 2 counts as true. An
  // unreadable BpsSerial gives 123456, not the 0 that an unreadable module mask gives.
  ASSERT_TRUE(LoadFire(*fire, "[System]\nVerificationTime=300\nCreationDate=01.02.2023 10:20\n"
                              "BpsLinkCheck=2\nBpsSerial=abc\nWireCount=1\n[Wire1]\nWireIndex=3\nVerification=x\n")
                  .Ok());
  EXPECT_EQ(fire->VerificationTime, 44);
  EXPECT_TRUE(fire->BpsLinkCheck);
  EXPECT_EQ(fire->BpsSerial, 123456u);
  EXPECT_FALSE(fire->Wires.Find(3, false)->Verification);
  const TDateTimeParts parts = DecodeDateTime(fire->CreationDate);
  EXPECT_EQ(std::make_tuple(parts.Year, parts.Month, parts.Day, parts.Hour, parts.Minute),
            std::make_tuple(2023, 2, 1, 10, 20));
}

}  // namespace

namespace {

// A crafted file with a hundred thousand element sections loads, and its lookups do
// not go through every section (that took minutes).
TEST_F(ConfigLoad, HundredThousandSectionsLoad) {
  // Wire indexes repeat every 256 sections. Type 2 goes to the last 256, from n = 99745 on, which
  // hold each index exactly once; as later sections overwrite earlier ones, every wire must end
  // with type 2.
  constexpr int Sections = 100000;
  std::string ini = "[System]\nWireCount=" + std::to_string(Sections) + "\n";
  for (int n = 1; n <= Sections; ++n)
    ini += "[Wire" + std::to_string(n) + "]\nWireIndex=" + std::to_string((n - 1) % 256) +
           "\nWireType=" + std::to_string(n > Sections - 256 ? 2 : 1) + "\n";
  auto guard = NewPanel<TTarvikGuard>();
  ASSERT_TRUE(LoadGuard(*guard, ini).Ok());
  // The last sections of each index are read last.
  for (int index : {0, 100, 255}) EXPECT_EQ(guard->Wires.Find(index, false)->WireType, 2) << index;
}

TEST_F(ConfigLoad, ByteOrderMarkBeforeTheIniIsSkipped) {
  // WriteZip puts the three mark bytes directly before [System]. If they stayed part of the first
  // line, that header would not be recognised and neither the name nor the wire count would be
  // read.
  WriteZip(Path, "tarvik.ini", "\xEF\xBB\xBF[System]\r\nObjectName=Bom\r\nWireCount=1\r\n[Wire1]\r\nWireIndex=7\r\nWireType=3\r\n");
  auto guard = NewPanel<TTarvikGuard>();
  ASSERT_TRUE(LoadGuardConfig(guard.get(), Path).Ok());
  EXPECT_EQ(guard->ObjectName, "Bom");
  EXPECT_EQ(guard->Wires.Find(7, false)->WireType, 3);
}

// A key with a level (or a zone) but no code is unassigned, so a configuration gives
// the same image whether it is encoded at once or after a round trip through a file.
TEST_F(ConfigLoad, KeyWithoutCodeIsUnassignedEverywhere) {
  struct TCase {
    const char* Entry;
    std::string Ini;
    std::function<std::unique_ptr<TTarvik>()> Make;
    int Record;  // image address of the key's record
  };
  const TCase cases[] = {
      {"tarvikf.ini", "[System]\nKeyCount=1\n[Key1]\nKeyIndex=3\nKeyLevel=2\n",
       [] { return NewPanel<TTarvikFire>(); }, FireKeyBase + 8 * 3},
      {"tarvik.ini", "[System]\nKeyCount=1\n[Key1]\nKeyIndex=2\nKeyLevel=1\nZoneIndex=5\n",
       [] { return NewPanel<TTarvikGuard>(); }, GuardKeyBase(gklGz) + 8 * 2},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Entry);
    const bool fire = std::string(c.Entry) == "tarvikf.ini";
    const auto load = [&](TTarvik& panel, const std::string& path) {
      return fire ? LoadFireConfig(&panel, path) : LoadGuardConfig(&panel, path);
    };
    WriteConfigIni(Path, c.Entry, c.Ini);
    auto direct = c.Make();
    ASSERT_TRUE(load(*direct, Path).Ok());
    direct->EncodeForWrite();
    EXPECT_EQ(std::vector<uint8_t>(direct->Image.begin() + c.Record, direct->Image.begin() + c.Record + 8),
              std::vector<uint8_t>(8, 0));
    if (fire) {
      EXPECT_EQ(direct->Keys.Find(3, false)->Level, 0);
    }

    // The second path goes through a file: saved after encoding, loaded into a new panel and
    // encoded again, it must give an image with the same checksum.
    const std::string again = Dir.Path("again.cfg");
    ASSERT_TRUE((fire ? SaveFireConfig(direct.get(), again) : SaveGuardConfig(direct.get(), again)).Ok());
    auto reloaded = c.Make();
    ASSERT_TRUE(load(*reloaded, again).Ok());
    reloaded->EncodeForWrite();
    EXPECT_EQ(direct->ImageCrc(), reloaded->ImageCrc());
  }
}

}  // namespace

// The archive lists every key with a code: one it does not list has none, so a
// configuration saved without a МАСТЕР code does not get the default one of a new
// configuration back when it is loaded.
TEST_F(ConfigLoad, KeysTheFileDoesNotListHaveNoCode) {
  auto guard = NewPanel<TTarvikGuard>();
  // Only a level 1 key is listed, and that alone has to wipe the master code a new configuration
  // starts with.
  ASSERT_TRUE(LoadGuard(*guard, "[System]\nKeyCount=1\n[Key1]\nKeyIndex=0\nKeyLevel=1\nDigits=00001B4F2E7A01\n").Ok());
  EXPECT_TRUE(guard->Keys.FindByLevel(gklMaster, 0, true)->Digits.empty());
  EXPECT_EQ(guard->Keys.FindByLevel(gklGz, 0, true)->Digits, "00001B4F2E7A01");

  auto fire = NewPanel<TTarvikFire>();
  // A count of 0 lists nothing, so the last fire key, which holds the master code, loses both its
  // code and its level.
  ASSERT_TRUE(LoadFire(*fire, "[System]\nKeyCount=0\n").Ok());
  const TTarvikKey& master = *fire->Keys.Find(FireKeyCount - 1, false);
  EXPECT_TRUE(master.Digits.empty());
  EXPECT_EQ(master.Level, 0);
}
