/*
 * Checks the text helpers with tables of input and expected output, and ExceptionText with
 * exceptions that are thrown and caught on the spot. ExceptionText takes no argument and describes
 * the exception being handled, so it has to be called inside the catch block; outside one it gives
 * an empty string.
 */
#include "support/rfutils.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <stdexcept>

// Kept out of the unnamed namespace so that its class name appears bare, which the exact
// comparison further down relies on.
struct TTestFault : std::runtime_error {
  TTestFault() : std::runtime_error("test fault") {}
};

// Made outside any handler, so it nests nothing.
struct TEmptyNest : std::runtime_error, std::nested_exception {
  TEmptyNest() : std::runtime_error("nothing nested") {}
};

namespace {

// "<class>($XXXXXXXX): <message>" with eight upper-case hex digits.
void ExpectEntry(const std::string& entry, const std::string& classPart, const std::string& message) {
  const size_t open = entry.find("($");
  // A fatal check in a helper leaves the helper only; it guards the substr calls below, which need
  // a real position.
  ASSERT_NE(open, std::string::npos) << entry;
  EXPECT_NE(entry.substr(0, open).find(classPart), std::string::npos) << entry;
  const std::string address = entry.substr(open + 2, 8);
  EXPECT_EQ(address.size(), 8u) << entry;
  EXPECT_EQ(address.find_first_not_of("0123456789ABCDEF"), std::string::npos) << entry;
  EXPECT_EQ(entry.substr(open + 10), "): " + message) << entry;
}

TEST(DurationText, ClockTextAndDays) {
  // Below 86400 seconds the text is a clock: 3725 is 1 h, 2 min and 5 s. From there on whole days
  // count and the rest is dropped, so 172799 is still one day.
  const std::pair<uint32_t, std::string> cases[] = {
      {0, "00:00:00"},      {3725, "01:02:05"},      {86399, "23:59:59"},
      {86400, "1 сутки"},   {172799, "1 сутки"},     {172800, "2 суток"},
      {864000, "10 суток"},
  };
  for (const auto& [seconds, text] : cases) EXPECT_EQ(DurationText(seconds), text) << seconds;
}

TEST(HexDump, BytesAndText) {
  const uint8_t bytes[] = {0x10, 0x02, 0xAB};
  EXPECT_EQ(HexDump(bytes, 3), "[10 02 AB]");
  EXPECT_EQ(HexDump(bytes, 0), "[]");
  EXPECT_EQ(HexDumpOfText(""), "[]");
  // The length of 3 keeps the final zero byte, and 0xFF must print as two digits, not
  // sign-extended.
  EXPECT_EQ(HexDumpOfText(std::string("A\xFF\0", 3)), "[41 FF 00]");
}

TEST(HexToInt64, ReadsDigitsFromTheRight) {
  const std::pair<std::string, int64_t> cases[] = {
      {"1A-2b:3C", 0x1A2B3C},
      {"word", 0xD},  // only d is a hex digit
      {"xyz", 0},
      {"", 0},
      {"123456789ABCDEF01", 0x23456789ABCDEF01},  // at most 16 digits, the rightmost
      {"FFFFFFFFFFFFFFFF", -1},
  };
  for (const auto& [text, value] : cases) EXPECT_EQ(HexToInt64(text), value) << text;
}

TEST(KeepChars, KeepsAllowedCharactersInOrder) {
  EXPECT_EQ(KeepChars("hello world", "lo"), "llool");
  EXPECT_EQ(DigitsOnly("a1b2-3 4"), "1234");
  EXPECT_EQ(DigitsOnly("none"), "");
}

TEST(ExceptionText, EmptyOutsideAHandler) { EXPECT_EQ(ExceptionText(), ""); }

TEST(ExceptionText, NamesClassAddressAndMessage) {
  try {
    throw TTestFault();
  } catch (const TTestFault& e) {
    char address[16];
    // The entry shows the low 32 bits of the exception object's address; catching by reference
    // gives that same object.
    std::snprintf(address, sizeof address, "%08X", static_cast<unsigned>(reinterpret_cast<uintptr_t>(&e)));
    EXPECT_EQ(ExceptionText(), std::string("TTestFault($") + address + "): test fault");
  }
}

TEST(ExceptionText, WalksNestedExceptionsMostRecentFirst) {
  try {
    try {
      throw std::runtime_error("inner");
    } catch (...) {
      std::throw_with_nested(std::logic_error("outer"));
    }
  } catch (...) {
    const std::string text = ExceptionText();
    const size_t join = text.find("; \r\n");
    ASSERT_NE(join, std::string::npos) << text;
    // The outer class is the library's wrapper of std::logic_error.
    ExpectEntry(text.substr(0, join), "logic_error", "outer");
    // The separator is four characters long: semicolon, blank, CR, LF.
    ExpectEntry(text.substr(join + 4), "std::runtime_error", "inner");
  }
}

TEST(ExceptionText, NestingWithoutAnInnerExceptionEndsTheWalk) {
  try {
    throw TEmptyNest();
  } catch (...) {
    ExpectEntry(ExceptionText(), "TEmptyNest", "nothing nested");
  }
}

TEST(ExceptionText, NamesExceptionsOfOtherTypes) {
  try {
    // An int has no message, so its type name is the whole text.
    throw 42;
  } catch (...) {
    EXPECT_EQ(ExceptionText(), "int");
  }
}

}  // namespace
