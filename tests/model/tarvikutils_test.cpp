/*
 * Checks the helpers that convert 32-byte bit sets and 7-byte key codes to text and back, and the
 * choice of the documents folder. The conversions are compared with literal bytes and strings, so
 * bit order, byte order and padding are all pinned down. The folder test changes process-wide
 * environment variables, and a scoped guard puts them back.
 */
#include "model/tarvikutils.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

namespace {

TEST(WireSet, BitsAreAddressedLeastSignificantFirst) {
  TWireSet set{};
  // Bit n sits in byte n / 8 under mask 1 << (n % 8): 9 gives byte 1, mask 0x02, and 255 gives
  // byte 31, mask 0x80.
  for (const int n : {0, 9, 255}) BitSet(set.data(), n);
  EXPECT_EQ(set[0], 0x01);
  EXPECT_EQ(set[1], 0x02);
  EXPECT_EQ(set[31], 0x80);
  EXPECT_TRUE(BitTest(set.data(), 9));
  EXPECT_FALSE(BitTest(set.data(), 8));
  EXPECT_EQ(BitCount(set), 3);
  BitClear(set.data(), 9);
  EXPECT_FALSE(BitTest(set.data(), 9));
  EXPECT_EQ(set[1], 0x00);
  EXPECT_EQ(BitCount(set), 2);
  ClearSet(set);
  EXPECT_EQ(BitCount(set), 0);
  EXPECT_EQ(BitCount(0xF0F0000Fu), 12);
  EXPECT_EQ(BitCount(0u), 0);
}

TEST(WireSet, HexTextHasByteZeroFirst) {
  TWireSet wire1{};
  BitSet(wire1.data(), 0);
  EXPECT_EQ(SetToHex(wire1), "01" + std::string(62, '0'));

  TWireSet pattern{};
  // The cast wraps modulo 256 (i = 7 gives 264, stored as 8). As 37 is odd, all 32 bytes differ,
  // so a swapped pair would show.
  for (size_t i = 0; i < pattern.size(); ++i) pattern[i] = static_cast<uint8_t>(i * 37 + 5);
  const std::string hex = SetToHex(pattern);
  EXPECT_EQ(hex.substr(0, 6), "052A4F");
  EXPECT_EQ(HexToSet(hex), pattern);
  EXPECT_EQ(HexToSet("052a4f"), (TWireSet{0x05, 0x2A, 0x4F}));
  // A short text fills the first bytes; a lone last digit is a high nibble.
  EXPECT_EQ(HexToSet("ABC"), (TWireSet{0xAB, 0xC0}));
  EXPECT_EQ(HexToSet(""), TWireSet{});
}

TEST(WireSet, HexPairToByte) {
  // A character that is not a hex digit counts as a zero nibble, a missing one likewise, and
  // anything after the second is ignored.
  const std::pair<std::string, uint8_t> cases[] = {
      {"AB", 0xAB}, {"ab", 0xAB}, {"0F", 0x0F}, {"G5", 0x05}, {"5G", 0x50},
      {"A", 0xA0},  {"", 0x00},   {"ZZ", 0x00}, {"ff", 0xFF}, {"9a7", 0x9A},
  };
  for (const auto& [pair, byte] : cases) EXPECT_EQ(HexPairToByte(pair), byte) << pair;
}

TEST(WireSet, NumberListIsOneBased) {
  TWireSet set{};
  EXPECT_EQ(SetToNumberList(set), "");
  BitSet(set.data(), 0);
  BitSet(set.data(), 9);
  EXPECT_EQ(SetToNumberList(set), "1, 10");
  BitSet(set.data(), 255);
  EXPECT_EQ(SetToNumberList(set), "1, 10, 256");
}

// Short input is padded with zeros on the right, while long input loses its front, unlike
// DigitsToKeyCode, which keeps the first fourteen.
TEST(KeyText, EnteredKeyKeepsTheLastFourteen) {
  EXPECT_EQ(EnteredKeyText("123"), "12300000000000");
  EXPECT_EQ(EnteredKeyText("0123456789ABCD"), "0123456789ABCD");
  EXPECT_EQ(EnteredKeyText("XY0123456789ABCD"), "0123456789ABCD");
  EXPECT_EQ(EnteredKeyText(""), std::string(14, '0'));
}

// Letters and other non-digits drop out, then zeros at both ends; inner zeros stay, so 00A1203400
// becomes 12034.
TEST(KeyText, DigitsForCompare) {
  const std::pair<std::string, std::string> cases[] = {
      {"00A1203400", "12034"}, {"0593", "593"}, {"0000", ""}, {"A-B", ""}, {"1", "1"}, {"10200", "102"},
  };
  for (const auto& [text, digits] : cases) EXPECT_EQ(KeyDigitsForCompare(text), digits) << text;
}

TEST(KeyRecord, CodeBytesAreMostSignificantFirstInDigits) {
  const uint8_t code[7] = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0xAB};
  EXPECT_EQ(KeyCodeToDigits(code), "AB060504030201");

  uint8_t back[8] = {0, 0, 0, 0, 0, 0, 0, 0x77};
  DigitsToKeyCode("AB060504030201", back);
  EXPECT_TRUE(std::equal(code, code + 7, back));
  EXPECT_EQ(back[7], 0x77);  // byte 7 is not part of the code
}

TEST(KeyRecord, ShortDigitsArePaddedOnTheRight) {
  // Left uninitialised, so the zero checks below hold only if the padding is really written.
  uint8_t code[7];
  DigitsToKeyCode("0593", code);
  EXPECT_EQ(KeyCodeToDigits(code), "05930000000000");
  EXPECT_EQ(code[6], 0x05);
  EXPECT_EQ(code[5], 0x93);
  EXPECT_EQ(code[0], 0x00);

  DigitsToKeyCode("112233445566", code);  // twelve digits: the padding lands in byte 0
  EXPECT_EQ(code[6], 0x11);
  EXPECT_EQ(code[1], 0x66);
  EXPECT_EQ(code[0], 0x00);

  DigitsToKeyCode("0102030405060708", code);  // only the first fourteen count
  EXPECT_EQ(KeyCodeToDigits(code), "01020304050607");

  DigitsToKeyCode("12345", code);  // an odd length leaves a lone digit as a high nibble
  EXPECT_EQ(KeyCodeToDigits(code), "12345000000000");

  EXPECT_EQ(PadKeyDigits("0862"), "08620000000000");
  EXPECT_EQ(PadKeyDigits("0102030405060708"), "0102030405060708");
}

// Sets or removes an environment variable for the life of the object.
class TEnvironment {
public:
  TEnvironment(const char* name, const char* value) : Name(name) {
    // The old value is copied because setenv or unsetenv may invalidate the pointer from getenv.
    if (const char* old = std::getenv(name)) Old = old;
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  ~TEnvironment() {
    if (Old)
      setenv(Name, Old->c_str(), 1);
    else
      unsetenv(Name);
  }

private:
  // Only the pointer is kept, so the name must outlive the object; string literals do.
  const char* Name;
  // Empty means the variable was not set, which differs from being set to an empty string.
  std::optional<std::string> Old;
};

TEST(DocumentsFolder, PrefersTheDocumentsSetting) {
  namespace fs = std::filesystem;
  // mkdtemp overwrites the six X characters in place, so it needs a writable buffer.
  std::string pattern = (fs::temp_directory_path() / "tarvik-home-XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  const std::string home = pattern;
  {
    const TEnvironment homeVar("HOME", home.c_str());
    const TEnvironment documentsVar("XDG_DOCUMENTS_DIR", nullptr);
    EXPECT_EQ(DocumentsFolder(), home);
    fs::create_directory(home + "/Documents");
    EXPECT_EQ(DocumentsFolder(), home + "/Documents");
    // Guards unwind in reverse order: this one removes the variable again, then documentsVar
    // restores the value from before the test.
    const TEnvironment setting("XDG_DOCUMENTS_DIR", "/srv/papers");
    EXPECT_EQ(DocumentsFolder(), "/srv/papers");
  }
  fs::remove_all(home);
}

}  // namespace
