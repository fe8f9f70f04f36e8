#pragma once
// File helpers for the configuration files: bounded reads and atomic replacement.
#include <cstdint>
#include <string>

enum class TReadStatus { Ok, Missing, Unreadable, TooLarge };

// Reads the whole file when it holds at most maxBytes; never reads more than maxBytes + 1.
TReadStatus ReadFileBounded(const std::string& path, size_t maxBytes, std::string& out, std::string& error);

// The file a save to path writes: path itself, or the file that its chain of
// symbolic links ends in (which need not exist yet).
std::string ResolveSaveTarget(const std::string& path);

// Whether a save to path can succeed as far as can be told beforehand: the folder of
// its target exists and is writable and the target is no folder; false with one
// message naming the path otherwise.
bool CheckWritableTarget(const std::string& path, std::string& error);

// How the temporary file of a save is made: unnamed (O_TMPFILE, named only for the
// moment of the final rename) where the file system allows it, else named beside
// the target. Named temporary files are removed when SIGINT or SIGTERM ends the
// process while they exist, so an interrupted save leaves nothing behind.
enum class TTempKind { Unnamed, Named };

// A temporary file in the target's folder that replaces the target on Commit and
// is removed when it is not committed, so a failed save leaves the old file as it
// was. A target that is a symbolic link is saved through: the file it points to is
// replaced and the link stays.
// A new target is made readable and writable by its owner only (mode 0600, less
// what the umask takes); a replaced target keeps its mode.
class TAtomicFile {
public:
  explicit TAtomicFile(const std::string& target, TTempKind kind = TTempKind::Unnamed);
  ~TAtomicFile();
  TAtomicFile(const TAtomicFile&) = delete;
  TAtomicFile& operator=(const TAtomicFile&) = delete;

  // The temporary file's name; empty while it is unnamed.
  const std::string& TempPath() const { return Temp; }
  // Writes bytes to the temporary file (replacing what it held).
  bool Write(const std::string& bytes, std::string& error);
  // Flushes the temporary file to disk and renames it over the target.
  bool Commit(std::string& error);

private:
  bool CreateNamed();
  // Gives an unnamed temporary file a name beside the target.
  bool LinkUnnamed(std::string& error);
  void ForgetTemp();

  std::string Path, Target, Temp;
  bool Committed = false;
  int Fd = -1;
  // errno of a failed creation of the temporary file, reported by Write and Commit.
  int CreateErrno = 0;
};

// Writes bytes to path atomically.
bool SaveFileAtomically(const std::string& path, const std::string& bytes, std::string& error);
