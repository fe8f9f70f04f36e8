// CAN frames read from text lines.
#include <gtest/gtest.h>

#include "model/canframetext.h"

namespace {

// Line is what goes into ParseFrameText, and Decoded is the tab-separated row that
// DecodedFrameLine must build from the resulting frame.
struct TGood {
  const char* Line;
  const char* Decoded;
};

// Several spellings of a frame must end in the same columns: a leading time is kept as the first
// column, while an interface name is dropped. Lower-case digits come out in upper case, and the
// class and description are worked out from the identifier, so "08510305#0305" gains "1-0" and its
// text.
TEST(FrameText, EachFormDecodesToTheViewsColumns) {
  const TGood cases[] = {
      {"(1700000000.123456) can0 08510305#0305", "1700000000.123456\t1-0\t08510305\t[03 05]\t(М) Ответ модулей"},
      {"  08510305#0305\r", "1-0\t08510305\t[03 05]\t(М) Ответ модулей"},
      {"00010000#", "0-0\t00010000\t[]\t(М) Запрос текущего времени панели"},
      {"186c0000#02", "3-0\t186C0000\t[02]\t(М) Кнопка КП: 02"},
      {"18700020#01.02.03", "3-0\t18700020\t[01 02 03]\t(П) Прочитанная информация из памяти конфигурации"},
      {"08500000#R", "1-0\t08500000\t[]\t(П) Запрос модулей"},
      {"1-0\t08510305\t[03 05]\t(М) Ответ модулей", "1-0\t08510305\t[03 05]\t(М) Ответ модулей"},
      {"2-4\t14080123\t[]\t", "2-4\t14080123\t[]\t(П) Данные микропрограммы модуля"},
      {"3-0 1870001A [AA BB CC DD EE FF 00 11]",
       "3-0\t1870001A\t[AA BB CC DD EE FF 00 11]\t(П) Прочитанная информация из памяти конфигурации"},
  };
  for (const TGood& c : cases) {
    TFrameText frame;
    std::string error;
    // A line that does not parse leaves no frame worth decoding, so the assertion ends the test
    // here and prints the parser's reason.
    ASSERT_EQ(ParseFrameText(c.Line, frame, error), TFrameTextKind::Frame) << c.Line << ": " << error;
    EXPECT_EQ(DecodedFrameLine(frame), c.Decoded) << c.Line;
  }
}

// Skip is a result of its own, so a caller can paste a copied table with its header and not be
// told of an error.
TEST(FrameText, BlankLinesAndTheCopysHeaderAreSkipped) {
  TFrameText frame;
  std::string error;
  for (const char* line : {"", "   \r", "P-S\tCMD\tDATA\tОписание"})
    EXPECT_EQ(ParseFrameText(line, frame, error), TFrameTextKind::Skip) << line;
}

// Reason is just a fragment of the message. The limits are tested from just outside: 20000000 is
// 2^29, the first value that needs 30 bits, and nine byte pairs exceed the eight of a frame.
TEST(FrameText, MalformedLinesSayWhy) {
  const struct {
    std::string Line;
    const char* Reason;
  } cases[] = {
      {"08510305", "not a frame"},
      {"1-0\tXYZ\t[00]", "not hexadecimal"},
      {"0851030G#00", "not hexadecimal"},
      {"123456789#00", "1 to 8 hex digits"},
      {"20000000#00", "wider than 29 bits"},
      {"08510305#030", "pairs of hex digits"},
      {"08510305#010203040506070809", "more than 8 data bytes"},
      {"08510305#0305 x", "unexpected text after the frame"},
      {"(1700000000.1 can0 08510305#0305", "no closing parenthesis"},
      {"(abc) can0 08510305#0305", "the time is not a number"},
      {"(1700000000.123456) can0", "expected (TIME) INTERFACE"},
      {"(1700000000.123456) can0 08510305#0305 extra", "unexpected text"},
      {"0-0\t08510305\t[03 05]", "does not match the identifier"},
      {"1-0\t08510305\t03 05", "in brackets"},
      {"1-0\t08510305\t[03 0]", "pairs of hex digits"},
      {std::string(2000, '0') + "#00", "longer than 1024"},
  };
  for (const auto& c : cases) {
    TFrameText frame;
    std::string error;
    EXPECT_EQ(ParseFrameText(c.Line, frame, error), TFrameTextKind::Malformed) << c.Line;
    EXPECT_NE(error.find(c.Reason), std::string::npos) << c.Line << " -> " << error;
  }
}

}  // namespace
