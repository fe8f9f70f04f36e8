/*
 * Upper-cases a copy of UTF-8 text byte by byte without changing its length, and trims blanks.
 */
#include "support/textcase.h"

std::string UpperText(const std::string& utf8) {
  std::string text = utf8;
  for (size_t i = 0; i < text.size(); ++i) {
    auto& lead = reinterpret_cast<unsigned char&>(text[i]);
    if (lead >= 'a' && lead <= 'z') {
      lead = uint8_t(lead - 'a' + 'A');
      continue;
    }
    if (i + 1 >= text.size() || lead < 0xD0 || lead > 0xD2) continue;
    auto& next = reinterpret_cast<unsigned char&>(text[i + 1]);
    if (lead == 0xD0 && next >= 0xB0 && next <= 0xBF) {  // а..п
      next = uint8_t(next - 0x20);
    } else if (lead == 0xD1 && next >= 0x80 && next <= 0x8F) {  // р..я
      // The letters р..я have lead D1 but their capitals have D0, so both bytes change: "я", D1
      // 8F, becomes D0 AF.
      lead = 0xD0;
      next = uint8_t(next + 0x20);
    } else if (lead == 0xD1 && next >= 0x90 && next <= 0x9F) {  // ѐ..џ
      lead = 0xD0;
      next = uint8_t(next - 0x10);
    } else if (lead == 0xD2 && next == 0x91) {  // ґ
      next = 0x90;
    }
    // The second byte is dealt with; stepping over it starts the next turn at a new character.
    ++i;
  }
  return text;
}

std::string TrimBlanks(const std::string& text) {
  const char* const blanks = " \t\r\n";
  const size_t first = text.find_first_not_of(blanks);
  // A text of blanks alone would otherwise make substr throw.
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}
