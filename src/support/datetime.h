#pragma once
// Calendar date and time as a day count: whole days since 1899-12-30 plus the
// fraction of the day. 0 stands for "unknown" where a field says so.
#include <functional>
#include <string>

using TDateTime = double;

struct TDateTimeParts {
  int Year = 1899, Month = 12, Day = 30;
  int Hour = 0, Minute = 0, Second = 0, Millisecond = 0;
};

// False when a field is out of its calendar range.
bool TryEncodeDateTime(const TDateTimeParts& parts, TDateTime& out);
TDateTimeParts DecodeDateTime(TDateTime value);

TDateTime Now();
TDateTime Today();
TDateTime DateOf(TDateTime value);

// Replaces the wall clock for the whole process; an empty function restores the system one.
void SetClockSource(std::function<TDateTime()> source);

// "dd.mm.yyyy hh:nn:ss", the time left out when it is midnight.
std::string DateTimeToText(TDateTime value);
// "dd.mm.yyyy" optionally followed by "hh:nn" or "hh:nn:ss".
bool TryTextToDateTime(const std::string& text, TDateTime& out);
