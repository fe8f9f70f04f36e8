/*
 * Expands a date-time format by walking it in runs of the same letter, ignoring case. AppendField
 * writes the field for a run or refuses the letter, which FormatLogTime then copies as text. The
 * state passed between runs remembers whether the last field was an hour, which decides what an m
 * means.
 */
#include "logger/logtime.h"

#include <cstdio>

namespace {

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string Number(int value, int width) {
  char text[16];
  std::snprintf(text, sizeof text, "%0*d", width, value);
  return text;
}

struct TFieldState {
  const TDateTimeParts& Parts;
  bool AfterHour = false;
};

// Appends the text of a run of one field letter; false when the letter is no field.
bool AppendField(char letter, size_t run, TFieldState& state, std::string& out) {
  const TDateTimeParts& p = state.Parts;
  const int width = run >= 2 ? 2 : 1;
  // Each field clears the flag and only an hour sets it again, while the default case restores it.
  // So in "HH:MM" the colon keeps the flag and MM becomes minutes.
  const bool afterHour = state.AfterHour;
  state.AfterHour = false;
  switch (letter) {
    case 'y':
      out += run <= 2 ? Number(p.Year % 100, 2) : Number(p.Year, 4);
      return true;
    case 'm':
      out += Number(afterHour ? p.Minute : p.Month, width);
      return true;
    case 'd':
      out += Number(p.Day, width);
      return true;
    case 'h':
      out += Number(p.Hour, width);
      state.AfterHour = true;
      return true;
    case 'n':
      out += Number(p.Minute, width);
      return true;
    case 's':
      out += Number(p.Second, width);
      return true;
    case 'z':
      out += Number(p.Millisecond, run >= 2 ? 3 : 1);
      return true;
    default:
      state.AfterHour = afterHour;
      return false;
  }
}

}  // namespace

std::string FormatLogTime(const std::string& format, TDateTime time) {
  const TDateTimeParts parts = DecodeDateTime(time);
  TFieldState state{parts};
  std::string out;
  size_t i = 0;
  while (i < format.size()) {
    const char c = format[i];
    if (c == '\'' || c == '"') {
      const size_t close = format.find(c, i + 1);
      // An unclosed quote takes the rest of the format as text.
      const size_t end = close == std::string::npos ? format.size() : close;
      out.append(format, i + 1, end - i - 1);
      i = end + 1;
      continue;
    }
    const char letter = LowerAscii(c);
    size_t run = 1;
    while (i + run < format.size() && LowerAscii(format[i + run]) == letter) ++run;
    if (!AppendField(letter, run, state, out)) {
      out += c;
      // Only one character is consumed, so each one in a refused run keeps its own case.
      run = 1;
    }
    i += run;
  }
  return out;
}
