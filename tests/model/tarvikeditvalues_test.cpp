#include "model/tarvikeditvalues.h"

#include <gtest/gtest.h>

#include "model/tarvikguard.h"
#include "model/tarvikutils.h"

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

// The code as a read gives it back: written into a key record and decoded again.
std::string ThroughRecord(const std::string& digits) {
  uint8_t code[7];
  DigitsToKeyCode(digits, code);
  return KeyCodeToDigits(code);
}

TEST(KeyFormat, DallasCodesShowAsTheirRecordWhetherReadBackOrNot) {
  struct Case {
    const char* Dallas;
    const char* Wiegand;
    bool RetypedKeepsRecord;  // typing the number shown gives the same record
  };
  const Case cases[] = {
      {"5", "87960930222080", true},
      {"FF", "280375465082880", true},
      {"0593", "6128918331392", true},
      {"12345678901", "20015998341136", true},
      {"000000000001", "1", true},
      {"00A1B2C3D4E5", "694488913125", true},
      {"0012AB34CD56", "80181775702", true},
      {"0012AB34CD560", "80181775702", true},
      {"0012AB34CD5600", "80181775702", true},
      {"1234567890ABC", "5124095575370688", true},
      {"0123456789ABCD", "320255973501901", true},
      {"FFFFFFFFFFFFFF", "72057594037927935", true},
      // A record whose upper byte is 0 and lowest is not shows a number that, typed,
      // is a card: the editor keeps the code unless the number is changed.
      {"00001234567890", "78187493520", false},
      {"00000000000001", "1", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Dallas);
    const std::string stored = ThroughRecord(c.Dallas);
    EXPECT_EQ(ConvertKeyText(c.Dallas, kfDallas, kfWiegand), c.Wiegand);
    EXPECT_EQ(ConvertKeyText(stored, kfDallas, kfWiegand), c.Wiegand) << "read back as " << stored;
    EXPECT_EQ(ThroughRecord(ConvertKeyText(c.Wiegand, kfWiegand, kfDallas)) == stored, c.RetypedKeepsRecord);
  }
}

TEST(KeyFormat, TypedNumberShowsTheSameAfterAWriteAndARead) {
  struct Case {
    const char* Wiegand;
    const char* Dallas;
    const char* ShownBack;
  };
  const Case cases[] = {
      {"0", "000000000000", "0"},
      {"1", "000000000001", "1"},
      {"80181775702", "0012AB34CD56", "80181775702"},
      {"281474976710655", "FFFFFFFFFFFF", "281474976710655"},
      // Above the card numbers the code gets all 14 digits, so no padding shifts it...
      {"281474976710657", "01000000000001", "281474976710657"},
      {"72057594037927935", "FFFFFFFFFFFFFF", "72057594037927935"},
      // ...but one ending in a 0 byte is the record of a card number.
      {"281474976710912", "01000000000100", "1099511627777"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Wiegand);
    const std::string dallas = ConvertKeyText(c.Wiegand, kfWiegand, kfDallas);
    EXPECT_EQ(dallas, c.Dallas);
    EXPECT_EQ(ConvertKeyText(dallas, kfDallas, kfWiegand), c.ShownBack);
    EXPECT_EQ(ConvertKeyText(ThroughRecord(dallas), kfDallas, kfWiegand), c.ShownBack);
  }
  EXPECT_EQ(ConvertKeyText(" 0593 ", kfDallas, kfDallas), "0593");
}

TEST(KeyFormat, OddTextsConvertAsTheFieldReadsThem) {
  // Non-hex characters are skipped; the record takes the first 14 digits.
  EXPECT_EQ(DallasToWiegand("1-F"), "34084860461056");
  EXPECT_EQ(DallasToWiegand("1FFFFFFFFFFFFFFFF"), "9007199254740991");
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
