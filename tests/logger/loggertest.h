#pragma once
// A temporary log folder with the wall clock and the tick counter under the test's control.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/datetime.h"

class LoggerTest : public ::testing::Test {
protected:
  void SetUp() override;
  void TearDown() override;

  void SetTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0, int ms = 0);
  std::string Path(const std::string& name) const { return Folder + "/" + name; }
  std::string Read(const std::string& name) const;
  // The file's lines without their CR LF ends; a last line without CR LF is reported as a failure.
  std::vector<std::string> Lines(const std::string& name) const;
  void WriteText(const std::string& name, const std::string& text) const;
  std::vector<std::string> FolderEntries() const;

  std::string Folder;
  TDateTime Clock = 0;
  uint64_t TickNow = 1000;
};
