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
