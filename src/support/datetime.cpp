/*
 * Converts between calendar fields, a day count held in a double, and text. Encoding checks the
 * fields, computes an integer day number and adds the time as a fraction; decoding first splits
 * the value into whole days and milliseconds, so the fields come from integer arithmetic. The text
 * parser checks the shape alone and leaves calendar ranges to TryEncodeDateTime. The current time
 * comes from one process-wide function that is read without a lock, so a replacement has to be set
 * while no other thread asks for the time.
 */
#include "support/datetime.h"

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <utility>

namespace {

constexpr int64_t MsPerDay = 86400000;
// Day 0 of the count (1899-12-30) is day -25569 of the Unix count.
constexpr int64_t UnixDayOffset = 25569;
// Beyond 9999-12-31 the value cannot be a calendar date.
constexpr double MaxDays = 2958466.0;

struct TDayTime {
  int64_t Day = 0;
  int64_t Ms = 0;
};

// Counts years from 1 March, so the leap day comes last and month lengths follow one formula,
// within eras of 400 years or 146097 days. For 1970-01-01, y becomes 1969, era 4, yoe 369, doy 306
// and doe 135080; the sum 719468 cancels out and leaves 25569.
int64_t DaysFromCivil(int64_t y, int64_t m, int64_t d) {
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468 + UnixDayOffset;
}

// The inverse of DaysFromCivil. Month index mp runs from 0 for March to 11 for February, so
// January and February belong to the next calendar year: day 25569 gives mp 10, which is month 1
// of 1969 + 1.
void CivilFromDays(int64_t day, TDateTimeParts& parts) {
  const int64_t z = day - UnixDayOffset + 719468;
  // Division truncates toward zero, so negative days are shifted first to round down to their era.
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  parts.Day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  parts.Month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  parts.Year = static_cast<int>(yoe + era * 400 + (parts.Month <= 2));
}

bool IsLeap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month) {
  static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeap(year) ? 29 : days[month - 1];
}

bool InRange(int value, int low, int high) { return value >= low && value <= high; }

// Splits a value into its day and the milliseconds of that day. Negative values
// keep the time of day as a positive fraction (-1.25 is day -1 at 06:00).
// Rounding to whole milliseconds may carry into the next day.
TDayTime Split(TDateTime value) {
  // Such a value becomes day 0 at midnight, decoded as 30.12.1899, and never reaches the integer
  // casts below.
  if (!std::isfinite(value) || std::fabs(value) > MaxDays) return {};
  const double whole = std::trunc(value);
  TDayTime result{static_cast<int64_t>(whole), std::llround(std::fabs(value - whole) * MsPerDay)};
  if (result.Ms >= MsPerDay) {
    result.Ms -= MsPerDay;
    result.Day += value < 0 ? -1 : 1;
  }
  return result;
}

// Created on the first call, so a clock can be set even while other static objects are being
// initialised.
std::function<TDateTime()>& ClockSource() {
  static std::function<TDateTime()> source;
  return source;
}

TDateTime SystemNow() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm local{};
  localtime_r(&seconds, &local);
  TDateTimeParts parts;
  parts.Year = local.tm_year + 1900;
  parts.Month = local.tm_mon + 1;
  parts.Day = local.tm_mday;
  parts.Hour = local.tm_hour;
  parts.Minute = local.tm_min;
  parts.Second = local.tm_sec > 59 ? 59 : local.tm_sec;  // a leap second
  parts.Millisecond = static_cast<int>(ms < 0 ? 0 : ms);
  TDateTime value = 0;
  TryEncodeDateTime(parts, value);
  return value;
}

// Reads 1..maxDigits decimal digits (exactly maxDigits when minDigits says so) at pos.
bool ReadNumber(const std::string& text, size_t& pos, size_t minDigits, size_t maxDigits, int& value) {
  size_t count = 0;
  value = 0;
  while (pos < text.size() && count < maxDigits && text[pos] >= '0' && text[pos] <= '9') {
    value = value * 10 + (text[pos] - '0');
    ++pos;
    ++count;
  }
  // Reading stops at maxDigits, so for a year "12345" the 5 is left over and TryTextToDateTime
  // refuses the text.
  return count >= minDigits;
}

bool Expect(const std::string& text, size_t& pos, char c) {
  if (pos >= text.size() || text[pos] != c) return false;
  ++pos;
  return true;
}

bool ParseDate(const std::string& text, size_t& pos, TDateTimeParts& parts) {
  return ReadNumber(text, pos, 1, 2, parts.Day) && Expect(text, pos, '.') && ReadNumber(text, pos, 1, 2, parts.Month) &&
         Expect(text, pos, '.') && ReadNumber(text, pos, 4, 4, parts.Year);
}

bool ParseTime(const std::string& text, size_t& pos, TDateTimeParts& parts) {
  if (!ReadNumber(text, pos, 1, 2, parts.Hour) || !Expect(text, pos, ':') || !ReadNumber(text, pos, 2, 2, parts.Minute))
    return false;
  if (pos == text.size()) return true;
  return Expect(text, pos, ':') && ReadNumber(text, pos, 2, 2, parts.Second);
}

}  // namespace

bool TryEncodeDateTime(const TDateTimeParts& p, TDateTime& out) {
  // The month is checked before DaysInMonth uses it as an array index. On failure out is left
  // untouched.
  if (!InRange(p.Year, 1, 9999) || !InRange(p.Month, 1, 12) || !InRange(p.Day, 1, DaysInMonth(p.Year, p.Month)) ||
      !InRange(p.Hour, 0, 23) || !InRange(p.Minute, 0, 59) || !InRange(p.Second, 0, 59) ||
      !InRange(p.Millisecond, 0, 999))
    return false;
  const double day = static_cast<double>(DaysFromCivil(p.Year, p.Month, p.Day));
  const int64_t ms = ((p.Hour * 60 + p.Minute) * 60 + p.Second) * 1000 + p.Millisecond;
  const double time = static_cast<double>(ms) / MsPerDay;
  // Before day 0 the time is subtracted: 29.12.1899 06:00 is day -1 and becomes -1.25, the form
  // Split expects.
  out = day < 0 ? day - time : day + time;
  return true;
}

TDateTimeParts DecodeDateTime(TDateTime value) {
  const TDayTime split = Split(value);
  TDateTimeParts parts;
  CivilFromDays(split.Day, parts);
  parts.Millisecond = static_cast<int>(split.Ms % 1000);
  parts.Second = static_cast<int>(split.Ms / 1000 % 60);
  parts.Minute = static_cast<int>(split.Ms / 60000 % 60);
  parts.Hour = static_cast<int>(split.Ms / 3600000);
  return parts;
}

TDateTime Now() {
  const auto& source = ClockSource();
  return source ? source() : SystemNow();
}

TDateTime Today() { return DateOf(Now()); }

TDateTime DateOf(TDateTime value) { return static_cast<double>(Split(value).Day); }

void SetClockSource(std::function<TDateTime()> source) { ClockSource() = std::move(source); }

std::string DateTimeToText(TDateTime value) {
  const TDateTimeParts p = DecodeDateTime(value);
  char text[32];
  // Milliseconds count here though they are not printed: half a second past midnight shows as
  // 00:00:00.
  if (p.Hour == 0 && p.Minute == 0 && p.Second == 0 && p.Millisecond == 0)
    std::snprintf(text, sizeof text, "%02d.%02d.%04d", p.Day, p.Month, p.Year);
  else
    std::snprintf(text, sizeof text, "%02d.%02d.%04d %02d:%02d:%02d", p.Day, p.Month, p.Year, p.Hour, p.Minute,
                  p.Second);
  return text;
}

bool TryTextToDateTime(const std::string& text, TDateTime& out) {
  TDateTimeParts parts;
  size_t pos = 0;
  if (!ParseDate(text, pos, parts)) return false;
  // After the date comes either the end or one space and a time: "1.2.2024 5:07" passes, "1.2.2024
  // 5:7" does not.
  if (pos < text.size() && !(Expect(text, pos, ' ') && ParseTime(text, pos, parts))) return false;
  if (pos != text.size()) return false;
  return TryEncodeDateTime(parts, out);
}
