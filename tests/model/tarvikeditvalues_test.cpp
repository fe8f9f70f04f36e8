#include "model/tarvikeditvalues.h"

#include <gtest/gtest.h>

#include "model/tarvikguard.h"

namespace {

TEST(TimeByte, MinutesOrSecondsInOneByte) {
  struct Case {
    uint8_t Stored;
    TTimePair Shown;
  };
  const Case cases[] = {{0x85, {5, 0}}, {10, {0, 10}}, {0, {0, 0}}, {127, {0, 127}}, {0xFF, {127, 0}}, {0x80, {0, 0}}};
  for (const auto& c : cases) EXPECT_EQ(DecodeTimeByte(c.Stored), c.Shown) << int(c.Stored);
  EXPECT_EQ(EncodeTimeByte(5, 0), 0x85);
  EXPECT_EQ(EncodeTimeByte(0, 10), 10);
  // Minutes win whenever they are at least 1; values are held to 0..127.
  EXPECT_EQ(EncodeTimeByte(1, 30), 0x81);
  EXPECT_EQ(EncodeTimeByte(200, 0), 0xFF);
  EXPECT_EQ(EncodeTimeByte(0, 300), 127);
  EXPECT_EQ(EncodeTimeByte(0, -4), 0);
}

TEST(KeyFormat, DallasAndWiegandConvertBothWays) {
  struct Case {
    const char* Dallas;
    const char* Wiegand;
  };
  const Case cases[] = {{"00A1B2C3D4E5", "694488913125"}, {"000000000001", "1"}, {"FFFFFFFFFFFFFF", "72057594037927935"}};
  for (const auto& c : cases) {
    EXPECT_EQ(ConvertKeyText(c.Dallas, kfDallas, kfWiegand), c.Wiegand) << c.Dallas;
    EXPECT_EQ(ConvertKeyText(c.Wiegand, kfWiegand, kfDallas), c.Dallas) << c.Wiegand;
  }
  // Leading zeros come back because the Dallas form has at least 12 digits.
  const std::string stored = "0012AB34CD56";
  EXPECT_EQ(WiegandToDallas(DallasToWiegand(stored)), stored);
  EXPECT_EQ(ConvertKeyText(" 0593 ", kfDallas, kfDallas), "0593");
}

TEST(KeyFormat, OddTextsConvertAsTheFieldReadsThem) {
  // Non-hex characters are skipped and only the last 16 digits count.
  EXPECT_EQ(DallasToWiegand("1-F"), "31");
  EXPECT_EQ(DallasToWiegand("1FFFFFFFFFFFFFFFF"), "18446744073709551615");
  // A text that is no number is 0; an empty one stays empty in both directions.
  EXPECT_EQ(WiegandToDallas("12A"), "000000000000");
  EXPECT_EQ(WiegandToDallas("99999999999999999999999"), "000000000000");
  EXPECT_EQ(WiegandToDallas("  "), "");
  EXPECT_EQ(DallasToWiegand(""), "");
  // A value above the signed range still converts back.
  EXPECT_EQ(WiegandToDallas("18446744073709551615"), "FFFFFFFFFFFFFFFF");
}

class HozKeys : public ::testing::Test {
protected:
  HozKeys() { Guard.NewConfiguration(); }
  TTarvikKey& Key(int number) { return *Guard.Keys.FindByLevel(0, number - 1, false); }
  TTarvikGuard Guard;
};

TEST_F(HozKeys, DuplicateIsTheFirstOtherKeyWithTheStoredCode) {
  Key(3).Digits = "0012AB34CD56";
  Key(9).Digits = "0012AB34CD56";
  EXPECT_EQ(FindDuplicateHozKey(Guard.Keys, "0012AB34CD56", 7), 3);
  EXPECT_EQ(FindDuplicateHozKey(Guard.Keys, "0012AB34CD56", 3), 9);
  // The panel stores codes padded to 14 digits, so a shorter text is the same key.
  EXPECT_EQ(FindDuplicateHozKey(Guard.Keys, "0012AB34CD5600", 7), 3);
  EXPECT_EQ(FindDuplicateHozKey(Guard.Keys, "", 7), 0);
  EXPECT_EQ(FindDuplicateHozKey(Guard.Keys, "77", 7), 0);
  // Other levels are not looked at.
  Guard.Keys.FindByLevel(1, 0, false)->Digits = "55";
  EXPECT_EQ(FindDuplicateHozKey(Guard.Keys, "55", 7), 0);
}

TEST_F(HozKeys, AliceNumberUserHoldsTheDigitOnAnyCard) {
  Key(4).AliceCards = "000000C0";
  EXPECT_EQ(FindAliceNumberUser(Guard.Keys, 12, 1), 4);
  EXPECT_EQ(FindAliceNumberUser(Guard.Keys, 12, 4), 0);
  EXPECT_EQ(FindAliceNumberUser(Guard.Keys, 0, 1), 0);
  EXPECT_EQ(AliceCardNumber("0A", 1), 10);
  EXPECT_EQ(AliceCardNumber("0A", 5), 0);
  EXPECT_EQ(AliceCardNumber("0Z", 1), 0);
}

TEST_F(HozKeys, AutoSortGivesNumbersPerCardOfTheZoneWires) {
  for (int wire : {3, 12}) {
    Guard.Wires.Find(wire - 1, false)->WireType = 1;
    Guard.Wires.Find(wire - 1, false)->ZoneIndex = 4;
  }
  Key(2).Digits = "11";
  Key(2).ZoneIndex = 4;
  Key(20).Digits = "22";
  Key(20).ZoneIndex = 4;
  Key(21).Digits = "33";  // a zone without wires
  Key(30).ZoneIndex = 4;  // no code: left alone
  Key(30).AliceCards = "12345678";
  EXPECT_TRUE(AutoSortAliceCards(Guard.Wires, Guard.Keys));
  EXPECT_EQ(Key(2).AliceCards, "22000000");
  EXPECT_EQ(Key(20).AliceCards, "13000000");
  EXPECT_EQ(Key(21).AliceCards, "00000000");
  EXPECT_EQ(Key(30).AliceCards, "12345678");
}

TEST_F(HozKeys, AutoSortRunningOutStoresWhatItCould) {
  Guard.Wires.Find(0, false)->WireType = 2;
  for (int number = 16; number <= 32; ++number) Key(number).Digits = "A" + std::to_string(number);
  EXPECT_FALSE(AutoSortAliceCards(Guard.Wires, Guard.Keys));
  EXPECT_EQ(Key(16).AliceCards, "10000000");
  EXPECT_EQ(Key(30).AliceCards, "F0000000");
  EXPECT_EQ(Key(31).AliceCards, "00000000");
  EXPECT_EQ(Key(32).AliceCards, "00000000");
}

}  // namespace
