#include "support/filesys.h"

#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>

namespace {

// Closes the descriptor it holds when it goes out of scope.
struct TFdCloser {
  int Fd;
  ~TFdCloser() {
    if (Fd >= 0) close(Fd);
  }
};

std::string ErrorText(const std::string& path, const char* action, int code) {
  return path + ": " + action + ": " + std::strerror(code);
}

// Why the temporary file cannot take more: it was never created, or it was committed or failed to commit.
std::string NotOpenText(const std::string& target, int createErrno) {
  if (createErrno != 0) return ErrorText(target, "cannot create a temporary file", createErrno);
  return target + ": the save is already finished";
}

// The temporary file is made in this folder because rename cannot cross file systems. "/etc/a.ini"
// gives "/etc", "/a.ini" gives "/" and a bare "a.ini" gives ".".
std::string FolderOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string RandomSuffix() {
  static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  // One generator per thread, so no locking is needed. Names may still collide; the callers notice
  // EEXIST and draw another one.
  thread_local std::mt19937_64 generator{std::random_device{}() ^ static_cast<uint64_t>(getpid())};
  std::string suffix(6, ' ');
  for (char& c : suffix) c = letters[generator() % (sizeof letters - 1)];
  return suffix;
}

std::string TempName(const std::string& target) { return target + ".tmp-" + RandomSuffix(); }

// Bounds the walk through links that point at each other; after 40 hops the name reached so far is
// used.
constexpr int MaxLinkHops = 40;

// A new file is readable by its owner only: nearly every file the program saves holds
// key codes (configurations, key files, tables, memory images), and the few others
// lose nothing by it. A file that is replaced keeps the mode it had.
constexpr mode_t NewFileMode = 0600;

// The name of the one named temporary file that exists now, for the signal handler:
// SIGINT and SIGTERM remove it before the process ends as it would have.
char PendingTemp[PATH_MAX];
volatile sig_atomic_t HavePendingTemp = 0;
struct sigaction OldIntAction, OldTermAction;

// Calls nothing but async-signal-safe functions. The signal is blocked while its handler runs, so
// the raised one arrives after the return and meets the restored earlier action.
void RemovePendingTemp(int signal) {
  if (HavePendingTemp) unlink(PendingTemp);
  HavePendingTemp = 0;
  sigaction(signal, signal == SIGINT ? &OldIntAction : &OldTermAction, nullptr);
  raise(signal);
}

// Call this before the name is created, so that no signal can arrive between creation and
// registration. A name that is not recorded here is still removed by the destructor, but not by
// the handler.
void GuardTemp(const std::string& name) {
  if (HavePendingTemp || name.size() >= sizeof PendingTemp) return;  // one at a time
  std::memcpy(PendingTemp, name.c_str(), name.size() + 1);
  struct sigaction action {};
  action.sa_handler = RemovePendingTemp;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, &OldIntAction);
  sigaction(SIGTERM, &action, &OldTermAction);
  // Set last: the handler may run as soon as it is installed and must not use a name or an old
  // action that is not stored yet.
  HavePendingTemp = 1;
}

// The comparison keeps a file whose name was never recorded from dropping the guard of another
// one.
void UnguardTemp(const std::string& name) {
  if (!HavePendingTemp || name != PendingTemp) return;
  HavePendingTemp = 0;
  sigaction(SIGINT, &OldIntAction, nullptr);
  sigaction(SIGTERM, &OldTermAction, nullptr);
}

bool WriteAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    // A single write may take fewer bytes than asked, so the loop goes on from where it stopped.
    const ssize_t done = write(fd, data, size);
    if (done < 0 && errno == EINTR) continue;
    // A write of zero bytes sets no errno, and the callers build their message from it.
    if (done == 0) errno = EIO;
    if (done <= 0) return false;
    data += done;
    size -= static_cast<size_t>(done);
  }
  return true;
}

// Makes the rename durable. Best effort: once the rename is done the new file is
// in place, so a failure here must not be reported as a failed save.
void SyncFolder(const std::string& path) {
  TFdCloser folder{open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
  if (folder.Fd >= 0) fsync(folder.Fd);
}

TReadStatus ReadAll(int fd, const std::string& path, size_t maxBytes, std::string& out, std::string& error) {
  // One byte past the cap tells a full file from one that is too large: with maxBytes 100, reading
  // stops at 101 bytes and reports TooLarge. The SIZE_MAX case keeps the addition from wrapping to
  // 0.
  const size_t limit = maxBytes == SIZE_MAX ? SIZE_MAX : maxBytes + 1;
  char buffer[65536];
  while (out.size() < limit) {
    const ssize_t got = read(fd, buffer, std::min(sizeof buffer, limit - out.size()));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      error = ErrorText(path, "cannot read", errno);
      return TReadStatus::Unreadable;
    }
    if (got == 0) return TReadStatus::Ok;
    out.append(buffer, static_cast<size_t>(got));
  }
  if (out.size() <= maxBytes) return TReadStatus::Ok;
  out.clear();
  error = path + ": the file is larger than " + std::to_string(maxBytes) + " bytes";
  return TReadStatus::TooLarge;
}

}  // namespace

TReadStatus ReadFileBounded(const std::string& path, size_t maxBytes, std::string& out, std::string& error) {
  out.clear();
  error.clear();
  // Non-blocking so that opening a FIFO does not wait for a writer.
  TFdCloser file{open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)};
  if (file.Fd < 0) {
    const int code = errno;
    error = ErrorText(path, "cannot open", code);
    // ENOTDIR means that a parent in the path is not a folder, so the file cannot exist and counts
    // as missing.
    return code == ENOENT || code == ENOTDIR ? TReadStatus::Missing : TReadStatus::Unreadable;
  }
  struct stat info {};
  if (fstat(file.Fd, &info) != 0) {
    error = ErrorText(path, "cannot read", errno);
    return TReadStatus::Unreadable;
  }
  // Folders and FIFOs can be opened for reading too, so they are turned away here, before the
  // first read.
  if (!S_ISREG(info.st_mode)) {
    error = path + ": not a regular file";
    return TReadStatus::Unreadable;
  }
  return ReadAll(file.Fd, path, maxBytes, out, error);
}

std::string ResolveSaveTarget(const std::string& path) {
  std::string target = path;
  for (int hop = 0; hop < MaxLinkHops; ++hop) {
    struct stat info {};
    // A name that does not exist ends the walk as well, so a dangling link yields the file it
    // would create.
    if (lstat(target.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return target;
    char link[PATH_MAX];
    const ssize_t length = readlink(target.c_str(), link, sizeof link - 1);
    if (length < 0) return target;
    link[length] = '\0';
    // A relative link counts from the folder of the link, not from the working directory:
    // "/etc/a.ini" linking to "conf/b.ini" gives "/etc/conf/b.ini".
    target = link[0] == '/' ? std::string(link) : FolderOf(target) + "/" + link;
  }
  return target;
}

bool CheckWritableTarget(const std::string& path, std::string& error) {
  const std::string target = ResolveSaveTarget(path);
  struct stat info {};
  if (stat(target.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
    error = path + ": is a folder";
    return false;
  }
  const std::string folder = FolderOf(target);
  if (stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
    error = path + ": the folder " + folder + " does not exist";
    return false;
  }
  // Replacing a file by rename needs write and search rights on the folder, not on the file
  // itself. AT_EACCESS checks the effective user, as the later open and rename do.
  if (faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0) {
    error = ErrorText(path, "cannot write in its folder", errno);
    return false;
  }
  return true;
}

TAtomicFile::TAtomicFile(const std::string& target, TTempKind kind)
    : Path(target), Target(ResolveSaveTarget(target)) {
  if (kind == TTempKind::Unnamed) {
    Fd = open(FolderOf(Target).c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, NewFileMode);
    if (Fd >= 0) return;
    // Only a file system without unnamed files falls back; other errors are the folder's.
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
      CreateErrno = errno;
      return;
    }
  }
  if (!CreateNamed()) CreateErrno = errno;
}

bool TAtomicFile::CreateNamed() {
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string name = TempName(Target);
    GuardTemp(name);
    Fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, NewFileMode);
    if (Fd >= 0) {
      Temp = name;
      return true;
    }
    const int code = errno;
    UnguardTemp(name);
    errno = code;
    if (errno != EEXIST) return false;
  }
  errno = EEXIST;
  return false;
}

void TAtomicFile::ForgetTemp() {
  UnguardTemp(Temp);
  Temp.clear();
}

// An unnamed file vanishes when it is closed; a named one left by a failed or skipped Commit is
// unlinked. The guard is dropped after that, so a signal in between still finds the name.
TAtomicFile::~TAtomicFile() {
  if (Fd >= 0) close(Fd);
  if (!Committed && !Temp.empty()) unlink(Temp.c_str());
  ForgetTemp();
}

bool TAtomicFile::Write(const std::string& bytes, std::string& error) {
  if (Fd < 0) {
    error = NotOpenText(Path, CreateErrno);
    return false;
  }
  // Rewinding and truncating lets Write be called again: without the truncation a shorter second
  // text would keep the tail of the first.
  if (lseek(Fd, 0, SEEK_SET) != 0 || ftruncate(Fd, 0) != 0 || !WriteAll(Fd, bytes.data(), bytes.size())) {
    error = ErrorText(Path, "cannot write", errno);
    return false;
  }
  return true;
}

// Links the open descriptor through its /proc entry. linkat does not overwrite an existing name,
// so the file gets a temporary name first and Commit's rename does the replacing.
bool TAtomicFile::LinkUnnamed(std::string& error) {
  char self[64];
  std::snprintf(self, sizeof self, "/proc/self/fd/%d", Fd);
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string name = TempName(Target);
    GuardTemp(name);
    if (linkat(AT_FDCWD, self, AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
      Temp = name;
      return true;
    }
    const int code = errno;
    UnguardTemp(name);
    if (code != EEXIST) {
      error = ErrorText(Path, "cannot write", code);
      return false;
    }
  }
  error = ErrorText(Path, "cannot write", EEXIST);
  return false;
}

bool TAtomicFile::Commit(std::string& error) {
  if (Fd < 0) {
    error = NotOpenText(Path, CreateErrno);
    return false;
  }
  // A file that is replaced keeps its permissions.
  struct stat old {};
  if (stat(Target.c_str(), &old) == 0 && S_ISREG(old.st_mode)) fchmod(Fd, old.st_mode & 07777);
  // The data must be on disk before the rename, or a crash could leave the target's name on
  // incomplete content. The mode is changed earlier so that the sync covers it too.
  const bool synced = fsync(Fd) == 0;
  const int syncErrno = errno;
  const bool named = synced && (!Temp.empty() || LinkUnnamed(error));
  // Closed whatever happened before, so that a later Write or Commit reports a finished save. Each
  // errno is copied at once because the next call may overwrite it.
  const bool closed = close(Fd) == 0;
  const int closeErrno = errno;
  Fd = -1;
  if (!synced || !closed) {
    error = ErrorText(Path, "cannot write", synced ? closeErrno : syncErrno);
    return false;
  }
  // LinkUnnamed has already filled in error.
  if (!named) return false;
  if (rename(Temp.c_str(), Target.c_str()) != 0) {
    error = ErrorText(Path, "cannot replace", errno);
    return false;
  }
  Committed = true;
  ForgetTemp();
  SyncFolder(Target);
  return true;
}

// Commit runs only after a complete Write; otherwise the destructor discards the temporary file
// and the target stays untouched.
bool SaveFileAtomically(const std::string& path, const std::string& bytes, std::string& error) {
  TAtomicFile file(path);
  return file.Write(bytes, error) && file.Commit(error);
}
