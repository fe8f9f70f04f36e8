#pragma once
// Time stamps of log lines in a user-given date-time format.
#include <string>

#include "support/datetime.h"

// Letters, in either case: yyyy or yy year, mm/m month, dd/d day, hh/h hour,
// nn/n minute, ss/s second, zzz/z millisecond; doubled letters pad to two digits
// (zzz to three). An m right after an hour stands for minutes. Text in single or
// double quotes and every other character are copied as they stand.
std::string FormatLogTime(const std::string& format, TDateTime time);
