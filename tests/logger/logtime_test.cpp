/*
 * Checks how a date and time is written out by a format string of letters, quoted text and other
 * characters.
 */
#include "logger/logtime.h"

#include <gtest/gtest.h>

namespace {

TEST(FormatLogTime, RendersTheFormatLetters) {
  TDateTime late = 0, early = 0;
  ASSERT_TRUE(TryEncodeDateTime({2026, 12, 20, 14, 3, 5, 123}, late));
  ASSERT_TRUE(TryEncodeDateTime({2026, 1, 5, 9, 8, 7, 45}, early));
  struct TCase {
    const char* Format;
    TDateTime Time;
    const char* Text;
  } cases[] = {
      {"YYYY-MM-DD HH:NN:SS.ZZZ", late, "2026-12-20 14:03:05.123"},
      {"HH:NN:SS.ZZZ", early, "09:08:07.045"},
      {"d.m.yy h:n:s.z", early, "5.1.26 9:8:7.45"},
      {"yyyy-mm hh:mm", early, "2026-01 09:08"},  // m after an hour is the minute
      {"'day' dd \"of\" mm", early, "day 05 of 01"},
      {"[x] hh", late, "[x] 14"},
      {"", late, ""},
  };
  for (const TCase& c : cases) EXPECT_EQ(FormatLogTime(c.Format, c.Time), c.Text) << c.Format;
}

}  // namespace
