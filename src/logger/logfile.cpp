/*
 * Keeps one file open in append mode and writes each given text to it in full, counting the texts
 * until the file is closed.
 */
#include "logger/logfile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

TLogFile::~TLogFile() { Close(); }

bool TLogFile::Open(const std::string& name) {
  Close();
  // Other processes and readers may have the file open too; appends land at its end.
  Fd = open(name.c_str(), O_RDWR | O_APPEND | O_CLOEXEC);
  if (Fd < 0) Fd = open(name.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
  if (Fd < 0) return false;
  FileName = name;
  return true;
}

bool TLogFile::Append(const std::string& line) {
  if (Fd < 0) return false;
  // Counted before writing, so a failed write counts as a line too.
  ++LineCount;
  const char* data = line.data();
  size_t left = line.size();
  while (left > 0) {
    const ssize_t done = write(Fd, data, left);
    // A signal may interrupt write before any byte is taken; the same bytes are then tried again.
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) return false;
    data += done;
    left -= static_cast<size_t>(done);
  }
  return true;
}

void TLogFile::Close() {
  if (Fd >= 0) close(Fd);
  Fd = -1;
  FileName.clear();
  LineCount = 0;
}
