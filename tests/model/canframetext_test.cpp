// CAN frames read from text lines.
#include <gtest/gtest.h>

#include <algorithm>

#include "model/canframetext.h"

namespace {

// One input line and the exact text expected back from it. Decoded joins the columns with tabs:
// the time if the line had one, the two direction numbers, the identifier in upper case, the bytes
// in brackets and the description.
struct TGood {
  const char* Line;
  const char* Decoded;
};

TEST(FrameText, EachFormDecodesToTheViewsColumns) {
  // The direction column follows from the top five identifier bits: two for the first number,
  // three for the second. 14080123 begins with the bits 10 100 and so reads 2-4, while 186C0000
  // begins with 11 000 and reads 3-0. Lines already in the decoded layout must come back in the
  // same layout.
  const TGood cases[] = {
      {"(1700000000.123456) can0 08510305#0305", "1700000000.123456\t1-0\t08510305\t[03 05]\t(М) Ответ модулей"},
      {"  08510305#0305\r", "1-0\t08510305\t[03 05]\t(М) Ответ модулей"},
      {"00010000#", "0-0\t00010000\t[]\t(М) Запрос текущего времени панели"},
      {"186c0000#02", "3-0\t186C0000\t[02]\t(М) Кнопка КП: 02"},
      {"18700020#01.02.03", "3-0\t18700020\t[01 02 03]\t(П) Прочитанная информация из памяти конфигурации"},
      {"08500000#R", "1-0\t08500000\t[]\tЗапрос передачи (RTR), длина 0"},
      {"1-0\t08510305\t[03 05]\t(М) Ответ модулей", "1-0\t08510305\t[03 05]\t(М) Ответ модулей"},
      {"2-4\t14080123\t[]\t", "2-4\t14080123\t[]\t(П) Данные микропрограммы модуля"},
      {"3-0 1870001A [AA BB CC DD EE FF 00 11]",
       "3-0\t1870001A\t[AA BB CC DD EE FF 00 11]\t(П) Прочитанная информация из памяти конфигурации"},
      // The direction that candump -x and asc2log put last.
      {"(1798891389.343358) can0 08510305#0305 R", "1798891389.343358\t1-0\t08510305\t[03 05]\t(М) Ответ модулей"},
      {"(1798891389.343358) can0 18770000#00 T",
       "1798891389.343358\t3-0\t18770000\t[00]\t(П) Результат выполнения команды записи в память конфигурации"},
  };
  for (const TGood& c : cases) {
    TFrameText frame;
    std::string error;
    // A line that fails to parse leaves nothing worth comparing, so the assertion ends the whole
    // test here and later cases do not run. The comparison below only records a failure and goes
    // on.
    ASSERT_EQ(ParseFrameText(c.Line, frame, error), TFrameTextKind::Frame) << c.Line << ": " << error;
    EXPECT_EQ(DecodedFrameLine(frame), c.Decoded) << c.Line;
  }
}

// Frames that candump logs hold besides the panel's own: shown as what they are,
// never taken for a panel message.
TEST(FrameText, OtherKindsOfFrameAreShownAsWhatTheyAre) {
  const struct {
    const char* Line;
    // The direction column stays empty for 11-bit identifiers and error frames, but its tab
    // remains. 701#05 therefore starts with one tab, and with a time in front two tabs follow the
    // time.
    const char* Decoded;
    TFrameKind Kind;
    // True for the identifiers written with eight digits, error frames included, and false for
    // those with three.
    bool Extended;
  } cases[] = {
      {"701#05", "\t701\t[05]\tКадр с 11-битным идентификатором", TFrameKind::Data, false},
      {"(1.000001) can0 000#", "1.000001\t\t000\t[]\tКадр с 11-битным идентификатором",
       TFrameKind::Data, false},
      {"18730000#R", "3-0\t18730000\t[]\tЗапрос передачи (RTR), длина 0", TFrameKind::Remote,
       true},
      {"(1.5) can0 08500000#R2 R", "1.5\t1-0\t08500000\t[]\tЗапрос передачи (RTR), длина 2",
       TFrameKind::Remote, true},
      {"123#R8", "\t123\t[]\tЗапрос передачи (RTR), длина 8, 11-битный идентификатор",
       TFrameKind::Remote, false},
      {"20000080#0000000000000000",
       "\t20000080\t[00 00 00 00 00 00 00 00]\tКадр ошибки: ошибка шины", TFrameKind::Error,
       true},
      {"20000024#0000080000000000",
       "\t20000024\t[00 00 08 00 00 00 00 00]\tКадр ошибки: ошибка контроллера, нет подтверждения (ACK)",
       TFrameKind::Error, true},
      {"123##0112233445566778899AABBCC",
       "\t123\t[11 22 33 44 55 66 77 88 99 AA BB CC]\tКадр CAN FD, 11-битный идентификатор",
       TFrameKind::Fd, false},
      {"08510305##3", "1-0\t08510305\t[]\tКадр CAN FD, BRS, ESI", TFrameKind::Fd, true},
      {"08510305#1122334455667788_E",
       "1-0\t08510305\t[11 22 33 44 55 66 77 88]\tКадр с кодом длины 14", TFrameKind::Data,
       true},
      {"123#1122334455667788_9",
       "\t123\t[11 22 33 44 55 66 77 88]\tКадр с 11-битным идентификатором, код длины 9",
       TFrameKind::Data, false},
  };
  for (const auto& c : cases) {
    TFrameText frame;
    std::string error;
    ASSERT_EQ(ParseFrameText(c.Line, frame, error), TFrameTextKind::Frame) << c.Line << ": " << error;
    EXPECT_EQ(DecodedFrameLine(frame), c.Decoded) << c.Line;
    EXPECT_EQ(frame.Kind, c.Kind) << c.Line;
    EXPECT_EQ(frame.Extended, c.Extended) << c.Line;
    // A 29-bit identifier and a filled direction column are not enough: 08510305 is rejected here
    // both as a CAN FD frame and with length code 14.
    EXPECT_FALSE(IsPanelMessage(frame)) << c.Line;
  }
  TFrameText frame;
  std::string error;
  // The counterpart to the cases above: the same identifier as a plain data frame is a panel
  // message. The R after the data is the direction and does not make it a remote frame, which has
  // R directly after the #.
  ASSERT_EQ(ParseFrameText("(1.5) can0 08510305#0305 R", frame, error), TFrameTextKind::Frame);
  EXPECT_TRUE(IsPanelMessage(frame));
}

TEST(FrameText, BlankLinesCommentsAndTheCopysHeaderAreSkipped) {
  TFrameText frame;
  std::string error;
  // A leading # wins over what follows it, so #701#05 is a comment although the rest would parse
  // as a frame.
  for (const char* line : {"", "   \r", "P-S\tCMD\tDATA\tОписание", "# candump of the site bus", "  #", "#701#05"})
    EXPECT_EQ(ParseFrameText(line, frame, error), TFrameTextKind::Skip) << line;
}

TEST(FrameText, MalformedLinesSayWhy) {
  const struct {
    // An owning string, because two cases are concatenated at run time and a plain pointer into
    // such a temporary would dangle. One has 130 digits after the flags digit, which makes 65
    // bytes, one over the CAN FD limit; the other is 2003 characters long.
    std::string Line;
    // A fragment of the expected message, looked up with find, so the text around it may change
    // without breaking the case.
    const char* Reason;
  } cases[] = {
      {"08510305", "not a frame"},
      {"1-0\tXYZ\t[00]", "not hexadecimal"},
      {"0851030G#00", "not hexadecimal"},
      {"123456789#00", "3 (11-bit) or 8 (29-bit) hex digits"},
      {"1870#00", "3 (11-bit) or 8 (29-bit) hex digits"},
      {"800#00", "at most 7FF"},
      {"40000000#00", "wider than 29 bits"},
      {"1-0\t0851030\t[00]", "8 hex digits"},
      {"08510305#030", "pairs of hex digits"},
      {"08510305#010203040506070809", "more than 8 data bytes"},
      {"08510305#0305 x", "unexpected text after the frame"},
      {"(1700000000.1 can0 08510305#0305", "no closing parenthesis"},
      {"(abc) can0 08510305#0305", "the time is not a number"},
      {"(1700000000.123456) can0", "expected (TIME) INTERFACE"},
      {"(1700000000.123456) can0 08510305#0305 extra", "unexpected text"},
      {"(1700000000.123456) can0 08510305#0305 R T", "unexpected text"},
      {"08510305#0305 R", "unexpected text after the frame"},
      {"08500000#Rxyz", "remote frame is #R or #R with the length"},
      {"08500000#R9", "remote frame is #R or #R with the length"},
      {"20000080#R", "an error frame is written"},
      {"20000080##0", "an error frame is written"},
      {"123##", "flags digit"},
      {"123##x11", "flags digit"},
      {"123##0" + std::string(130, '1'), "more than 64 data bytes"},
      {"123##0112233445566778899", "0 to 8, 12, 16, 20, 24, 32, 48 or 64 bytes, not 9"},
      {"123#11223344556677_E", "_9 to _F follows exactly 8 data bytes"},
      {"123#1122334455667788_8", "_9 to _F follows exactly 8 data bytes"},
      {"123#1122334455667788_EE", "_9 to _F follows exactly 8 data bytes"},
      {"123#1122334455667788_", "_9 to _F follows exactly 8 data bytes"},
      {"0-0\t08510305\t[03 05]", "does not match the identifier"},
      {"1-0\t08510305\t03 05", "in brackets"},
      {"1-0\t08510305\t[03 0]", "pairs of hex digits"},
      {std::string(2000, '0') + "#00", "longer than 1024"},
  };
  for (const auto& c : cases) {
    // Declared inside the loop so that a message left from one case cannot satisfy the next.
    TFrameText frame;
    std::string error;
    EXPECT_EQ(ParseFrameText(c.Line, frame, error), TFrameTextKind::Malformed) << c.Line;
    EXPECT_NE(error.find(c.Reason), std::string::npos) << c.Line << " -> " << error;
  }
}

}  // namespace

namespace {

// Checks both directions: the exact text CandumpLogLine writes, and that ParseFrameText recovers
// the identifier, length and bytes from it.
TEST(FrameText, LoggedFramesBecomeCandumpLinesThatReadBack) {
  const uint8_t module[] = {0x03, 0x05};
  TCanLogItem received = TCanLogItem::Of(0x08510305, module, 2);
  received.TimeUs = 1700000000123456;
  // A null pointer goes with length 0; the line then ends its data right after the #.
  TCanLogItem sent = TCanLogItem::Of(0x00010000, nullptr, 0);
  // Microseconds: 5000007 is 5 seconds and 7 microseconds, written as 0000000005.000007, so both
  // parts must be padded with zeros.
  sent.TimeUs = 5000007;
  sent.Direction = TCanDirection::Sent;
  const uint8_t eight[] = {0xFF, 0xEE, 0x8D, 0x4B, 0xCC, 0xAA, 0x0D, 0x70};
  // The largest 29-bit identifier with a full eight bytes. Time and direction keep their defaults,
  // which print as zero and R.
  TCanLogItem full = TCanLogItem::Of(0x1FFFFFFF, eight, 8);
  const struct {
    TCanLogItem Item;
    const char* Line;
  } cases[] = {
      {received, "(1700000000.123456) can0 08510305#0305 R"},
      {sent, "(0000000005.000007) can0 00010000# T"},
      {full, "(0000000000.000000) can0 1FFFFFFF#FFEE8D4BCCAA0D70 R"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CandumpLogLine(c.Item), c.Line);
    TFrameText frame;
    std::string error;
    ASSERT_EQ(ParseFrameText(CandumpLogLine(c.Item), frame, error), TFrameTextKind::Frame) << c.Line << error;
    EXPECT_TRUE(IsPanelMessage(frame));
    EXPECT_EQ(frame.Frame.Id, c.Item.Id);
    EXPECT_EQ(frame.Frame.Len, c.Item.Length());
    // The compared range takes its length from the logged item, so a parsed frame of another
    // length is caught by the check before this one.
    EXPECT_TRUE(std::equal(c.Item.Bytes(), c.Item.Bytes() + c.Item.Length(), frame.Frame.Data.begin()));
  }
}

}  // namespace
