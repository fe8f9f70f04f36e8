#include "support/cp1251.h"

#include <cstdint>

namespace {

// Code points of the bytes 0x80..0xBF; 0 marks the one unassigned byte (0x98).
// Bytes 0xC0..0xFF are the letters U+0410..U+044F in order.
constexpr char32_t HighHalf[64] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,  // 0x80
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,  // 0x88
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 0x90
    0x0000, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,  // 0x98
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,  // 0xA0
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,  // 0xA8
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,  // 0xB0
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,  // 0xB8
};

constexpr char Unmapped = '?';

// Lead bytes of multi-byte UTF-8 sequences: range, payload bits, continuation
// bytes and the lowest code point the length may carry (lower is overlong).
struct TLead {
  uint8_t Low, High, Mask;
  int Extra;
  char32_t Min;
};
constexpr TLead Leads[] = {{0xC2, 0xDF, 0x1F, 1, 0x80}, {0xE0, 0xEF, 0x0F, 2, 0x800}, {0xF0, 0xF4, 0x07, 3, 0x10000}};

char32_t ByteToCodePoint(uint8_t byte) {
  if (byte < 0x80) return byte;
  if (byte >= 0xC0) return 0x0410 + (byte - 0xC0);
  return HighHalf[byte - 0x80];
}

char CodePointToByte(char32_t cp) {
  if (cp < 0x80) return static_cast<char>(cp);
  if (cp >= 0x0410 && cp <= 0x044F) return static_cast<char>(0xC0 + (cp - 0x0410));
  for (int i = 0; i < 64; ++i)
    if (HighHalf[i] == cp) return static_cast<char>(0x80 + i);
  return Unmapped;
}

void AppendUtf8(char32_t cp, std::string& out) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// Decodes one UTF-8 sequence at pos and moves past it. An invalid sequence
// (bad lead or continuation byte, overlong form, surrogate, beyond U+10FFFF)
// consumes only its first byte and yields nothing.
bool NextCodePoint(const std::string& text, size_t& pos, char32_t& cp) {
  const uint8_t lead = static_cast<uint8_t>(text[pos++]);
  if (lead < 0x80) {
    cp = lead;
    return true;
  }
  const TLead* kind = nullptr;
  for (const TLead& candidate : Leads)
    if (lead >= candidate.Low && lead <= candidate.High) kind = &candidate;
  if (!kind) return false;
  const int extra = kind->Extra;
  cp = lead & kind->Mask;
  if (text.size() - pos < static_cast<size_t>(extra)) return false;
  for (int i = 0; i < extra; ++i) {
    const uint8_t next = static_cast<uint8_t>(text[pos + i]);
    if ((next & 0xC0) != 0x80) return false;
    cp = (cp << 6) | (next & 0x3F);
  }
  if (cp < kind->Min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
  pos += extra;
  return true;
}

}  // namespace

std::string Utf8ToCp1251(const std::string& utf8) {
  std::string out;
  out.reserve(utf8.size());
  size_t pos = 0;
  while (pos < utf8.size()) {
    char32_t cp = 0;
    out += NextCodePoint(utf8, pos, cp) ? CodePointToByte(cp) : Unmapped;
  }
  return out;
}

std::string Cp1251ToUtf8(const std::string& cp1251) {
  std::string out;
  out.reserve(cp1251.size() * 2);
  for (const char c : cp1251) {
    const char32_t cp = ByteToCodePoint(static_cast<uint8_t>(c));
    if (cp == 0 && c != 0)
      out += Unmapped;
    else
      AppendUtf8(cp, out);
  }
  return out;
}
