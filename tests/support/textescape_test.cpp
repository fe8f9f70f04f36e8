// Texts made safe for a terminal: controls and broken UTF-8 escaped, the rest kept.
#include <gtest/gtest.h>

#include "support/textescape.h"

namespace {

TEST(EscapeControls, EscapesWhatCouldSteerATerminalAndKeepsPrintableText) {
  const struct {
    std::string Text, Escaped;
  } cases[] = {
      {"plain text 08510305#0305", "plain text 08510305#0305"},
      {"Шлейф 4: Тревожный → Ё", "Шлейф 4: Тревожный → Ё"},
      {"\x1B]0;owned\x07", "\\x1B]0;owned\\x07"},
      {"\x1B[2J\x1B[H", "\\x1B[2J\\x1B[H"},
      {std::string("a\0b", 3), "a\\x00b"},
      {"tab\tcr\rlf\n", "tab\\x09cr\\x0Dlf\\x0A"},
      {"del\x7F", "del\\x7F"},
      {"\xC2\x9B" "31m", "\\xC2\\x9B31m"},        // U+009B, the C1 control sequence introducer
      {"\xC2\xA0\xC2\xA9", "\xC2\xA0\xC2\xA9"},    // U+00A0 and U+00A9 are printable
      {"\x9B" "31m", "\\x9B31m"},                  // a lone 8-bit CSI
      {"\xD0", "\\xD0"},                           // a sequence cut short at the end
      {"\xD0Ж", "\\xD0Ж"},                         // a cut sequence leaves the next character whole
      {"\xC0\xAF", "\\xC0\\xAF"},                  // an overlong '/'
      {"\xED\xA0\x80", "\\xED\\xA0\\x80"},         // a surrogate
      {"\xF4\x90\x80\x80", "\\xF4\\x90\\x80\\x80"},  // past U+10FFFF
      {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},    // U+1F600
  };
  for (const auto& c : cases) EXPECT_EQ(EscapeControls(c.Text), c.Escaped) << c.Escaped;
}

TEST(EscapeControls, KeepsLineFeedsWhenAsked) {
  EXPECT_EQ(EscapeControls("one\ntwo\r\x1B", TLineBreaks::Keep), "one\ntwo\\x0D\\x1B");
}

}  // namespace
