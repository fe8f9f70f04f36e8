#pragma once
// The open log file: appended to line by line, counting the lines since it was opened.
#include <string>

class TLogFile {
public:
  TLogFile() = default;
  ~TLogFile();
  TLogFile(const TLogFile&) = delete;
  TLogFile& operator=(const TLogFile&) = delete;

  // Opens the file for appending, creating it when missing.
  bool Open(const std::string& name);
  bool IsOpen() const { return Fd >= 0; }
  // The open file's name; empty when none is open.
  const std::string& Name() const { return FileName; }
  int Lines() const { return LineCount; }
  // Writes the bytes at the end of the file and counts one line.
  bool Append(const std::string& line);
  void Close();

private:
  int Fd = -1;
  std::string FileName;
  int LineCount = 0;
};
