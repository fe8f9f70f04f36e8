/*
 * Feeds text to TIniFile and checks what comes back by name, as whole sections, as numbers and as
 * rewritten text. One sample with irregular layout serves both parsing and writing, so the
 * normalised output can be compared with the values read. Numbers go through WriteString first and
 * are then read in two ways, as an optional and with a default.
 */
#include "support/inifile.h"

#include <gtest/gtest.h>

namespace {

// Mixes CRLF, lone LF and lone CR as line ends, and blanks around names and values. [system]
// reopens [System], so KeyCount goes from 3 to 4 and two sections result, not three.
const char Sample[] =
    "stray=before any section\r\n"
    "[System]\r\n"
    "  ObjectName = Склад №2  \r\n"
    "KeyCount=3\n"
    "no equals sign here\r"
    "; Comment=ignored\r\n"
    "\r\n"
    "[ Key1 ]\r\n"
    "Digits=0593\r\n"
    "[system]\r\n"
    "keycount=4\r\n"
    "Empty=\r\n";

TEST(IniFile, ParsesSectionsKeysAndValues) {
  TIniFile ini;
  ini.SetText(Sample);
  EXPECT_EQ(ini.SectionNames(), (std::vector<std::string>{"System", "Key1"}));
  EXPECT_EQ(ini.ReadString("SYSTEM", "objectname", "-"), "Склад №2");
  EXPECT_EQ(ini.ReadString("key1", "DIGITS", "-"), "0593");
  EXPECT_EQ(ini.ReadInt64("System", "KeyCount", 0), 4);  // the later line wins
  EXPECT_TRUE(ini.ValueExists("System", "Empty"));
  EXPECT_EQ(ini.ReadString("System", "Empty", "-"), "");
  EXPECT_FALSE(ini.ValueExists("System", "no equals sign here"));
  EXPECT_FALSE(ini.ValueExists("System", "; Comment"));
  EXPECT_FALSE(ini.ValueExists("System", "stray"));
  EXPECT_EQ(ini.ReadString("System", "Missing", "default"), "default");
  EXPECT_EQ(ini.ReadString("Nowhere", "Digits", "default"), "default");
  using TPairs = std::vector<std::pair<std::string, std::string>>;
  EXPECT_EQ(ini.SectionValues("system"), (TPairs{{"ObjectName", "Склад №2"}, {"KeyCount", "4"}, {"Empty", ""}}));
  EXPECT_EQ(ini.SectionValues("Nowhere"), TPairs{});
  EXPECT_TRUE(ini.SectionExists("KEY1"));
  EXPECT_FALSE(ini.SectionExists("Key2"));
}

TEST(IniFile, WritesTextInOrderWithCrLf) {
  TIniFile ini;
  ini.SetText(Sample);
  EXPECT_EQ(ini.GetText(),
            "[System]\r\nObjectName=Склад №2\r\nKeyCount=4\r\nEmpty=\r\n"
            "[Key1]\r\nDigits=0593\r\n");

  ini.WriteInteger("system", "KEYCOUNT", -5);  // replaced in place, first spelling kept
  ini.WriteString("Wire1", "Mask", "FF00");
  // CR and LF each become one blank, so a value cannot start a line of its own.
  ini.WriteString("Wire1", "Note", "two\r\nlines");
  EXPECT_EQ(ini.GetText(),
            "[System]\r\nObjectName=Склад №2\r\nKeyCount=-5\r\nEmpty=\r\n"
            "[Key1]\r\nDigits=0593\r\n"
            "[Wire1]\r\nMask=FF00\r\nNote=two  lines\r\n");

  // Text that was written once must come out unchanged when parsed and written again.
  TIniFile back;
  back.SetText(ini.GetText());
  EXPECT_EQ(back.GetText(), ini.GetText());
  EXPECT_EQ(back.ReadInt64("System", "KeyCount", 0), -5);

  ini.Clear();
  EXPECT_EQ(ini.GetText(), "");
  EXPECT_TRUE(ini.SectionNames().empty());
}

TEST(IniFile, ReadsNumbers) {
  // A sign may stand before a hex prefix: -$10 is -16. Values past the 64-bit signed range are
  // refused, not wrapped, so $8000000000000000 gives no number although it has just 16 digits.
  const std::pair<std::string, std::optional<int64_t>> cases[] = {
      {"42", 42},
      {" -17 ", -17},
      {"+5", 5},
      {"007", 7},
      {"$FF", 255},
      {"0x1f", 31},
      {"0X10", 16},
      {"-$10", -16},
      {"9223372036854775807", INT64_MAX},
      {"-9223372036854775808", INT64_MIN},
      {"$7FFFFFFFFFFFFFFF", INT64_MAX},
      {"9223372036854775808", std::nullopt},
      {"$8000000000000000", std::nullopt},
      {"99999999999999999999", std::nullopt},
      {"12a", std::nullopt},
      {"1 2", std::nullopt},
      {"$FG", std::nullopt},
      {"$", std::nullopt},
      {"0x", std::nullopt},
      {"-", std::nullopt},
      {"", std::nullopt},
      {"1.5", std::nullopt},
  };
  TIniFile ini;
  for (const auto& [text, value] : cases) {
    ini.WriteString("N", "V", text);
    EXPECT_EQ(ini.ReadNumber("N", "V"), value) << '"' << text << '"';
    // Text that is not a number yields the default, just as a missing key does.
    EXPECT_EQ(ini.ReadInt64("N", "V", -99), value.value_or(-99)) << '"' << text << '"';
  }
  EXPECT_EQ(ini.ReadNumber("N", "Missing"), std::nullopt);
  EXPECT_EQ(ini.ReadInt64("Missing", "V", 12), 12);
}

}  // namespace
