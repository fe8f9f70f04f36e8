/*
 * Gives every test an empty folder and a time that moves only when the test moves it. SetUp
 * installs clock and tick sources that read the fixture's members, so assigning Clock or TickNow
 * takes effect at the next reading.
 */
#include "loggertest.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/ticks.h"

void LoggerTest::SetUp() {
  // mkdtemp replaces the six X in place, so it needs a writable string.
  std::string pattern = (std::filesystem::temp_directory_path() / "tarvik-logger-XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  Folder = pattern;
  SetTime(2026, 12, 20, 14, 3, 5, 123);
  SetClockSource([this] { return Clock; });
  SetTickSource([this] { return TickNow; });
}

void LoggerTest::TearDown() {
  // Both sources hold this fixture's address and must be gone before it is destroyed.
  SetClockSource(nullptr);
  SetTickSource(nullptr);
  std::error_code ignored;
  std::filesystem::remove_all(Folder, ignored);
}

void LoggerTest::SetTime(int year, int month, int day, int hour, int minute, int second, int ms) {
  ASSERT_TRUE(TryEncodeDateTime({year, month, day, hour, minute, second, ms}, Clock));
}

std::string LoggerTest::Read(const std::string& name) const {
  // Binary mode keeps CR LF visible. A file that doesn't exist reads as empty text.
  std::ifstream file(Path(name), std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

std::vector<std::string> LoggerTest::Lines(const std::string& name) const {
  const std::string text = Read(name);
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
    lines.push_back(text.substr(start, end - start));
  EXPECT_EQ(start, text.size()) << name << " ends in an unfinished line";
  return lines;
}

void LoggerTest::WriteText(const std::string& name, const std::string& text) const {
  std::ofstream(Path(name), std::ios::binary) << text;
}

std::vector<std::string> LoggerTest::FolderEntries() const {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(Folder)) names.push_back(entry.path().filename());
  // The directory iterator promises no order.
  std::sort(names.begin(), names.end());
  return names;
}
