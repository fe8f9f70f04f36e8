#include "support/textescape.h"

#include <cstdint>

#include "support/rfutils.h"

namespace {

bool IsContinuation(uint8_t byte) { return (byte & 0xC0) == 0x80; }

// The length of the well-formed UTF-8 sequence of two or more bytes at text[at],
// 0 when there is none (an overlong form, a surrogate, past U+10FFFF, cut short).
size_t SequenceLength(const std::string& text, size_t at) {
  const auto lead = uint8_t(text[at]);
  size_t length = 0;
  uint8_t low = 0x80, high = 0xBF;  // the range of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (at + length > text.size()) return 0;
  const auto second = uint8_t(text[at + 1]);
  if (second < low || second > high) return 0;
  for (size_t i = 2; i < length; ++i)
    if (!IsContinuation(uint8_t(text[at + i]))) return 0;
  return length;
}

bool IsC1Control(const std::string& text, size_t at, size_t length) {
  return length == 2 && uint8_t(text[at]) == 0xC2 && uint8_t(text[at + 1]) <= 0x9F;
}

void AppendEscaped(std::string& out, uint8_t byte) {
  out += "\\x";
  AppendHexByte(out, byte);
}

}  // namespace

std::string EscapeControls(const std::string& text, TLineBreaks lineBreaks) {
  std::string out;
  out.reserve(text.size());
  for (size_t at = 0; at < text.size();) {
    const auto byte = uint8_t(text[at]);
    if (byte < 0x80) {
      const bool kept = byte == '\n' && lineBreaks == TLineBreaks::Keep;
      if ((byte < 0x20 || byte == 0x7F) && !kept)
        AppendEscaped(out, byte);
      else
        out += char(byte);
      ++at;
      continue;
    }
    const size_t length = SequenceLength(text, at);
    if (length == 0 || IsC1Control(text, at, length)) {
      // Byte by byte, so that a broken sequence does not take a good character after it along.
      const size_t count = length == 0 ? 1 : length;
      for (size_t i = 0; i < count; ++i) AppendEscaped(out, uint8_t(text[at + i]));
      at += count;
      continue;
    }
    out.append(text, at, length);
    at += length;
  }
  return out;
}
