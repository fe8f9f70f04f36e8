#pragma once
// File helpers for the configuration files: bounded reads and atomic replacement.
#include <cstdint>
#include <string>

enum class TReadStatus { Ok, Missing, Unreadable, TooLarge };

// Reads the whole file when it holds at most maxBytes; never reads more than maxBytes + 1.
TReadStatus ReadFileBounded(const std::string& path, size_t maxBytes, std::string& out, std::string& error);

// A temporary file in the target's folder that replaces the target on Commit and
// is removed when it is not committed, so a failed save leaves the old file as it was.
class TAtomicFile {
public:
  explicit TAtomicFile(const std::string& target);
  ~TAtomicFile();
  TAtomicFile(const TAtomicFile&) = delete;
  TAtomicFile& operator=(const TAtomicFile&) = delete;

  const std::string& TempPath() const { return Temp; }
  // Writes bytes to the temporary file (replacing what it held).
  bool Write(const std::string& bytes, std::string& error);
  // Flushes the temporary file to disk and renames it over the target.
  bool Commit(std::string& error);

private:
  std::string Target, Temp;
  bool Committed = false;
  int Fd = -1;
  // errno of a failed creation of the temporary file, reported by Write and Commit.
  int CreateErrno = 0;
};

// Writes bytes to path atomically.
bool SaveFileAtomically(const std::string& path, const std::string& bytes, std::string& error);
