/*
 * Checks how a CAN identifier is split and named, how keys are scrambled and how frame data is
 * read. The name of a command can depend on its data, so these functions take the bytes with their
 * length, and the tests put other values behind that length to show that they are ignored.
 * Scrambling is its own inverse, so one function serves both directions as long as the UID is the
 * same.
 */
#include "model/tarvikcommands.h"

#include <gtest/gtest.h>

#include <vector>

#include "model/tarvikkeycode.h"

namespace {

// One identifier with the parts and texts expected from it; an empty Name marks a command that is
// not known.
struct TIdCase {
  uint32_t Id;
  uint32_t Command;
  int Parameter;
  const char* ClassText;
  const char* IdText;
  const char* Name;
};

}  // namespace

// The low 16 bits are the parameter and the rest is the command. The class comes from the top five
// of the 29 bits: 0x14080123 begins with 10 and 100, which gives "2-4".
TEST(CanIdentifier, SplitsIntoCommandParameterAndClass) {
  const TIdCase cases[] = {
      {0x1870001A, 0x18700000, 26, "3-0", "1870001A", "(П) Прочитанная информация из памяти конфигурации"},
      {0x14080123, 0x14080000, 0x0123, "2-4", "14080123", "(П) Данные микропрограммы модуля"},
      {0x08510305, 0x08510000, 0x0305, "1-0", "08510305", "(М) Ответ модулей"},
      {0x00000001, 0x00000000, 1, "0-0", "00000001", "(П) Состояние системы"},
      {0x15200007, 0x15200000, 7, "2-5", "15200007", "(М) Результат стирания программы модуля"},
      {0x12340000, 0x12340000, 0, "2-2", "12340000", ""},
  };
  for (const TIdCase& c : cases) {
    SCOPED_TRACE(c.IdText);
    EXPECT_EQ(CanCommand(c.Id), c.Command);
    EXPECT_EQ(CanParameter(c.Id), c.Parameter);
    EXPECT_EQ(CanClassText(c.Id), c.ClassText);
    EXPECT_EQ(CanIdText(c.Id), c.IdText);
    EXPECT_EQ(CommandName(c.Id, nullptr, 0), c.Name);
  }
}

// Everything from 0x14000000 to 0x14FFFFFF shares one name, so bits that elsewhere select the
// command are ignored here; 0x15080000 is already outside.
TEST(CanIdentifier, FirmwareDataIsNamedWhateverItsTypeAndOffset) {
  EXPECT_EQ(CommandName(0x14000000, nullptr, 0), "(П) Данные микропрограммы модуля");
  EXPECT_EQ(CommandName(0x14FFFFFF, nullptr, 0), "(П) Данные микропрограммы модуля");
  EXPECT_EQ(CommandName(0x15080000, nullptr, 0), "");
}

// With length 4 the fault text skips two bytes and shows two, not the 0x41 bytes behind them. A
// keypad frame of length 0 shows 00 and not the 0xAB in the buffer, and length 12 counts as 8.
TEST(CommandNameSuffix, AppendsDataUpToTheFrameLength) {
  struct TCase {
    uint32_t Id;
    std::vector<uint8_t> Data;  // only the first Length bytes belong to the frame
    int Length;
    const char* Name;
  };
  const TCase cases[] = {
      {0x18620001, {0x00, 0x01, 0xC0, 0xC2, 0xC0, 0xD0, 0x21, 0x21}, 8, "(П) Текст неисправности: АВАР!!"},
      {0x18620002, {0x00, 0x01, 0xC0, 0xC2, 0x41, 0x41, 0x41, 0x41}, 4, "(П) Текст неисправности: АВ"},
      {0x18620000, {0x05, 0x00}, 2, "(П) Текст неисправности: "},
      {0x186C0000, {0x03}, 1, "(М) Кнопка КП: 03"},
      {0x186C0000, {0xAB}, 0, "(М) Кнопка КП: 00"},
      {0x186D0001, {'T', 'a', 'r', 'v', 'i', 'k', ' ', 0xC0}, 8, "(П) Текст КП: Tarvik А"},
      {0x186D0003, {'1', '2', '3', '4', '5', '6', '7', '8'}, 3, "(П) Текст КП: 123"},
      {0x186D0003, {'1', '2', '3', '4', '5', '6', '7', '8', '9'}, 12, "(П) Текст КП: 12345678"},
      {0x08400000, {1, 2, 3, 4, 5, 6, 7, 3}, 8, "(П) Ключ панели (Ключ 1)"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(CommandName(c.Id, c.Data.data(), c.Length), c.Name);
  }
}

// The two low bytes are XORed: 0x12 ^ 0x34 = 0x26. Equal bytes cancel to zero.
TEST(KeyScrambling, BaseComesFromBothBytesOfTheUid) {
  EXPECT_EQ(KeyScrambleBase(0x1234), 0x26);
  EXPECT_EQ(KeyScrambleBase(-1), 0x00);  // 0xFFFF
  EXPECT_EQ(KeyScrambleBase(0x5A5A), 0x00);
  EXPECT_EQ(KeyScrambleBase(0x000100FE), 0xFE);  // only 16 bits count
}

// Byte i is XORed with base + i modulo 256, so over zeros the sequence itself appears: FE, FF, 00.
// The eighth byte is not part of the code and stays 0x77.
TEST(KeyScrambling, XorsWithARisingSequenceThatWraps) {
  uint8_t code[8] = {0, 0, 0, 0, 0, 0, 0, 0x77};
  ScrambleKeyCode(code, 0x00FE);
  const uint8_t expected[8] = {0xFE, 0xFF, 0x00, 0x01, 0x02, 0x03, 0x04, 0x77};
  EXPECT_TRUE(std::equal(code, code + 8, expected));
}

// UID 0x1235 has base 0x27 instead of 0x26, so it does not undo the first pass.
TEST(KeyScrambling, SameUidRestoresAndOtherUidDoesNot) {
  const uint8_t original[7] = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x05};
  uint8_t code[7];
  std::copy(original, original + 7, code);
  ScrambleKeyCode(code, 0x1234);
  EXPECT_FALSE(std::equal(code, code + 7, original));
  uint8_t other[7];
  std::copy(code, code + 7, other);
  ScrambleKeyCode(code, 0x1234);
  EXPECT_TRUE(std::equal(code, code + 7, original));
  ScrambleKeyCode(other, 0x1235);
  EXPECT_FALSE(std::equal(other, other + 7, original));
}

// Word takes the low byte first, so with three bytes Word(2) is 3 plus a missing high byte of
// zero. A negative length or a null pointer gives an empty frame.
TEST(FrameData, ShortFramesReadAsZeroAndLengthIsClamped) {
  const uint8_t bytes[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  const TFrameData shortFrame(bytes, 3);
  EXPECT_EQ(shortFrame.Length, 3);
  EXPECT_EQ(shortFrame[2], 3);
  EXPECT_EQ(shortFrame[3], 0);
  EXPECT_EQ(shortFrame.Word(2), 3);
  EXPECT_EQ(TFrameData(bytes, 12).Length, 8);
  EXPECT_EQ(TFrameData(bytes, 12)[7], 8);
  EXPECT_EQ(TFrameData(bytes, -1).Length, 0);
  EXPECT_EQ(TFrameData(nullptr, 5).Length, 0);
}
