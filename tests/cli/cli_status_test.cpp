// tarvik-cli status against the simulated panel playing a scenario, and decode --state.
#include "clitest.h"

namespace {

// Checks the state report of tarvik-cli, built from a simulated panel that plays a scenario or
// from logged frames given to decode --state. The version header is matched at the very start of
// the output, the rest as whole lines through HasLine, so a changed marker or column fails. Wrong
// options must end in 1 and unusable scenario files in 2.
class CliStatusTest : public CliTest {};

// The added newlines make the match cover a full line, the first one included. A last line without
// its own newline is not found.
bool HasLine(const std::string& text, const std::string& line) {
  return ("\n" + text).find("\n" + line + "\n") != std::string::npos;
}

TEST_F(CliStatusTest, ReportsTheStateTheScenarioLeft) {
  Write("site.txt",
        "1 wire 2 alarm\n"
        "2 power main off\n"
        "3 module add QT-2 3 version 1.04 errors 12\n"
        "4 trouble QT-2 3 code 05 \"Обрыв линии\"\n"
        "9 power main on\n");
  // At second 5 the first four events have played and "9 power main on" has not, so the mains must
  // still be reported as missing.
  const TRun run = Run("status --sim guard --sim-scenario " + Path("site.txt") + " --at 5");
  ASSERT_EQ(run.Status, 0) << run.Err;
  // rfind with position 0 is a starts-with test. The date is cut after "20" because the rest
  // depends on the clock.
  EXPECT_EQ(run.Out.rfind("Версия: Тарвик v.3.12\nДата / время: 20", 0), 0u) << run.Out;
  EXPECT_TRUE(HasLine(run.Out, "Основное питание: !Отсутствует")) << run.Out;
  EXPECT_TRUE(HasLine(run.Out, ": !Тревога"));
  EXPECT_TRUE(HasLine(run.Out, ": *Авария"));
  EXPECT_TRUE(HasLine(run.Out, "QT-2 №3"));
  EXPECT_TRUE(HasLine(run.Out, "  Ошибок CAN: *12"));
  // The scenario's 1.04 prints as 1.4: the minor part is a number and loses its leading zero.
  EXPECT_TRUE(HasLine(run.Out, "  Версия: 1.4"));
  EXPECT_TRUE(HasLine(run.Out, "Модуль\tКод\tНомер\tТекст"));
  EXPECT_TRUE(HasLine(run.Out, "QT-2 №3\t05\t0001\tОбрыв линии")) << run.Out;
  EXPECT_TRUE(run.Err.empty()) << run.Err;
}

TEST_F(CliStatusTest, WithoutAtTheFirstStatusAndWithNoneNothingHappens) {
  const TRun run = Run("status --sim fire --sim-scenario none");
  ASSERT_EQ(run.Status, 0) << run.Err;
  EXPECT_EQ(run.Out.rfind("Версия: Тарвик-Ф v.3.12\n", 0), 0u);
  EXPECT_TRUE(HasLine(run.Out, "Зарядное устройство (ЗУ): +Норма"));
  EXPECT_FALSE(HasLine(run.Out, ": !Пожар"));
  EXPECT_TRUE(HasLine(run.Out, "QF-1 №1\t02\t0001\tРазряд АКБ")) << run.Out;
}

TEST_F(CliStatusTest, TheSimulatedPanelsFaultShowsInTheReport) {
  const TRun run = Run("status --sim guard --sim-fault wrong-variant --sim-scenario none");
  ASSERT_EQ(run.Status, 0) << run.Err;
  // The guard was asked for, but the header follows what the panel reports about itself.
  EXPECT_EQ(run.Out.rfind("Версия: Тарвик-Ф v.3.12\n", 0), 0u) << run.Out;
  EXPECT_TRUE(HasLine(run.Out, "Резервное питание: !Отсутствует"));
}

TEST_F(CliStatusTest, BadOptionsAndScenarios) {
  Write("bad.txt", "1 wire 1 alarm\n2 arm zone 1\n");
  TRun run = Run("status --sim fire --sim-scenario " + Path("bad.txt"));
  EXPECT_EQ(run.Status, 2);
  EXPECT_EQ(run.Err, "tarvik-cli: " + Path("bad.txt") + ": line 2: arm needs the guard panel\n");
  EXPECT_TRUE(run.Out.empty());
  run = Run("status --device FENRA1 --at 3");
  EXPECT_EQ(run.Status, 1);
  run = Run("status --sim guard --at soon");
  EXPECT_EQ(run.Status, 1);
  EXPECT_NE(run.Err.find("--at takes the seconds"), std::string::npos);
  run = Run("status --device FENRA1 --sim-scenario x.txt");
  EXPECT_EQ(run.Status, 1);
  EXPECT_NE(run.Err.find("--sim-scenario needs --sim"), std::string::npos) << run.Err;
  // The scenario file is checked for read as well, before the output is created.
  run = Run("read --sim guard --sim-scenario " + Path("missing.txt") + " " + Path("out.cfg"));
  EXPECT_EQ(run.Status, 2);
  EXPECT_FALSE(fs::exists(Path("out.cfg")));
}

TEST_F(CliStatusTest, DecodeStateReportsWhatTheFramesLeft) {
  Write("log.txt",
        "00000000#0500004C03000000\n"  // guard status: mains and battery, firmware 12.3
        "10100001#2100000000000000\n"
        "08510203#0203000000000068\n");
  // No panel runs here; the report comes from the three frames alone, in the same line format as
  // status.
  const TRun run = Run("decode " + Path("log.txt") + " --variant guard --state");
  ASSERT_EQ(run.Status, 0) << run.Err;
  EXPECT_TRUE(HasLine(run.Out, "Версия: Тарвик v.12.3")) << run.Out;
  EXPECT_TRUE(HasLine(run.Out, "АКБ: +Подключена"));
  EXPECT_TRUE(HasLine(run.Out, "QT-2 №3"));
  EXPECT_TRUE(HasLine(run.Out, "  Версия: 1.4"));
  EXPECT_TRUE(HasLine(run.Out, "Модуль\tКод\tНомер\tТекст"));
}

}  // namespace
