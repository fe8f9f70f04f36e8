// Indexes and key codes that the panel has no place for: the archive of either
// variant and the key file refuse them as they refuse a byte out of range, and take
// the last one the panel has.
#include <gtest/gtest.h>

#include <string>

#include "files/configfile.h"
#include "filetest.h"
#include "model/tarvikfire.h"
#include "model/tarvikguard.h"

namespace {

enum class TKind { GuardCfg, FireCfg, Keys };

// The switch has no default, so a compiler that warns about unhandled enumerators points here when
// a kind is added. The return below it is for the end of the function, which no named kind
// reaches.
const char* KindName(TKind kind) {
  switch (kind) {
    case TKind::GuardCfg: return "guard .cfg";
    case TKind::FireCfg: return "fire .cfg";
    case TKind::Keys: return "guard .keys";
  }
  return "";
}

class ConfigRange : public ::testing::Test {
protected:
  // Loads the INI text (UTF-8, "\n" line ends) as a file of that kind into a new configuration.
  TFileResult Load(TKind kind, const std::string& ini) {
    if (kind == TKind::FireCfg) {
      WriteConfigIni(Path, "tarvikf.ini", ini);
      // The temporary panel lives until the end of the full expression, long enough for the load,
      // and is then dropped: the tests using this helper look at the result alone.
      return LoadFireConfig(NewPanel<TTarvikFire>().get(), Path);
    }
    if (kind == TKind::GuardCfg) {
      WriteConfigIni(Path, "tarvik.ini", ini);
      return LoadGuardConfig(NewPanel<TTarvikGuard>().get(), Path);
    }
    // A key file is the bare INI text, not an entry in an archive.
    WriteBytes(Path, ini);
    return LoadKeys(NewPanel<TTarvikGuard>().get(), Path);
  }
  void ExpectRefused(const TFileResult& result, const std::string& message) {
    EXPECT_EQ(result.Status, TFileStatus::BadValue);
    EXPECT_TRUE(result.ShownAsLoadError());
    EXPECT_EQ(result.Message, Path + ": " + message);
  }
  TTempDir Dir;
  std::string Path = Dir.Path("range.cfg");
};

// One section of each element kind, its index the last the panel has and one past it.
TEST_F(ConfigRange, IndexPastThePanelsElementsIsRefused) {
  struct TCase {
    TKind Kind;
    std::string CountKey, Section, Lines, IndexKey;
    int Last;
  };
  // Each Last is one less than the size of the table. Guard keys have a row per level since each
  // level has its own table: 256, 16, 14 and 2 places for levels 0 to 3, so level 2 takes index 13
  // and refuses 14. Key files are held to the same limits.
  const TCase cases[] = {
      {TKind::GuardCfg, "WireCount", "Wire1", "WireType=1\n", "WireIndex", 255},
      {TKind::GuardCfg, "ZoneCount", "Zone1", "AckTime=3\n", "ZoneIndex", 255},
      {TKind::GuardCfg, "RelayCount", "Relay1", "RelayType=1\n", "RelayIndex", 63},
      {TKind::GuardCfg, "SirenCount", "Siren1", "SirenType=1\n", "SirenIndex", 1},
      {TKind::GuardCfg, "KeyCount", "Key1", "KeyLevel=0\nDigits=1234\n", "KeyIndex", 255},
      {TKind::GuardCfg, "KeyCount", "Key1", "KeyLevel=1\nDigits=1234\n", "KeyIndex", 15},
      {TKind::GuardCfg, "KeyCount", "Key1", "KeyLevel=2\nDigits=1234\n", "KeyIndex", 13},
      {TKind::GuardCfg, "KeyCount", "Key1", "KeyLevel=3\nDigits=1234\n", "KeyIndex", 1},
      {TKind::FireCfg, "WireCount", "Wire1", "WireType=1\n", "WireIndex", 255},
      {TKind::FireCfg, "ZoneCount", "Zone1", "ZoneType=1\n", "ZoneIndex", 63},
      {TKind::FireCfg, "RelayCount", "Relay1", "RelayType=1\n", "RelayIndex", 63},
      {TKind::FireCfg, "IntSirenCount", "IntSiren1", "SirenType=1\n", "SirenIndex", 1},
      {TKind::FireCfg, "ExtSirenCount", "ExtSiren1", "SirenType=1\n", "SirenIndex", 255},
      {TKind::FireCfg, "RelayQdCount", "RelayQd1", "RelayType=1\n", "RelayIndex", 95},
      {TKind::FireCfg, "KeyCount", "Key1", "KeyLevel=1\nDigits=1234\n", "KeyIndex", 15},
      {TKind::Keys, "KeyCount", "Key1", "KeyLevel=1\nDigits=1234\n", "KeyIndex", 15},
      {TKind::Keys, "KeyCount", "Key1", "KeyLevel=2\nDigits=1234\n", "KeyIndex", 13},
  };
  for (const TCase& c : cases) {
    // For the first row and index 256 this gives WireCount=1, then section Wire1 with WireType=1
    // and WireIndex=256. The index line comes last in its section and is still the one the message
    // has to name.
    const auto ini = [&](long long index) {
      return "[System]\n" + c.CountKey + "=1\n[" + c.Section + "]\n" + c.Lines + c.IndexKey + "=" +
             std::to_string(index) + "\n";
    };
    SCOPED_TRACE(std::string(KindName(c.Kind)) + " " + c.Section + " " + c.Lines);
    EXPECT_TRUE(Load(c.Kind, ini(c.Last)).Ok());
    ExpectRefused(Load(c.Kind, ini(c.Last + 1)),
                  "value " + std::to_string(c.Last + 1) + " out of range in section " + c.Section + " key " + c.IndexKey);
    // The largest signed 32-bit number, where adding one would overflow, gets the same refusal as
    // the first index past the end.
    ExpectRefused(Load(c.Kind, ini(2147483647)),
                  "value 2147483647 out of range in section " + c.Section + " key " + c.IndexKey);
  }
}

// A guard key's level picks its table; the panel has four.
TEST_F(ConfigRange, GuardKeyLevelWithoutATableIsRefused) {
  // The fire panel is left out: its keys sit in one table whatever their level.
  for (TKind kind : {TKind::GuardCfg, TKind::Keys}) {
    SCOPED_TRACE(KindName(kind));
    // Key1 is valid, so the refusal must name Key2 and its level, not the index 0 that both share.
    ExpectRefused(Load(kind, "[System]\nKeyCount=2\n[Key1]\nKeyIndex=0\nKeyLevel=1\nDigits=12\n"
                             "[Key2]\nKeyIndex=0\nKeyLevel=4\nDigits=1234\n"),
                  "value 4 out of range in section Key2 key KeyLevel");
    EXPECT_TRUE(Load(kind, "[System]\nKeyCount=1\n[Key1]\nKeyLevel=4\nDigits=1234\n").Ok())
        << "a section without an index is skipped before its level is looked at";
  }
}

// The panel's key record holds 14 hex digits; the message does not repeat the code.
TEST_F(ConfigRange, KeyCodeThePanelCannotHoldIsRefused) {
  struct TCase {
    std::string Digits;
    bool Taken;
  };
  // Fourteen digits fit in either letter case and fifteen do not. 12345G is short enough but G is
  // no hex digit, so length alone does not decide.
  const TCase codes[] = {
      {"0123456789ABCD", true}, {"0123456789abcd", true}, {"0123456789ABCDE", false},
      {"0123456789ABCDEF", false}, {"12345G", false},
  };
  for (TKind kind : {TKind::GuardCfg, TKind::FireCfg, TKind::Keys}) {
    for (const TCase& code : codes) {
      SCOPED_TRACE(std::string(KindName(kind)) + " " + code.Digits);
      const TFileResult result =
          Load(kind, "[System]\nKeyCount=1\n[Key1]\nKeyIndex=3\nKeyLevel=1\nDigits=" + code.Digits + "\n");
      if (code.Taken) {
        EXPECT_TRUE(result.Ok()) << result.Message;
        continue;
      }
      ExpectRefused(result, "not a key code of up to 14 hex digits in section Key1 key Digits");
      EXPECT_EQ(result.Message.find(code.Digits), std::string::npos);
    }
  }
}

// What was read before the refusal keeps its values, as for a byte out of range.
TEST_F(ConfigRange, ElementsBeforeTheRefusalKeepWhatTheyRead) {
  WriteConfigIni(Path, "tarvik.ini",
                 "[System]\nWireCount=2\nKeyCount=2\n[Wire1]\nWireIndex=4\nWireType=3\n[Wire2]\nWireIndex=256\n"
                 "WireType=2\n[Key1]\nKeyIndex=0\nKeyLevel=1\nDigits=12\n");
  auto guard = NewPanel<TTarvikGuard>();
  // The count before the load: the refused index 256 must not leave an extra wire behind.
  const int wires = guard->Wires.Count();
  EXPECT_EQ(LoadGuardConfig(guard.get(), Path).Status, TFileStatus::BadValue);
  EXPECT_EQ(guard->Wires.Find(4, false)->WireType, 3);
  EXPECT_EQ(guard->Wires.Count(), wires);

  // Loaded into the same panel. Index 16 is one past the 16 keys of level 1, so Key1 is kept and
  // Key2 refused; the key count is taken after the first load, so only this one is measured.
  WriteBytes(Path, "[System]\nKeyCount=2\n[Key1]\nKeyIndex=2\nKeyLevel=1\nDigits=12\n"
                   "[Key2]\nKeyIndex=16\nKeyLevel=1\nDigits=34\n");
  const int keys = guard->Keys.Count();
  EXPECT_EQ(LoadKeys(guard.get(), Path).Status, TFileStatus::BadValue);
  EXPECT_EQ(guard->Keys.FindByLevel(gklGz, 2, false)->Digits, "12");
  EXPECT_EQ(guard->Keys.Count(), keys);
}

}  // namespace
