#include "support/cp1251.h"

#include <gtest/gtest.h>

namespace {

TEST(Cp1251, RussianTextRoundTrip) {
  const std::string text = "Тарвик-Ф: Ёё №5 «Охрана» — €, Ґґ Її";
  const std::string bytes = Utf8ToCp1251(text);
  EXPECT_EQ(bytes.size(), 35u);  // one byte per character
  EXPECT_EQ(Cp1251ToUtf8(bytes), text);
  EXPECT_EQ(Utf8ToCp1251("Тарвик"), "\xD2\xE0\xF0\xE2\xE8\xEA");
  EXPECT_EQ(Utf8ToCp1251("АЯаяЁё№"), "\xC0\xDF\xE0\xFF\xA8\xB8\xB9");
}

TEST(Cp1251, EveryByteDecodesAndEncodesBack) {
  for (int b = 1; b < 256; ++b) {
    if (b == 0x98) continue;
    const std::string byte(1, static_cast<char>(b));
    EXPECT_EQ(Utf8ToCp1251(Cp1251ToUtf8(byte)), byte) << b;
  }
  EXPECT_EQ(Cp1251ToUtf8("\x98"), "?");  // unassigned in the code page
  EXPECT_EQ(Cp1251ToUtf8(std::string("a\0b", 3)), std::string("a\0b", 3));
}

TEST(Cp1251, WhatTheCodePageCannotHoldBecomesQuestionMarks) {
  const std::pair<std::string, std::string> cases[] = {
      {"中文", "??"},               // valid, but not in the code page
      {"a\xF0\x9F\x98\x80z", "a?z"},  // four-byte character
      {"\xFF", "?"},                 // never a UTF-8 byte
      {"ok\xD0", "ok?"},              // cut short
      {"\xD0x", "?x"},                // missing continuation
      {"\xC0\xAF", "??"},             // overlong form
      {"\xED\xA0\x80", "???"},        // surrogate
      {"\x80\x80", "??"},             // stray continuation bytes
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(Utf8ToCp1251(in), out) << in;
}

}  // namespace
