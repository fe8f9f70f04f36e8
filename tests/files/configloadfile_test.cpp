// Loading a configuration file by its name: the kind by the extension, the panel
// object emptied first, and every refusal with its status and a message naming the file.
#include <gtest/gtest.h>

#include <filesystem>

#include "files/configload.h"
#include "filetest.h"
#include "model/tarvikfire.h"
#include "model/tarvikguard.h"

namespace {

class LoadByName : public ::testing::Test {
protected:
  // Writes the four files the tests read: a guard archive, a guard key file, a fire archive and a
  // fire memory dump. The checks are EXPECT, as googletest's ASSERT returns from the function and
  // cannot be used in a constructor.
  LoadByName() {
    auto guard = NewPanel<TTarvikGuard>();
    guard->ObjectName = "Склад";
    guard->Keys.FindByLevel(1, 2, true)->Digits = "12345678901234";
    EXPECT_TRUE(SaveGuardConfig(guard.get(), Path("guard.cfg")).Ok());
    EXPECT_TRUE(SaveKeys(guard.get(), Path("staff.keys")).Ok());
    auto fire = NewPanel<TTarvikFire>();
    fire->ObjectName = "Котельная";
    fire->Wires.Find(9, true)->WireType = 2;
    EXPECT_TRUE(SaveFireConfig(fire.get(), Path("fire.cfg")).Ok());
    // The dump is taken from the image bytes, so the wire type set above has to be encoded into
    // them first.
    fire->EncodeForWrite();
    WriteBytes(Path("fire.bin"), std::string(fire->Image.begin(), fire->Image.end()));
  }
  std::string Path(const std::string& name) const { return Dir.Path(name); }
  TTempDir Dir;
};

TEST_F(LoadByName, EachKindLoadsIntoANewObjectOfTheVariant) {
  const TLoadedConfiguration guard = LoadConfigurationFile(Path("guard.cfg"), TPanelVariant::Guard, TConfigFileKind::Archive);
  ASSERT_TRUE(guard.Result.Ok()) << guard.Result.Message;
  // Panel is held as the common base, so the cast is what proves that the variant chose the class.
  ASSERT_NE(dynamic_cast<TTarvikGuard*>(guard.Panel.get()), nullptr);
  EXPECT_EQ(guard.Panel->ObjectName, "Склад");

  const TLoadedConfiguration fire = LoadConfigurationFile(Path("fire.cfg"), TPanelVariant::Fire, TConfigFileKind::Archive);
  ASSERT_TRUE(fire.Result.Ok()) << fire.Result.Message;
  ASSERT_NE(dynamic_cast<TTarvikFire*>(fire.Panel.get()), nullptr);
  EXPECT_EQ(fire.Panel->ObjectName, "Котельная");

  const TLoadedConfiguration keys = LoadConfigurationFile(Path("staff.keys"), TPanelVariant::Guard, TConfigFileKind::Keys);
  ASSERT_TRUE(keys.Result.Ok()) << keys.Result.Message;
  EXPECT_EQ(dynamic_cast<TTarvikGuard&>(*keys.Panel).Keys.FindByLevel(1, 2, false)->Digits, "12345678901234");

  const TLoadedConfiguration dump = LoadConfigurationFile(Path("fire.bin"), TPanelVariant::Fire, TConfigFileKind::Dump);
  ASSERT_TRUE(dump.Result.Ok()) << dump.Result.Message;
  EXPECT_EQ(dump.Panel->Wires.Find(9, false)->WireType, 2);
}

// Whatever the file, the object starts from a new configuration: a key file fills the
// keys of an emptied configuration, not of the one that was there.
TEST_F(LoadByName, TheObjectIsEmptiedBeforeTheFileIsRead) {
  auto guard = NewPanel<TTarvikGuard>();
  // Neither value is in the key file, so both show whether the object was emptied: a name or a
  // wire type that outlived the load would mean the keys were laid over the old configuration.
  guard->ObjectName = "Старый объект";
  guard->Wires.Find(3, true)->WireType = 2;
  ASSERT_TRUE(LoadConfigurationInto(*guard, TPanelVariant::Guard, Path("staff.keys"), TConfigFileKind::Keys).Ok());
  EXPECT_EQ(guard->ObjectName, NewPanel<TTarvikGuard>()->ObjectName);
  EXPECT_EQ(guard->Wires.Find(3, false)->WireType, 0);
  EXPECT_EQ(guard->Keys.FindByLevel(1, 2, false)->Digits, "12345678901234");
}

TEST_F(LoadByName, RefusalsNameTheFileAndTheReason) {
  WriteBytes(Path("junk.cfg"), "not an archive");
  WriteBytes(Path("big.bin"), std::string(40000, '\x05'));
  // A directory under a .bin name exists but cannot be read as a dump, which must be told apart
  // from a missing file.
  std::filesystem::create_directory(Path("folder.bin"));
  const struct {
    std::string File;
    TPanelVariant Variant;
    TConfigFileKind Kind;
    TFileStatus Status;
    std::string Reason;  // the message's end; empty where the archive library words it
  } cases[] = {
      {"fire.cfg", TPanelVariant::Guard, TConfigFileKind::Archive, TFileStatus::WrongEntry, "the archive holds no entry \"tarvik.ini\""},
      {"guard.cfg", TPanelVariant::Fire, TConfigFileKind::Archive, TFileStatus::WrongEntry, "the archive holds no entry \"tarvikf.ini\""},
      {"staff.keys", TPanelVariant::Fire, TConfigFileKind::Keys, TFileStatus::WrongPanel, "key files hold guard panel keys only"},
      {"missing.cfg", TPanelVariant::Guard, TConfigFileKind::Archive, TFileStatus::Missing, ""},
      {"junk.cfg", TPanelVariant::Fire, TConfigFileKind::Archive, TFileStatus::NotArchive, ""},
      {"missing.bin", TPanelVariant::Guard, TConfigFileKind::Dump, TFileStatus::Missing, "no such file"},
      {"folder.bin", TPanelVariant::Guard, TConfigFileKind::Dump, TFileStatus::Unreadable, "not a regular file"},
      {"big.bin", TPanelVariant::Guard, TConfigFileKind::Dump, TFileStatus::TooLarge,
       "too large for a memory image (40000 bytes, at most 32768)"},
      {"guard.cfg", TPanelVariant::None, TConfigFileKind::Archive, TFileStatus::WrongPanel, "no panel variant 0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.File + " as variant " + std::to_string(VariantNumber(c.Variant)));
    const TLoadedConfiguration loaded = LoadConfigurationFile(Path(c.File), c.Variant, c.Kind);
    EXPECT_EQ(loaded.Result.Status, c.Status);
    // rfind with position 0 looks only at the start, so the message has to begin with the file's
    // path.
    EXPECT_EQ(loaded.Result.Message.rfind(Path(c.File) + ": ", 0), 0u) << loaded.Result.Message;
    // ends_with accepts an empty reason for any message, so for those rows only the status and the
    // path are checked.
    EXPECT_TRUE(loaded.Result.Message.ends_with(c.Reason)) << loaded.Result.Message;
    // A refusal still hands back a panel, with the object name of a new configuration. Only
    // variant None, which names no class to create, gives a null one.
    EXPECT_EQ(loaded.Panel == nullptr, c.Variant == TPanelVariant::None);
    // Compares fire panels with the guard's starting name as well, so the check holds only while
    // both variants start with the same ObjectName.
    if (loaded.Panel) EXPECT_EQ(loaded.Panel->ObjectName, NewPanel<TTarvikGuard>()->ObjectName);
  }
}

TEST(ConfigFileKind, OnlyTheExactExtensionsNameADumpOrAKeyFile) {
  // The match is case-sensitive and needs a dot: .BIN and .Keys are not recognised, and a/bin is a
  // name without an extension. Whatever is not matched counts as an archive.
  const struct {
    const char* Path;
    TConfigFileKind Kind;
  } cases[] = {
      {"a/panel.bin", TConfigFileKind::Dump},   {"a/staff.keys", TConfigFileKind::Keys},
      {"a/panel.BIN", TConfigFileKind::Archive}, {"a/staff.Keys", TConfigFileKind::Archive},
      {"a/object.cfg", TConfigFileKind::Archive}, {"a/bin", TConfigFileKind::Archive},
  };
  for (const auto& c : cases) EXPECT_EQ(ConfigFileKindOf(c.Path), c.Kind) << c.Path;
}

}  // namespace
