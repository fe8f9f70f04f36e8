/*
 * Holds the date functions to one number format: whole days from 30 December 1899, with the time
 * of day as a fraction. Encode supplies expected values to the text and clock tests, so a broken
 * encoder shows up there as well. Refused input must leave the output untouched, which the tests
 * see through a value set beforehand. The last test swaps the clock shared by the whole program
 * and puts the system one back.
 */
#include "support/datetime.h"

#include <gtest/gtest.h>

namespace {

TDateTime Encode(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0) {
  TDateTime value = -1;
  EXPECT_TRUE(TryEncodeDateTime({y, mo, d, h, mi, s, ms}, value)) << d << "." << mo << "." << y;
  return value;
}

TEST(DateTime, EncodesDaysSinceTheDayZero) {
  EXPECT_EQ(Encode(1899, 12, 30), 0.0);
  EXPECT_EQ(Encode(1900, 1, 1), 2.0);
  EXPECT_EQ(Encode(2000, 1, 1), 36526.0);
  EXPECT_EQ(Encode(2020, 2, 29, 12), 43890.5);
  // The fraction is added in magnitude: day -1 and 6 hours, a quarter of a day, give -1.25 and not
  // -0.75.
  EXPECT_EQ(Encode(1899, 12, 29, 6), -1.25);  // before day zero the time still counts forward
}

TEST(DateTime, RejectsFieldsOutOfRange) {
  // 1900 divides by 100 but not by 400, so it has no 29 February; 2000, tried below, has one.
  const TDateTimeParts bad[] = {
      {2020, 2, 30}, {2019, 2, 29}, {1900, 2, 29}, {2020, 4, 31}, {2020, 13, 1},  {2020, 0, 1},
      {0, 1, 1},     {2020, 1, 0},  {2020, 1, 1, 24}, {2020, 1, 1, 0, 60}, {2020, 1, 1, 0, 0, 60},
      {2020, 1, 1, 0, 0, 0, 1000},
  };
  for (const auto& parts : bad) {
    TDateTime value = 7;
    EXPECT_FALSE(TryEncodeDateTime(parts, value)) << parts.Day << "." << parts.Month << "." << parts.Year;
    EXPECT_EQ(value, 7);
  }
  TDateTime leap = 0;
  EXPECT_TRUE(TryEncodeDateTime({2000, 2, 29}, leap));
}

TEST(DateTime, DecodesBackToTheSameFields) {
  const TDateTimeParts cases[] = {
      {2024, 12, 31, 23, 59, 59, 999}, {2000, 2, 29, 0, 0, 0, 1}, {1899, 12, 30, 12, 0, 0, 0},
      {1970, 1, 1, 7, 8, 9, 10},       {9999, 12, 31, 23, 59, 59, 999}, {1, 1, 1, 0, 0, 0, 0},
  };
  // Near the year 9999 doubles lie about 5e-10 of a day apart, much finer than a millisecond
  // (1.2e-8), so all seven fields can be compared exactly.
  for (const auto& in : cases) {
    TDateTime value = 0;
    ASSERT_TRUE(TryEncodeDateTime(in, value));
    const TDateTimeParts out = DecodeDateTime(value);
    EXPECT_EQ(std::tie(out.Year, out.Month, out.Day, out.Hour, out.Minute, out.Second, out.Millisecond),
              std::tie(in.Year, in.Month, in.Day, in.Hour, in.Minute, in.Second, in.Millisecond))
        << in.Day << "." << in.Month << "." << in.Year;
  }
}

TEST(DateTime, RoundsToMillisecondsWithCarryIntoTheNextDay) {
  // A hair below midnight is midnight of the next day, not 23:59:59.999.
  const TDateTime almost = 45000.0 + (86400000.0 - 0.3) / 86400000.0;
  const TDateTimeParts parts = DecodeDateTime(almost);
  EXPECT_EQ(parts.Hour + parts.Minute + parts.Second + parts.Millisecond, 0);
  EXPECT_EQ(DateOf(almost), 45001.0);
  EXPECT_EQ(DateTimeToText(almost), DateTimeToText(45001.0));
  // 10:00 summed from parts of an hour is not 09:59:59.
  EXPECT_EQ(DateTimeToText(45000.0 + 10 * (1.0 / 24)), DateTimeToText(45000.0) + " 10:00:00");
  // The day part is cut towards zero; rounding down would give -2, a day too early.
  EXPECT_EQ(DateOf(-1.25), -1.0);
}

TEST(DateTime, TextShowsTheTimeUnlessMidnight) {
  EXPECT_EQ(DateTimeToText(Encode(2021, 3, 5, 7, 8, 9)), "05.03.2021 07:08:09");
  EXPECT_EQ(DateTimeToText(Encode(2021, 3, 5)), "05.03.2021");
  EXPECT_EQ(DateTimeToText(Encode(2021, 3, 5, 0, 0, 1)), "05.03.2021 00:00:01");
}

TEST(DateTime, ParsesItsTextForms) {
  // Day, month and hour may have one digit and the seconds may be absent, but minutes need two:
  // 7:08 passes here and 7:8 is refused below.
  const std::pair<std::string, TDateTimeParts> cases[] = {
      {"05.03.2021 07:08:09", {2021, 3, 5, 7, 8, 9}},
      {"5.3.2021", {2021, 3, 5}},
      {"5.3.2021 7:08", {2021, 3, 5, 7, 8}},
      {"29.02.2020 23:59:59", {2020, 2, 29, 23, 59, 59}},
  };
  for (const auto& [text, parts] : cases) {
    TDateTime value = 0;
    ASSERT_TRUE(TryTextToDateTime(text, value)) << text;
    TDateTime expected = 0;
    ASSERT_TRUE(TryEncodeDateTime(parts, expected));
    EXPECT_EQ(value, expected) << text;
  }
  // No milliseconds here: the text ends at seconds and would lose them.
  const TDateTime sample = Encode(2022, 8, 29, 19, 52, 59);
  TDateTime back = 0;
  ASSERT_TRUE(TryTextToDateTime(DateTimeToText(sample), back));
  EXPECT_EQ(back, sample);
}

TEST(DateTime, RejectsOtherTexts) {
  const char* bad[] = {"",           "x",          "31.02.2020",          "5.3.21",           "5.3.20211",
                       "5/3/2021",   "5.3.2021 ",  "5.3.2021 7:8",        "5.3.2021 24:00",   "5.3.2021 7:08:",
                       "5.3.2021 7:08:60", "5.3.2021 07:08:09x", " 5.3.2021", "123.3.2021",    "5.3.2021  7:08"};
  for (const char* text : bad) {
    TDateTime value = 3;
    EXPECT_FALSE(TryTextToDateTime(text, value)) << text;
    EXPECT_EQ(value, 3) << text;
  }
}

TEST(DateTime, ClockCanBeReplaced) {
  SetClockSource([] { return 45000.75; });
  EXPECT_EQ(Now(), 45000.75);
  EXPECT_EQ(Today(), 45000.0);
  // An empty source brings the system clock back. Had 45000.75, a day in 2023, stayed in force,
  // the comparison with 2024 below would fail.
  SetClockSource({});
  // The system clock reads a date after this code was written.
  EXPECT_GT(Now(), Encode(2024, 1, 1));
  EXPECT_EQ(Today(), DateOf(Now()));
}

}  // namespace
