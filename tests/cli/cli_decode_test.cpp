// tarvik-cli decode on each input form, from a file and from the standard input.
#include "clitest.h"

namespace {

class CliDecodeTest : public CliTest {};

// The input mixes a byte order mark, frames with and without a time, a blank line, a table
// heading, a table row, two malformed lines and a last line without a line end.
TEST_F(CliDecodeTest, NamesTheFramesOfEachFormAndReportsMalformedLinesByNumber) {
  Write("log.txt",
        "\xEF\xBB\xBF(1700000000.123456) can0 08510305#0305\n"
        "08510305#0305\r\n"
        "\n"
        "P-S\tCMD\tDATA\tОписание\r\n"
        "0-0\t00010000\t[]\t(М) Запрос текущего времени панели\r\n"
        "08510305#zz\n"
        "1-0 0851030\n"
        "186C0000#03");
  const TRun run = Run("decode " + Path("log.txt") + " --variant guard");
  EXPECT_EQ(run.Status, 2);
  EXPECT_EQ(run.Out,
            "1700000000.123456\t1-0\t08510305\t[03 05]\t(М) Ответ модулей\n"
            "1-0\t08510305\t[03 05]\t(М) Ответ модулей\n"
            "0-0\t00010000\t[]\t(М) Запрос текущего времени панели\n"
            "3-0\t186C0000\t[03]\t(М) Кнопка КП: 03\n");
  EXPECT_NE(run.Err.find(Path("log.txt") + ":6: the data must be pairs of hex digits"), std::string::npos) << run.Err;
  EXPECT_NE(run.Err.find(":7: "), std::string::npos) << run.Err;
  EXPECT_EQ(std::count(run.Err.begin(), run.Err.end(), '\n'), 2);
}

TEST_F(CliDecodeTest, ReadsTheStandardInputAndExitsZeroWhenEveryLineIsAFrame) {
  Write("good.txt", "(1.5) vcan0 00020000#031805 0E0709\n18770000#00\n");
  // The command is put together by hand because the standard input has to be redirected from a
  // file.
  const std::string command = std::string(TARVIK_CLI) + " decode - --variant fire <" + Path("good.txt") + " >" +
                              Path("out.txt") + " 2>" + Path("err.txt");
  const int raw = std::system(command.c_str());
  // The exit status has a meaning only if the program ended by itself, so this is checked first.
  ASSERT_TRUE(WIFEXITED(raw));
  EXPECT_EQ(WEXITSTATUS(raw), 2) << "a blank inside the data is malformed";
  Write("good.txt", "(1.5) vcan0 00020000#0318050E0709\n18770000#00\n");
  const int again = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(again));
  EXPECT_EQ(WEXITSTATUS(again), 0) << Read(Path("err.txt"));
  EXPECT_EQ(Read(Path("out.txt")),
            "1.5\t0-0\t00020000\t[03 18 05 0E 07 09]\t(П) Текущее время панели\n"
            "3-0\t18770000\t[00]\t(П) Результат выполнения команды записи в память конфигурации\n");
}

// A log written by can-utils' own asc2log from an ASC trace: every line ends with the
// direction, and the bus holds frames of other devices and kinds.
TEST_F(CliDecodeTest, ReadsWhatAsc2logWrites) {
  Write("bus.asc",
        "date Tue Nov 14 22:13:20 2023\n"
        "base hex  timestamps absolute\n"
        "no internal events logged\n"
        "   0.000000 1  8510305x        Rx   d 2 03 05\n"
        "   0.100000 1  701             Rx   d 1 05\n"
        "   0.200000 1  18730000x       Rx   r\n"
        "   0.250000 1  123             Rx   r 2\n"
        "   0.300000 1  186C0000x       Tx   d 1 03\n"
        "   0.400000 1  ErrorFrame\n"
        "   0.500000 CANFD   1 Rx        123                                   1 0 d 12 11 22 33 44 55 66 77 88 "
        "99 AA BB CC        0    0   1000        0        0        0        0        0\n");
  const TRun converted = RunCommand("asc2log -I " + Path("bus.asc") + " -O " + Path("bus.log"));
  ASSERT_EQ(converted.Status, 0) << "can-utils' asc2log is needed (scripts/deps.sh): " << converted.Err;
  const std::string log = Read(Path("bus.log"));
  ASSERT_NE(log.find("08510305#0305 R\n"), std::string::npos) << log;
  const TRun run = Run("decode " + Path("bus.log") + " --variant guard");
  EXPECT_EQ(run.Status, 0) << run.Err;
  EXPECT_EQ(run.Err, "");
  // The time is asc2log's (the trace's date or, failing that, the current time).
  std::string untimed, line;
  for (std::istringstream lines(run.Out); std::getline(lines, line);) {
    const size_t tab = line.find('\t');
    ASSERT_NE(tab, std::string::npos) << line;
    EXPECT_EQ(line.find_first_not_of("0123456789."), tab) << line;
    untimed += line.substr(tab + 1) + "\n";
  }
  EXPECT_EQ(untimed,
            "1-0\t08510305\t[03 05]\t(М) Ответ модулей\n"
            "\t701\t[05]\tКадр с 11-битным идентификатором\n"
            "3-0\t18730000\t[]\tЗапрос передачи (RTR), длина 0\n"
            "\t123\t[]\tЗапрос передачи (RTR), длина 2, 11-битный идентификатор\n"
            "3-0\t186C0000\t[03]\t(М) Кнопка КП: 03\n"
            "\t20000080\t[00 00 00 00 00 00 00 00]\tКадр ошибки: ошибка шины\n"
            "\t123\t[11 22 33 44 55 66 77 88 99 AA BB CC]\tКадр CAN FD, 11-битный идентификатор\n");
}

// Frames of other devices and kinds on the bus leave the panel object's state as it was.
TEST_F(CliDecodeTest, OnlyPanelMessagesReachTheStateReport) {
  const std::string panel = "(1.000000) can0 00000000#0000000000000000\n";
  Write("panel.log", panel);
  Write("bus.log", "# candump -L -x can0\n" + panel +
                       "701#FFFFFFFFFFFFFFFF\n"
                       "(1.100000) can0 701#FFFFFFFFFFFFFFFF R\n"
                       "(1.200000) can0 000#FFFFFFFFFFFFFFFF\n"
                       "(1.300000) can0 00000000#R8 R\n"
                       "(1.400000) can0 20000000#FFFFFFFFFFFFFFFF\n"
                       "(1.500000) can0 00000000##0FFFFFFFFFFFFFFFFFFFFFFFF R\n"
                       "(1.600000) can0 00000000#FFFFFFFFFFFFFFFF_F R\n");
  const TRun alone = Run("decode " + Path("panel.log") + " --variant guard --state");
  const TRun mixed = Run("decode " + Path("bus.log") + " --variant guard --state");
  ASSERT_EQ(alone.Status, 0) << alone.Err;
  EXPECT_EQ(mixed.Status, 0) << mixed.Err;
  const auto report = [](const std::string& out) { return out.substr(out.find("\n\n")); };
  EXPECT_EQ(report(mixed.Out), report(alone.Out));
  EXPECT_EQ(std::count(mixed.Out.begin(), mixed.Out.end(), '\n') - std::count(alone.Out.begin(), alone.Out.end(), '\n'), 7);
}

// A crafted line must not reach the terminal with its control characters: the message
// quoting it, and the file's name, show them as \xHH.
TEST_F(CliDecodeTest, MessagesShowControlCharactersEscaped) {
  const struct {
    std::string Line, Shown;
  } cases[] = {
      {"08510305#\x1B]0;owned\x07", "\"\\x1B]0;owned\\x07\""},
      {"(1.5) can0 08510305#00 \x1B[2J", "\"\\x1B[2J\""},
      {"\x9B" "31m#00", "\"\\x9B31m\""},
      {"1-0\t\x1B[5m\t[00]", "\"\\x1B[5m\""},
      {"(1.5\x07) can0 08510305#00", "\"1.5\\x07\""},
  };
  for (const auto& c : cases) {
    Write("crafted.log", c.Line + "\n");
    const TRun run = Run("decode " + Path("crafted.log") + " --variant guard");
    EXPECT_EQ(run.Status, 2) << c.Shown;
    EXPECT_NE(run.Err.find(c.Shown), std::string::npos) << run.Err;
    EXPECT_EQ(std::count_if(run.Err.begin(), run.Err.end(),
                            [](char b) { return (uint8_t(b) < 0x20 && b != '\n') || uint8_t(b) == 0x7F || uint8_t(b) == 0x9B; }),
              0)
        << run.Err;
  }
  const TRun missing = Run("decode '" + Path("\x1B]0;title\x07.log") + "' --variant guard");
  EXPECT_NE(missing.Err.find("\\x1B]0;title\\x07.log: cannot open"), std::string::npos) << missing.Err;
}

TEST_F(CliDecodeTest, UsageErrors) {
  // The variant is required, and only one input may be named; both mistakes give status 1, while
  // an input that cannot be opened gives 2.
  EXPECT_EQ(Run("decode " + Path("x.txt")).Status, 1);
  EXPECT_EQ(Run("decode a b --variant guard").Status, 1);
  const TRun missing = Run("decode " + Path("none.txt") + " --variant guard");
  EXPECT_EQ(missing.Status, 2);
  EXPECT_NE(missing.Err.find("cannot open"), std::string::npos);
  EXPECT_NE(Run("--help").Out.find("decode [FILE|-] --variant guard|fire"), std::string::npos);
}

}  // namespace
