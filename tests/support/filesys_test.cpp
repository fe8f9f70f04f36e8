#include "support/filesys.h"

#include <gtest/gtest.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

// Drops, for the life of the object, the capability that lets root write into
// folders without write permission, so permission failures happen as for any user.
class TWithoutPermissionOverride {
public:
  TWithoutPermissionOverride() {
    if (syscall(SYS_capget, &Header, Saved) != 0) return;
    __user_cap_data_struct reduced[2] = {Saved[0], Saved[1]};
    reduced[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER));
    Dropped = syscall(SYS_capset, &Header, reduced) == 0;
  }
  ~TWithoutPermissionOverride() {
    if (Dropped) syscall(SYS_capset, &Header, Saved);
  }

private:
  __user_cap_header_struct Header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct Saved[2]{};
  bool Dropped = false;
};

class FileSys : public testing::Test {
protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "tarvik-filesys-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    Dir = pattern;
  }
  void TearDown() override {
    std::error_code ignored;
    fs::permissions(Dir, fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(Dir, ignored);
  }

  std::string PathOf(const std::string& name) const { return (Dir / name).string(); }

  void Put(const std::string& name, const std::string& bytes) const {
    std::ofstream(PathOf(name), std::ios::binary) << bytes;
  }

  std::string Get(const std::string& name) const {
    std::string bytes, error;
    EXPECT_EQ(ReadFileBounded(PathOf(name), 1 << 20, bytes, error), TReadStatus::Ok) << error;
    return bytes;
  }

  // Names in the folder other than the given ones: leftover temporary files.
  std::vector<std::string> Others(const std::vector<std::string>& known) const {
    std::vector<std::string> others;
    for (const auto& entry : fs::directory_iterator(Dir)) {
      const std::string name = entry.path().filename().string();
      if (std::find(known.begin(), known.end(), name) == known.end()) others.push_back(name);
    }
    return others;
  }

  fs::path Dir;
};

TEST_F(FileSys, ReadsWithinTheBound) {
  Put("exact.bin", std::string(100, 'x'));
  Put("empty.bin", "");
  std::string bytes = "stale", error;
  EXPECT_EQ(ReadFileBounded(PathOf("exact.bin"), 100, bytes, error), TReadStatus::Ok);
  EXPECT_EQ(bytes, std::string(100, 'x'));
  EXPECT_EQ(ReadFileBounded(PathOf("empty.bin"), 0, bytes, error), TReadStatus::Ok);
  EXPECT_EQ(bytes, "");
}

TEST_F(FileSys, ReportsWhyAFileCannotBeRead) {
  Put("big.bin", std::string(101, 'x'));
  struct TCase {
    std::string Path;
    TReadStatus Status;
  };
  const TCase cases[] = {
      {PathOf("big.bin"), TReadStatus::TooLarge},
      {PathOf("missing.bin"), TReadStatus::Missing},
      {PathOf("big.bin/inside"), TReadStatus::Missing},
      {Dir.string(), TReadStatus::Unreadable},
  };
  for (const auto& c : cases) {
    std::string bytes = "stale", error;
    EXPECT_EQ(ReadFileBounded(c.Path, 100, bytes, error), c.Status) << c.Path;
    EXPECT_EQ(bytes, "") << c.Path;
    EXPECT_NE(error.find(c.Path), std::string::npos) << error;
  }
}

TEST_F(FileSys, DoesNotTrustTheReportedSize) {
  // Files of /proc report a size of 0 but have content.
  std::string bytes, error;
  ASSERT_EQ(fs::file_size("/proc/self/status"), 0u);
  EXPECT_EQ(ReadFileBounded("/proc/self/status", 8, bytes, error), TReadStatus::TooLarge);
  EXPECT_EQ(ReadFileBounded("/proc/self/status", 1 << 20, bytes, error), TReadStatus::Ok);
  EXPECT_NE(bytes.find("Name:"), std::string::npos);
}

TEST_F(FileSys, SavesAtomicallyAndKeepsPermissions) {
  std::string error;
  ASSERT_TRUE(SaveFileAtomically(PathOf("new.cfg"), "first", error)) << error;
  EXPECT_EQ(Get("new.cfg"), "first");

  chmod(PathOf("new.cfg").c_str(), 0640);
  ASSERT_TRUE(SaveFileAtomically(PathOf("new.cfg"), std::string("se\0cond", 7), error)) << error;
  EXPECT_EQ(Get("new.cfg"), std::string("se\0cond", 7));
  EXPECT_EQ(fs::status(PathOf("new.cfg")).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_TRUE(Others({"new.cfg"}).empty());
}

TEST_F(FileSys, WriteReplacesTheTemporaryContent) {
  std::string error;
  TAtomicFile file(PathOf("a.cfg"));
  EXPECT_EQ(file.TempPath().rfind(PathOf("a.cfg") + ".tmp-", 0), 0u) << file.TempPath();
  ASSERT_TRUE(file.Write("a much longer first text", error)) << error;
  ASSERT_TRUE(file.Write("short", error)) << error;
  ASSERT_TRUE(file.Commit(error)) << error;
  EXPECT_EQ(Get("a.cfg"), "short");
  EXPECT_FALSE(file.Write("again", error));
  EXPECT_FALSE(file.Commit(error));
}

TEST_F(FileSys, UncommittedFileLeavesTheOldOne) {
  Put("old.cfg", "old");
  {
    std::string error;
    TAtomicFile file(PathOf("old.cfg"));
    ASSERT_TRUE(file.Write("new", error)) << error;
    EXPECT_TRUE(fs::exists(file.TempPath()));
  }
  EXPECT_EQ(Get("old.cfg"), "old");
  EXPECT_TRUE(Others({"old.cfg"}).empty());
}

TEST_F(FileSys, FailedCommitLeavesTheTargetAndNoTemporaryFile) {
  // A folder in the way of the rename.
  fs::create_directory(Dir / "taken.cfg");
  Put("taken.cfg/old", "old");
  std::string error;
  EXPECT_FALSE(SaveFileAtomically(PathOf("taken.cfg"), "new", error));
  EXPECT_NE(error.find(PathOf("taken.cfg")), std::string::npos) << error;
  EXPECT_EQ(Get("taken.cfg/old"), "old");
  EXPECT_TRUE(Others({"taken.cfg"}).empty());
}

TEST_F(FileSys, UnusableFolderFailsWithAClearText) {
  Put("file", "x");
  std::string error;
  EXPECT_FALSE(SaveFileAtomically(PathOf("file/inside.cfg"), "new", error));
  EXPECT_NE(error.find(PathOf("file/inside.cfg")), std::string::npos) << error;
  EXPECT_NE(error.find("Not a directory"), std::string::npos) << error;
  EXPECT_EQ(Get("file"), "x");
}

TEST_F(FileSys, ReadOnlyFolderLeavesTheOldFile) {
  const TWithoutPermissionOverride asUser;
  Put("old.cfg", "old");
  fs::permissions(Dir, fs::perms::owner_read | fs::perms::owner_exec);
  std::string error;
  EXPECT_FALSE(SaveFileAtomically(PathOf("old.cfg"), "new", error));
  EXPECT_NE(error.find("Permission denied"), std::string::npos) << error;
  EXPECT_EQ(Get("old.cfg"), "old");
  EXPECT_TRUE(Others({"old.cfg"}).empty());
}

}  // namespace
