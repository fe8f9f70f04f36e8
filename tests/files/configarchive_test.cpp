// The .cfg archive itself: its entry, the code page of the text, damaged and
// foreign files, and the atomic replacement of the target.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <ctime>
#include <functional>
#include <memory>
#include <random>

#include "files/configfile.h"
#include "filetest.h"
#include "model/tarvikfire.h"
#include "model/tarvikguard.h"
#include "support/cp1251.h"

namespace {

// Saves panel configurations as archives in a temporary folder and checks them from both ends. On
// the saving side the tests open the archive and compare its entry, down to the bytes of the text,
// with what the panel object held. On the loading side they hand damaged, renamed, oversized or
// absent files to the loaders and expect a particular status. Where a load is refused, the panel's
// text or name is mostly compared as well, since a refusal must come before anything is taken
// over.
class ConfigArchive : public ::testing::Test {
protected:
  // Saves a new guard configuration under that name; returns its path.
  std::string SavedGuard(const std::string& name) {
    auto guard = NewPanel<TTarvikGuard>();
    guard->ObjectName = "Объект «Ромашка»";
    const std::string path = Dir.Path(name);
    // EXPECT and not ASSERT, because a fatal assertion can't be used in a function that returns a
    // value.
    EXPECT_TRUE(SaveGuardConfig(guard.get(), path).Ok());
    return path;
  }
  TTempDir Dir;
};

// Ties an entry name to the factory and the save function of its variant, so that one loop puts
// both variants through the same checks.
struct TVariantCase {
  const char* EntryName;
  std::function<std::unique_ptr<TTarvik>()> Make;
  std::function<TFileResult(TTarvik*, const std::string&)> Save;
};

TEST_F(ConfigArchive, HoldsOneDeflatedEntryOfCp1251TextWithCrlf) {
  const TVariantCase cases[] = {
      {"tarvik.ini", [] { return NewPanel<TTarvikGuard>(); }, SaveGuardConfig},
      {"tarvikf.ini", [] { return NewPanel<TTarvikFire>(); }, SaveFireConfig},
  };
  for (const TVariantCase& variant : cases) {
    SCOPED_TRACE(variant.EntryName);
    auto panel = variant.Make();
    panel->ObjectName = "Объект «Ромашка»";
    const std::string path = Dir.Path(std::string(variant.EntryName) + ".cfg");
    // The two clock readings bracket the save, so the entry's time needs no fixed value.
    const long long before = std::time(nullptr);
    ASSERT_TRUE(variant.Save(panel.get(), path).Ok());
    const long long after = std::time(nullptr);

    const auto entries = ReadZip(path);
    ASSERT_EQ(entries.size(), 1u);
    const TZipEntryInfo& entry = entries[0];
    EXPECT_EQ(entry.Name, variant.EntryName);
    EXPECT_EQ(entry.Method, ZIP_CM_DEFLATE);
    // The mask 0x6 picks bits 1 and 2 of the zip flags, which hold the deflate level; the other
    // flag bits are left out of the check.
    EXPECT_EQ(entry.Flags & 0x6, 0x2) << "deflate at the maximum level";
    EXPECT_EQ(entry.OpSys, unsigned(ZIP_OPSYS_DOS));
    EXPECT_EQ(entry.Attributes, 0x20u);
    EXPECT_GE(entry.MTime, before - 2);  // DOS times have a resolution of 2 s
    EXPECT_LE(entry.MTime, after + 2);

    const std::string& text = entry.Content;
    // rfind with position 0 can match only at the start, so this tests a prefix without searching
    // the whole text.
    EXPECT_EQ(text.rfind("[System]\r\nObjectName=" + Utf8ToCp1251("Объект «Ромашка»") + "\r\n", 0), 0u);
    EXPECT_EQ(text.find("Объект"), std::string::npos) << "no UTF-8 in the entry";
    size_t bareLineFeeds = 0;
    // Counts each line feed without a carriage return before it; the test for i == 0 keeps text[i
    // - 1] inside the string.
    for (size_t i = 0; i < text.size(); ++i) bareLineFeeds += text[i] == '\n' && (i == 0 || text[i - 1] != '\r');
    EXPECT_EQ(bareLineFeeds, 0u);
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
  }
}

TEST_F(ConfigArchive, SavingReplacesAnExistingFile) {
  const std::string path = Dir.Path("old.cfg");
  // The target starts as 100000 bytes that are no archive, so a save that tried to update the file
  // instead of replacing it would have nothing valid to begin with.
  WriteBytes(path, std::string(100000, 'x'));
  auto guard = NewPanel<TTarvikGuard>();
  ASSERT_TRUE(SaveGuardConfig(guard.get(), path).Ok());
  const auto entries = ReadZip(path);
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].Content, Utf8ToCp1251(GuardConfigText(*guard)));
}

TEST_F(ConfigArchive, WrongVariantObjectIsRefusedAndNothingIsWritten) {
  auto guard = NewPanel<TTarvikGuard>();
  auto fire = NewPanel<TTarvikFire>();
  const std::string path = Dir.Path("x.cfg");
  EXPECT_EQ(SaveGuardConfig(fire.get(), path).Status, TFileStatus::WrongPanel);
  EXPECT_EQ(SaveFireConfig(guard.get(), path).Status, TFileStatus::WrongPanel);
  EXPECT_EQ(SaveGuardConfig(nullptr, path).Status, TFileStatus::WrongPanel);
  // None of the three refused saves may leave even an empty file behind.
  EXPECT_EQ(access(path.c_str(), F_OK), -1);

  ASSERT_TRUE(SaveGuardConfig(guard.get(), path).Ok());
  // The file is a good guard archive and the object a guard panel, yet the fire loader answers
  // WrongPanel and not WrongEntry: the object is judged ahead of the entry.
  EXPECT_EQ(LoadFireConfig(guard.get(), path).Status, TFileStatus::WrongPanel);
  EXPECT_EQ(LoadGuardConfig(fire.get(), path).Status, TFileStatus::WrongPanel);
  EXPECT_EQ(LoadGuardConfig(nullptr, path).Status, TFileStatus::WrongPanel);
}

// Files that load nothing: the panel keeps its configuration exactly.
TEST_F(ConfigArchive, DamagedOrForeignFilesLoadNothing) {
  const std::string good = ReadBytes(SavedGuard("good.cfg"));
  // Keeps the range overwritten below, bytes 60 to 159, inside the string.
  ASSERT_GT(good.size(), 200u);
  // A fixed seed gives the same garbage in every run, so a failure can be repeated.
  std::mt19937 random(7);
  std::string garbage(4096, '\0');
  for (char& c : garbage) c = char(random());
  // Compressed data overwritten in the middle: the directory is intact, the entry is not.
  std::string corrupted = good;
  // The local header takes 30 bytes and the name "tarvik.ini" another 10, so the damage starts
  // beyond both.
  for (size_t i = 60; i < 160; ++i) corrupted[i] = char(random());

  struct TCase {
    const char* Name;
    std::string Bytes;
    TFileStatus Expected;
  };
  // The end record of a zip takes at least 22 bytes, so cutting off 10 is enough to make the
  // directory impossible to find. Only the last case still opens as an archive, hence its
  // different status.
  const TCase cases[] = {
      {"plain text", "[System]\r\nObjectName=x\r\n", TFileStatus::NotArchive},
      {"garbage", garbage, TFileStatus::NotArchive},
      {"cut in half", good.substr(0, good.size() / 2), TFileStatus::NotArchive},
      {"cut in the end record", good.substr(0, good.size() - 10), TFileStatus::NotArchive},
      {"corrupted entry data", corrupted, TFileStatus::Unreadable},
  };
  for (const TCase& item : cases) {
    SCOPED_TRACE(item.Name);
    const std::string path = Dir.Path("bad.cfg");
    WriteBytes(path, item.Bytes);
    auto guard = NewPanel<TTarvikGuard>();
    // Differs from the name a new configuration gets, so a load that reset the panel before
    // failing would show in the comparison.
    guard->ObjectName = "unchanged";
    const std::string before = GuardConfigText(*guard);
    const TFileResult result = LoadGuardConfig(guard.get(), path);
    EXPECT_EQ(result.Status, item.Expected) << result.Message;
    EXPECT_NE(result.Message.find(path), std::string::npos);
    EXPECT_EQ(GuardConfigText(*guard), before);
  }
}

TEST_F(ConfigArchive, EntryOfTheOtherVariantOrAnotherNameLoadsNothing) {
  auto fire = NewPanel<TTarvikFire>();
  fire->ObjectName = "пожарный";
  const std::string firePath = Dir.Path("fire.cfg");
  ASSERT_TRUE(SaveFireConfig(fire.get(), firePath).Ok());
  const std::string renamed = Dir.Path("renamed.cfg");
  // The content is a valid guard text and only the case of the name differs, so the entry name has
  // to match exactly.
  WriteZip(renamed, "TARVIK.INI", ReadZip(SavedGuard("g.cfg"))[0].Content);

  for (const std::string& path : {firePath, renamed}) {
    SCOPED_TRACE(path);
    auto guard = NewPanel<TTarvikGuard>();
    const std::string before = GuardConfigText(*guard);
    EXPECT_EQ(LoadGuardConfig(guard.get(), path).Status, TFileStatus::WrongEntry);
    EXPECT_EQ(GuardConfigText(*guard), before);
  }
  auto other = NewPanel<TTarvikFire>();
  EXPECT_EQ(LoadFireConfig(other.get(), SavedGuard("guard.cfg")).Status, TFileStatus::WrongEntry);
  EXPECT_EQ(other->ObjectName, "Новый объект");
}

TEST_F(ConfigArchive, MissingFileLoadsNothing) {
  auto guard = NewPanel<TTarvikGuard>();
  const TFileResult result = LoadGuardConfig(guard.get(), Dir.Path("none.cfg"));
  EXPECT_EQ(result.Status, TFileStatus::Missing);
  // A missing file has a status of its own but isn't shown as a load error, unlike the oversized
  // entry in the next test.
  EXPECT_FALSE(result.ShownAsLoadError());
}

TEST_F(ConfigArchive, EntryDeclaredAboveTheBoundIsRefused) {
  const std::string path = Dir.Path("huge.cfg");
  // The text begins with a valid section, so a loader that read just part of it would change the
  // name to "big". The spaces alone exceed the bound by one byte.
  WriteZip(path, "tarvik.ini", "[System]\r\nObjectName=big\r\n" + std::string(MaxConfigEntrySize + 1, ' '));
  auto guard = NewPanel<TTarvikGuard>();
  const TFileResult result = LoadGuardConfig(guard.get(), path);
  EXPECT_EQ(result.Status, TFileStatus::TooLarge);
  EXPECT_TRUE(result.ShownAsLoadError());
  EXPECT_EQ(guard->ObjectName, "Новый объект");
}

// Makes a folder refuse new files for as long as it lives, also for root (who
// ignores the permission bits) by setting the immutable flag.
class TLockedFolder {
public:
  explicit TLockedFolder(const std::string& folder) : Folder(folder) {
    chmod(Folder.c_str(), 0555);
    if (geteuid() == 0) SetImmutable(true);
  }
  ~TLockedFolder() {
    // The flag has to go first: an immutable folder refuses the chmod that follows.
    if (Immutable) SetImmutable(false);
    chmod(Folder.c_str(), 0755);
  }
  // Tries to create a file instead of trusting the calls above, since a file system may not
  // support the flag. O_EXCL makes sure that the file removed afterwards is the probe's own.
  bool Refuses() const {
    const std::string probe = Folder + "/probe";
    const int fd = open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    if (fd < 0) return true;
    close(fd);
    unlink(probe.c_str());
    return false;
  }

private:
  void SetImmutable(bool on) {
    const int fd = open(Folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return;
    int flags = 0;
    if (ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
      // Changes one bit and keeps the folder's other flags. Immutable follows only a successful
      // call, so the destructor clears nothing that this object didn't set.
      flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
      if (ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0) Immutable = on;
    }
    close(fd);
  }
  std::string Folder;
  bool Immutable = false;
};

TEST_F(ConfigArchive, FailedSaveLeavesTheOldFileIntact) {
  const std::string folder = Dir.Path("locked");
  ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
  const std::string path = folder + "/config.cfg";
  auto guard = NewPanel<TTarvikGuard>();
  ASSERT_TRUE(SaveGuardConfig(guard.get(), path).Ok());
  const std::string old = ReadBytes(path);

  guard->ObjectName = "изменено";
  // Taken after the first save, which still needs the folder open, and released before the fixture
  // removes its files. The lock doesn't stop writes to config.cfg itself, so a save that overwrote
  // it in place would succeed here and fail the test.
  TLockedFolder lock(folder);
  if (!lock.Refuses()) GTEST_SKIP() << "cannot make a folder read-only here";
  const TFileResult result = SaveGuardConfig(guard.get(), path);
  EXPECT_EQ(result.Status, TFileStatus::WriteFailed);
  EXPECT_FALSE(result.Message.empty());
  EXPECT_EQ(ReadBytes(path), old);
}

}  // namespace
