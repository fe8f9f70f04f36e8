// The guard key file: what it holds, and merging it into a configuration.
#include <gtest/gtest.h>

#include <memory>

#include "files/configfile.h"
#include "filetest.h"
#include "model/tarvikfire.h"
#include "model/tarvikguard.h"

namespace {

// Fills in the standard keys, which the tests then fetch with FindByLevel(..., false) and use
// without a null check.
std::unique_ptr<TTarvikGuard> NewGuard() {
  auto guard = std::make_unique<TTarvikGuard>();
  guard->NewConfiguration();
  return guard;
}

class KeyFile : public ::testing::Test {
protected:
  TTempDir Dir;
  // Dir must stay declared before Path, since members are initialised in that order. Only the name
  // is made here; no file exists until a test writes one.
  std::string Path = Dir.Path("keys.keys");
};

TEST_F(KeyFile, HoldsOnlyGzAndMonterKeysWithDigits) {
  auto guard = NewGuard();
  guard->Keys.FindByLevel(gklHoz, 0, false)->Digits = "11";
  guard->Keys.FindByLevel(gklMonter, 3, false)->Digits = "ABCD";
  guard->Keys.FindByLevel(gklGz, 2, false)->Digits = "1234";
  ASSERT_TRUE(SaveKeys(guard.get(), Path).Ok());
  // Keys in list order: the ГЗ keys were created before the МОНТЕР keys.
  EXPECT_EQ(ReadBytes(Path),
            "[Key1]\r\nKeyIndex=2\r\nKeyLevel=1\r\nDigits=1234\r\n"
            "[Key2]\r\nKeyIndex=3\r\nKeyLevel=2\r\nDigits=ABCD\r\n"
            "[System]\r\nKeyCount=2\r\n");

  // The ХОЗ code "11" was set in the source but is not in the file, so it stays empty here; the
  // master code comes from NewConfiguration.
  auto loaded = NewGuard();
  ASSERT_TRUE(LoadKeys(loaded.get(), Path).Ok());
  EXPECT_EQ(loaded->Keys.FindByLevel(gklGz, 2, false)->Digits, "1234");
  EXPECT_EQ(loaded->Keys.FindByLevel(gklMonter, 3, false)->Digits, "ABCD");
  EXPECT_EQ(loaded->Keys.FindByLevel(gklHoz, 0, false)->Digits, "");
  EXPECT_EQ(loaded->Keys.FindByLevel(gklMaster, 0, false)->Digits, "0593");
}

TEST_F(KeyFile, LoadingMergesTheKeysItNames) {
  WriteBytes(Path,
             "[System]\r\nKeyCount=3\r\n"
             "[Key1]\r\nKeyIndex=9\r\nKeyLevel=1\r\nDigits=77\r\nZoneIndex=4\r\nAliceCards=01020304\r\n"
             "[Key2]\r\nKeyIndex=-1\r\nKeyLevel=1\r\nDigits=88\r\n"
             "[Key3]\r\nKeyIndex=1\r\nDigits=99\r\n");
  auto guard = NewGuard();
  guard->Keys.FindByLevel(gklGz, 0, false)->Digits = "5555";
  const int count = guard->Keys.Count();
  ASSERT_TRUE(LoadKeys(guard.get(), Path).Ok());
  EXPECT_EQ(guard->Keys.Count(), count);
  const TTarvikKey& added = *guard->Keys.FindByLevel(gklGz, 9, false);
  EXPECT_EQ(added.Digits, "77");
  EXPECT_EQ(added.ZoneIndex, 4);
  EXPECT_EQ(added.AliceCards, "01020304");
  EXPECT_EQ(guard->Keys.FindByLevel(gklGz, 0, false)->Digits, "5555");
}

TEST_F(KeyFile, FirePanelAndMissingFileAreRefused) {
  TTarvikFire fire;
  fire.NewConfiguration();
  EXPECT_EQ(SaveKeys(&fire, Path).Status, TFileStatus::WrongPanel);
  EXPECT_EQ(ReadBytes(Path), "");
  // The file does not exist, yet the answer is WrongPanel: the kind of panel is checked before the
  // file. The last check, Missing, also shows that the refused save created no file, which an
  // empty ReadBytes alone would not prove.
  EXPECT_EQ(LoadKeys(&fire, Path).Status, TFileStatus::WrongPanel);
  auto guard = NewGuard();
  EXPECT_EQ(LoadKeys(guard.get(), Path).Status, TFileStatus::Missing);
}

}  // namespace
