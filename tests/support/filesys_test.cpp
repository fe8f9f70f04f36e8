/*
 * Exercises bounded reading and atomic saving of files against a real temporary folder on Linux.
 * Each test gets a fresh folder from the FileSys fixture, puts files there, and checks the results
 * through the reader under test and the folder listing. Saves go through SaveFileAtomically or
 * directly through TAtomicFile, where Write fills a temporary copy and Commit puts it in place of
 * the target. The direct tests run for both kinds of temporary file, unnamed and named. Failure
 * cases check that the old content survives and that no temporary file stays behind.
 */
#include "support/filesys.h"

#include <gtest/gtest.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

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
    // Saved has two elements because version 3 of the capability interface splits the 64-bit sets
    // into two 32-bit halves. If the call fails, Dropped stays false and the destructor leaves the
    // process as it was.
    if (syscall(SYS_capget, &Header, Saved) != 0) return;
    __user_cap_data_struct reduced[2] = {Saved[0], Saved[1]};
    // These capabilities are numbered 1, 2 and 3, so the mask is 0x0E and lies wholly in the first
    // half. Only the effective set is reduced: the permitted set keeps the bits, which is what
    // lets the destructor raise them again.
    reduced[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER));
    Dropped = syscall(SYS_capset, &Header, reduced) == 0;
  }
  ~TWithoutPermissionOverride() {
    if (Dropped) syscall(SYS_capset, &Header, Saved);
  }

private:
  // A pid of 0 means the calling thread.
  __user_cap_header_struct Header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct Saved[2]{};
  bool Dropped = false;
};

class FileSys : public testing::Test {
protected:
  void SetUp() override {
    // mkdtemp overwrites the six X characters in place, so the pattern must be a writable string;
    // afterwards it holds the real folder name.
    std::string pattern = (fs::temp_directory_path() / "tarvik-filesys-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    Dir = pattern;
  }
  void TearDown() override {
    std::error_code ignored;
    // A test may leave the folder without write permission, and its entries could not be removed
    // then, so the owner's rights come back first.
    fs::permissions(Dir, fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(Dir, ignored);
  }

  std::string PathOf(const std::string& name) const { return (Dir / name).string(); }

  void Put(const std::string& name, const std::string& bytes) const {
    std::ofstream(PathOf(name), std::ios::binary) << bytes;
  }

  // Reads through the function under test, with a limit of 1 MiB (1 << 20 bytes). A failed read is
  // recorded as a test failure, and whatever bytes then holds is returned.
  std::string Get(const std::string& name) const {
    std::string bytes, error;
    EXPECT_EQ(ReadFileBounded(PathOf(name), 1 << 20, bytes, error), TReadStatus::Ok) << error;
    return bytes;
  }

  // Names in the folder other than the given ones: leftover temporary files.
  std::vector<std::string> Others(const std::vector<std::string>& known) const {
    std::vector<std::string> others;
    // The iterator does not descend, so files inside subfolders are not reported, only the
    // subfolder's own name.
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
  // The bound is inclusive: 100 bytes pass a limit of 100, and an empty file passes a limit of 0.
  EXPECT_EQ(ReadFileBounded(PathOf("empty.bin"), 0, bytes, error), TReadStatus::Ok);
  EXPECT_EQ(bytes, "");
}

TEST_F(FileSys, ReportsWhyAFileCannotBeRead) {
  Put("big.bin", std::string(101, 'x'));
  struct TCase {
    std::string Path;
    TReadStatus Status;
  };
  // With the limit of 100 used below, 101 bytes is the smallest size that is too large. A path
  // that runs through a regular file counts as missing, while a folder exists but cannot be read
  // as a file.
  const TCase cases[] = {
      {PathOf("big.bin"), TReadStatus::TooLarge},
      {PathOf("missing.bin"), TReadStatus::Missing},
      {PathOf("big.bin/inside"), TReadStatus::Missing},
      {Dir.string(), TReadStatus::Unreadable},
  };
  for (const auto& c : cases) {
    std::string bytes = "stale", error;
    EXPECT_EQ(ReadFileBounded(c.Path, 100, bytes, error), c.Status) << c.Path;
    // A failed read must clear the output, so a caller cannot take the old "stale" content for the
    // file's.
    EXPECT_EQ(bytes, "") << c.Path;
    EXPECT_NE(error.find(c.Path), std::string::npos) << error;
  }
}

TEST_F(FileSys, DoesNotTrustTheReportedSize) {
  // Files of /proc report a size of 0 but have content.
  std::string bytes, error;
  ASSERT_EQ(fs::file_size("/proc/self/status"), 0u);
  // A check of the reported size alone would let this through, since 0 is below 8; the limit has
  // to apply to the bytes actually read.
  EXPECT_EQ(ReadFileBounded("/proc/self/status", 8, bytes, error), TReadStatus::TooLarge);
  EXPECT_EQ(ReadFileBounded("/proc/self/status", 1 << 20, bytes, error), TReadStatus::Ok);
  EXPECT_NE(bytes.find("Name:"), std::string::npos);
}

TEST_F(FileSys, SavesAtomicallyAndKeepsPermissions) {
  std::string error;
  ASSERT_TRUE(SaveFileAtomically(PathOf("new.cfg"), "first", error)) << error;
  EXPECT_EQ(Get("new.cfg"), "first");

  chmod(PathOf("new.cfg").c_str(), 0640);
  // The explicit length of 7 keeps the zero byte and what follows it; without it the string would
  // end after "se".
  ASSERT_TRUE(SaveFileAtomically(PathOf("new.cfg"), std::string("se\0cond", 7), error)) << error;
  EXPECT_EQ(Get("new.cfg"), std::string("se\0cond", 7));
  EXPECT_EQ(fs::status(PathOf("new.cfg")).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_TRUE(Others({"new.cfg"}).empty());
}

// Saved files hold key codes: a new one is its owner's only, whatever the umask lets
// through; an existing one keeps the mode it was given.
TEST_F(FileSys, NewFileIsTheOwnersOnlyAndAReplacedOneKeepsItsMode) {
  // With this mask a file created with the usual 0666 would end up 0644, so the 0600 expected
  // below can only come from the save itself. The mask belongs to the whole process and is put
  // back at the end.
  const mode_t oldMask = umask(022);
  for (const TTempKind kind : {TTempKind::Unnamed, TTempKind::Named}) {
    const std::string name = kind == TTempKind::Unnamed ? "unnamed.keys" : "named.keys";
    const auto save = [&](const std::string& bytes) {
      TAtomicFile file(PathOf(name), kind);
      std::string error;
      EXPECT_TRUE(file.Write(bytes, error) && file.Commit(error)) << error;
    };
    save("first");
    EXPECT_EQ(fs::status(PathOf(name)).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write) << name;
    chmod(PathOf(name).c_str(), 0644);
    save("second");
    EXPECT_EQ(Get(name), "second");
    EXPECT_EQ(fs::status(PathOf(name)).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read)
        << name;
  }
  umask(oldMask);
}

TEST_F(FileSys, WriteReplacesTheTemporaryContent) {
  for (const TTempKind kind : {TTempKind::Unnamed, TTempKind::Named}) {
    std::string error;
    TAtomicFile file(PathOf("a.cfg"), kind);
    // rfind with position 0 matches only at the start, so this tests for a prefix: the named
    // temporary file lies beside its target.
    if (kind == TTempKind::Named)
      EXPECT_EQ(file.TempPath().rfind(PathOf("a.cfg") + ".tmp-", 0), 0u) << file.TempPath();
    else
      EXPECT_EQ(file.TempPath(), "") << "no name until the rename";
    ASSERT_TRUE(file.Write("a much longer first text", error)) << error;
    ASSERT_TRUE(file.Write("short", error)) << error;
    ASSERT_TRUE(file.Commit(error)) << error;
    EXPECT_EQ(Get("a.cfg"), "short");
    // A committed object is spent: neither another write nor another commit is accepted.
    EXPECT_FALSE(file.Write("again", error));
    EXPECT_FALSE(file.Commit(error));
    EXPECT_TRUE(Others({"a.cfg"}).empty());
  }
}

TEST_F(FileSys, UncommittedFileLeavesTheOldOne) {
  Put("old.cfg", "old");
  for (const TTempKind kind : {TTempKind::Unnamed, TTempKind::Named}) {
    std::string error;
    // The object is destroyed at the end of each pass without a commit, so the checks after the
    // loop see what its destructor left.
    TAtomicFile file(PathOf("old.cfg"), kind);
    ASSERT_TRUE(file.Write("new", error)) << error;
  }
  EXPECT_EQ(Get("old.cfg"), "old");
  EXPECT_TRUE(Others({"old.cfg"}).empty());
}

// A save ended by SIGINT or SIGTERM leaves the old file and no temporary copy.
TEST_F(FileSys, InterruptedSaveLeavesNoTemporaryFile) {
  Put("old.cfg", "old");
  for (const TTempKind kind : {TTempKind::Unnamed, TTempKind::Named})
    for (const int signal : {SIGINT, SIGTERM}) {
      SCOPED_TRACE(signal);
      const pid_t child = fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
        std::string error;
        TAtomicFile file(PathOf("old.cfg"), kind);
        // The signal arrives while the object is alive and holds written data. If the write fails
        // or the signal does not end the child, _exit gives a normal exit, which the parent's
        // WIFSIGNALED check rejects; it also keeps the child from running the rest of the tests.
        if (file.Write("new", error)) raise(signal);
        _exit(0);
      }
      int status = 0;
      ASSERT_EQ(waitpid(child, &status, 0), child);
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
      EXPECT_EQ(Get("old.cfg"), "old");
      EXPECT_TRUE(Others({"old.cfg"}).empty());
    }
}

TEST_F(FileSys, SaveThroughASymbolicLinkReplacesTheFileItPointsTo) {
  fs::create_directory(Dir / "real");
  Put("real/target.cfg", "old");
  chmod(PathOf("real/target.cfg").c_str(), 0640);
  // A relative link target is resolved from the link's own folder. Saving to link.cfg therefore
  // takes two steps, through hop.cfg to real/target.cfg, and both links must survive.
  fs::create_symlink("real/target.cfg", Dir / "hop.cfg");
  fs::create_symlink(Dir / "hop.cfg", Dir / "link.cfg");
  fs::create_symlink("real/absent.cfg", Dir / "dangling.cfg");
  std::string error;
  ASSERT_TRUE(SaveFileAtomically(PathOf("link.cfg"), "new", error)) << error;
  EXPECT_TRUE(fs::is_symlink(Dir / "link.cfg"));
  EXPECT_TRUE(fs::is_symlink(Dir / "hop.cfg"));
  EXPECT_EQ(Get("real/target.cfg"), "new");
  EXPECT_EQ(fs::status(PathOf("real/target.cfg")).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  ASSERT_TRUE(SaveFileAtomically(PathOf("dangling.cfg"), "made", error)) << error;
  EXPECT_TRUE(fs::is_symlink(Dir / "dangling.cfg"));
  EXPECT_EQ(Get("real/absent.cfg"), "made");
}

TEST_F(FileSys, WritableTargetIsCheckedBeforehand) {
  const TWithoutPermissionOverride asUser;
  fs::create_directory(Dir / "folder");
  fs::create_directory(Dir / "locked");
  fs::permissions(Dir / "locked", fs::perms::owner_read | fs::perms::owner_exec);
  fs::create_symlink("folder/new.cfg", Dir / "link.cfg");
  std::string error;
  EXPECT_TRUE(CheckWritableTarget(PathOf("folder/new.cfg"), error)) << error;
  EXPECT_TRUE(CheckWritableTarget(PathOf("link.cfg"), error)) << error;
  // One case each for a target that is itself a folder, a parent that does not exist, and a parent
  // without write permission.
  for (const std::string bad : {"folder", "missing/new.cfg", "locked/new.cfg"}) {
    EXPECT_FALSE(CheckWritableTarget(PathOf(bad), error)) << bad;
    EXPECT_EQ(error.rfind(PathOf(bad) + ": ", 0), 0u) << error;
    // Searching from position 1 skips the occurrence at the start, so a hit would be a second
    // mention.
    EXPECT_EQ(error.find(PathOf(bad), 1), std::string::npos) << "the path is named once: " << error;
  }
  fs::permissions(Dir / "locked", fs::perms::owner_all);
}

TEST_F(FileSys, FailedCommitLeavesTheTargetAndNoTemporaryFile) {
  // A folder in the way of the rename.
  fs::create_directory(Dir / "taken.cfg");
  // The file inside shows that the folder in the way keeps its content as well as its name.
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
  // The old file itself stays writable by its owner; only creating or renaming entries in the
  // folder is forbidden. The expected failure thus shows that the save does not fall back to
  // overwriting the file in place.
  fs::permissions(Dir, fs::perms::owner_read | fs::perms::owner_exec);
  std::string error;
  EXPECT_FALSE(SaveFileAtomically(PathOf("old.cfg"), "new", error));
  EXPECT_NE(error.find("Permission denied"), std::string::npos) << error;
  EXPECT_EQ(Get("old.cfg"), "old");
  EXPECT_TRUE(Others({"old.cfg"}).empty());
}

}  // namespace
