/*
 * Pins down the conversions between what a user types or picks and what is stored: relay type to
 * list item and back, siren delay to units of 30 seconds, and serial text to a number capped at
 * 4000000000. The helpers are plain functions, so the tests feed values straight in with no setup.
 * The serial bound is checked twice, for a single typed digit and for a complete text.
 */
#include "model/tarvikfireedit.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(FireRelayTypeList, ResetIsItemFiveAndTypeFifteen) {
  for (int type = 0; type <= 4; ++type) {
    EXPECT_EQ(FireRelayTypeItem(uint8_t(type)), type);
    EXPECT_EQ(FireRelayTypeOfItem(type), type);
  }
  // The reset function is 15 on the panel; whatever else lies above 4 shows it too.
  for (const uint8_t stored : {5, 9, 15, 255}) EXPECT_EQ(FireRelayTypeItem(stored), 5) << int(stored);
  EXPECT_EQ(FireRelayTypeOfItem(5), 15);
  EXPECT_EQ(FireRelayTypeOfItem(FireRelayTypeItem(15)), 15);
}

TEST(ExtSirenDelay, RoundsDownToStepsOfThirtySeconds) {
  const std::pair<int, int> cases[] = {{0, 0},     {29, 0},    {30, 30},    {95, 90}, {449, 420},
                                       {450, 450}, {451, 450}, {9999, 450}, {-5, 0}};
  // Input is held to 0..450 and then cut to a multiple of 30, so 449 gives 420. The stored unit is
  // 30 seconds: 95 becomes 95 / 30 = 3, which reads back as 90.
  for (const auto& [typed, rounded] : cases) EXPECT_EQ(RoundExtSirenDelay(typed), rounded) << typed;
  EXPECT_EQ(ExtSirenDelayTime(95), 3);
  EXPECT_EQ(ExtSirenDelayTime(450), 15);
  EXPECT_EQ(ExtSirenDelaySeconds(3), 90);
  EXPECT_EQ(ExtSirenDelaySeconds(15), 450);
}

// The digit replaces Length characters at Start, and the resulting text is what gets judged, not
// the old one.
TEST(BpsSerial, TypedDigitMayNotPassTheBound) {
  struct TCase {
    std::string Text;
    int Start, Length;
    char Digit;
    bool Accepted;
  };
  const TCase cases[] = {
      {"", 0, 0, '7', true},
      {"400000000", 9, 0, '0', true},              // exactly the bound
      {"400000000", 9, 0, '1', false},             // the bound + 1
      {"400000000", 0, 0, '1', true},              // 1400000000, at the front
      {"4000000000", 10, 0, '0', false},           // eleven digits
      {"4000000000", 9, 1, '0', true},             // replaces the last digit
      {"4000000000", 0, 10, '9', true},            // replaces everything
      {"399999999", 0, 0, '4', false},             // 4399999999
      {"123", 1, 1, 'x', false},                   // not a digit
      {"99999999999999999999", 0, 0, '1', false},  // past 64 bits
  };
  for (const TCase& c : cases)
    EXPECT_EQ(BpsSerialDigitAccepted(c.Text, c.Start, c.Length, c.Digit), c.Accepted)
        << c.Text << " @" << c.Start << "+" << c.Length << " " << c.Digit;
}

// The normal form has no leading zeros or outer blanks and is capped at the bound.
TEST(BpsSerial, ChangedTextBecomesItsNormalForm) {
  const std::pair<std::string, std::string> cases[] = {
      {"0042", "42"},
      {"0", "0"},
      {"000", "0"},
      {"", ""},
      {"4000000000", "4000000000"},
      {"4000000001", "4000000000"},
      {"99999999999999999999999", "4000000000"},  // digits past 64 bits are still above the bound
      {"-5", ""},
      {"12a", ""},
      {" 17 ", "17"},
  };
  for (const auto& [text, normal] : cases) EXPECT_EQ(NormalBpsSerialText(text), normal) << text;
  EXPECT_EQ(BpsSerialOfText(""), 0u);
  EXPECT_EQ(BpsSerialOfText("42"), 42u);
  EXPECT_EQ(BpsSerialOfText("4000000000"), 4000000000u);
}

}  // namespace
