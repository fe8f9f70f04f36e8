// The system state report: its rows in order, the variant taken from the status, the
// charger's firmware condition, the buzzer mode rule, and how a line is shown.
#include <gtest/gtest.h>

#include "diagnostics/tarvikdiag.h"
#include "model/tarvikfire.h"
#include "model/tarvikguard.h"

namespace {

using TLines = std::vector<std::string>;

// The list starts with a line that no report has, so the exact comparisons below fail if the
// report adds to the list instead of replacing its contents.
TLines Report(const TTarvik& panel) {
  TLines lines = {"stale"};
  BuildSystemReport(&panel, &lines);
  return lines;
}

bool Has(const TLines& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// Finds a row by name whatever its value, which is what proves a row absent. The ": " is part of
// the match, so "СЗУ" would not find "СЗУ №1: +Норма".
bool HasName(const TLines& lines, const std::string& name) {
  for (const std::string& line : lines)
    if (line.rfind(name + ": ", 0) == 0) return true;
  return false;
}

TEST(SystemReport, AllZeroStatusIsTheFireVariantWithNineLines) {
  TTarvikGuard panel;  // the object's own variant does not count
  // Zero means missing for the supplies and the battery but normal for the siren lines. Clear
  // alarm and fault flags give no row, while a zero mode byte still gives the last two rows.
  EXPECT_EQ(Report(panel), (TLines{"Версия: Тарвик-Ф v.0.0", "Дата / время: Не установлено",
                                   "Основное питание: !Отсутствует", "Резервное питание: !Отсутствует",
                                   "АКБ: !Отсутствует", "СЗУ №1: +Норма", "СЗУ №2: +Норма",
                                   ": *Исключение шлейфов разрешено", "Зуммер: Нет сигнала"}));
}

TEST(SystemReport, GuardStatusDropsTheReserveLine) {
  TTarvikFire panel;
  panel.Status.GuardVersion = true;
  panel.Status.FirmwareMajor = 12;
  panel.Status.FirmwareMinor = 3;
  const TLines lines = Report(panel);
  ASSERT_EQ(lines.size(), 8u);
  EXPECT_EQ(lines[0], "Версия: Тарвик v.12.3");
  EXPECT_FALSE(HasName(lines, "Резервное питание"));
}

TEST(SystemReport, ClockIsThePanelsOwn) {
  TTarvikFire panel;
  ASSERT_TRUE(TryEncodeDateTime({2026, 3, 9, 7, 5, 4}, panel.PanelClock));
  EXPECT_EQ(Report(panel)[1], "Дата / время: 2026-03-09 07:05:04");
}

TEST(SystemReport, SirenLines) {
  TTarvikFire panel;
  panel.Status.Siren1Line = 5;
  panel.Status.Siren1On = true;
  panel.Status.Siren2Line = 2;
  const TLines lines = Report(panel);
  EXPECT_TRUE(Has(lines, "СЗУ №1:  (включено)"));
  EXPECT_TRUE(Has(lines, "СЗУ №2: !Обрыв"));
  // The separator is one colon and one space, so the second space stays in the value. Line code 5
  // puts no text or mark before the suffix, and without a mark the indicator is off.
  const TReportLine shown = SplitReportLine("СЗУ №1:  (включено)");
  EXPECT_EQ(shown.Value, " (включено)");
  EXPECT_EQ(shown.Indicator, inOff);
  EXPECT_EQ(SplitReportLine("СЗУ №1: !Замыкание (включено)").Caption, "СЗУ №1: Замыкание (включено)");
}

// The two top bits choose the sound: 0x40 is 01, 0x80 is 10 and 0xC0 is 11. With bit 0 set, as in
// 0xC1 and 0x01, the row is left out altogether instead of reading as silent.
TEST(SystemReport, BuzzerModeFromTheModeByte) {
  struct TCase {
    uint8_t Mode;
    const char* Line;  // nullptr: no buzzer line
  } cases[] = {
      {0x00, "Зуммер: Нет сигнала"},      {0x40, "Зуммер: *Постоянно"},
      {0x80, "Зуммер: *Прерывисто 1 Гц"}, {0xC0, "Зуммер: *Прерывисто 4 Гц"},
      {0xC1, nullptr},                    {0x01, nullptr},
  };
  for (const TCase& c : cases) {
    TTarvikFire panel;
    panel.Status.ModeFlags = c.Mode;
    const TLines lines = Report(panel);
    if (c.Line)
      EXPECT_TRUE(Has(lines, c.Line)) << int(c.Mode);
    else
      EXPECT_FALSE(HasName(lines, "Зуммер")) << int(c.Mode);
    EXPECT_FALSE(Has(lines, "Зуммер: *Прерывисто 0.5 Гц"));
  }
}

TEST(SystemReport, ModeBitsAndIndicatorFault) {
  TTarvikFire panel;
  // 0x3E is 0011 1110: bit 1 removes the loop exclusion row, which shows while the bit is clear,
  // and bits 2 to 5 bring the four rows checked below.
  panel.Status.ModeFlags = 0x3E;
  // 3 is neither of the codes that have a text, 1 (short) and 2 (break), so no row may appear.
  panel.Status.IndicatorFault = 3;
  TLines lines = Report(panel);
  EXPECT_FALSE(Has(lines, ": *Исключение шлейфов разрешено"));
  for (const char* line : {": *Режим программирования", ": *Использовать канал CAN2", ": *Неисправность в шлейфах",
                           ": *Реле сброса шлейфов"})
    EXPECT_TRUE(Has(lines, line)) << line;
  EXPECT_FALSE(HasName(lines, "Неисправность УД"));
  panel.Status.IndicatorFault = 1;
  lines = Report(panel);
  EXPECT_TRUE(Has(lines, "Неисправность УД: !КЗ"));
  const TReportLine shown = SplitReportLine("Неисправность УД: !КЗ");
  EXPECT_EQ(shown.Caption, "Неисправность УД: КЗ");
  EXPECT_EQ(shown.Indicator, inRed);
}

// No single version is the limit: 1.13 has the row while the later 2.9 does not. Minor numbers
// compare as integers, so 2.10 comes after 2.9.
TEST(SystemReport, ChargerLineFollowsTheFirmware) {
  struct TCase {
    uint8_t Major, Minor;
    bool Shown;
  } cases[] = {{2, 9, false}, {2, 10, true}, {1, 13, true}, {1, 12, false}, {3, 0, true}, {0, 50, false}};
  for (const TCase& c : cases) {
    TTarvikFire panel;
    panel.Status.FirmwareMajor = c.Major;
    panel.Status.FirmwareMinor = c.Minor;
    EXPECT_EQ(Has(Report(panel), "Зарядное устройство (ЗУ): !Неисправно"), c.Shown) << int(c.Major) << "." << int(c.Minor);
    panel.Status.GuardVersion = true;
    EXPECT_FALSE(HasName(Report(panel), "Зарядное устройство (ЗУ)"));
  }
  TTarvikFire panel;
  panel.Status.FirmwareMajor = 3;
  panel.Status.ChargerOk = true;
  EXPECT_TRUE(Has(Report(panel), "Зарядное устройство (ЗУ): +Норма"));
  panel.Status.BatteryCharging = true;
  EXPECT_TRUE(Has(Report(panel), "Зарядное устройство (ЗУ): +АКБ заряжается"));
}

// Every flag set: the variant's rows in table order, the other variant's rows absent.
TEST(SystemReport, EveryRowInOrder) {
  TTarvikFire panel;
  TPanelStatus& s = panel.Status;
  s.MainPower = s.ReservePower = s.BatteryPresent = true;
  s.Fire = s.Armed = s.Alarm = s.Attention = s.Trouble = s.ReaderActive = s.ModuleSubstituted = true;
  s.ExtSirenFault = s.AutomaticsOff = s.AutomaticsOn = s.DeviceLost = s.PsuBatteryFault = true;
  s.AutomaticsFault = 2;
  s.IndicatorFault = 2;
  s.ClockFault = s.Can1Fault = s.Can2Fault = s.TamperMain = s.TamperModule = s.Supply1Fault = s.Supply2Fault = true;
  s.AckButton1Fault = 1;
  s.AckButton2Fault = 2;
  s.ModeFlags = 0x02;
  const TLines fire = Report(panel);
  // Version and clock are skipped. Both supplies are present and so have no row, which puts the
  // battery first. Armed, alarm, lost device and button faults are set too, but must not show in
  // this variant.
  EXPECT_EQ(TLines(fire.begin() + 2, fire.end()),
            (TLines{"АКБ: +Подключена", "СЗУ №1: +Норма", "СЗУ №2: +Норма", ": !Пожар", ": *Внимание", ": *Авария",
                    ": *Считыватель", ": !Подмена модуля", "Зуммер: Нет сигнала", "СЗУ на внешнем модуле: !Авария",
                    "Пожарная автоматика: !Авария (Работа)", ": !Есть отключенная пожарная автоматика",
                    ": !Есть включенная пожарная автоматика", ": *Неисправность АКБ на ИПС",
                    "Неисправность УД: !Обрыв", "Часы реального времени: *Авария", "CAN1: *Авария", "CAN2: *Авария",
                    "Тампер на основном приборе: !Открыт", "Тампер на внешнем модуле: !Открыт",
                    "[+12В - 1] внешнего модуля: !Авария", "[+12В - 2] внешнего модуля: !Авария"}));
  s.GuardVersion = true;
  const TLines guard = Report(panel);
  // Five rows come before this slice: version, clock, battery and two sirens. The fire row gives
  // way to armed and alarm, and seven rows end the slice at 12.
  EXPECT_EQ(TLines(guard.begin() + 5, guard.begin() + 12),
            (TLines{": +На охране", ": !Тревога", ": *Внимание", ": *Авария", ": *Считыватель", ": !Подмена модуля",
                    "Зуммер: Нет сигнала"}));
  EXPECT_TRUE(Has(guard, ": !Исчезновение устройства"));
  EXPECT_FALSE(HasName(guard, "Пожарная автоматика"));
  EXPECT_EQ(TLines(guard.end() - 2, guard.end()),
            (TLines{"Неисправность кнопки подтверждения 1: !КЗ", "Неисправность кнопки подтверждения 2: !Обрыв"}));
}

TEST(SystemReport, NothingWithoutPanelOrList) {
  TLines lines = {"kept"};
  BuildSystemReport(nullptr, &lines);
  EXPECT_EQ(lines, TLines{"kept"});
  TTarvikFire panel;
  BuildSystemReport(&panel, nullptr);
}

// The mark before the value sets the indicator and drops out of the caption: * is yellow, + green.
// An empty name leaves the value alone, an empty value leaves the name without its colon, and a
// line without a separator gives an empty caption.
TEST(ReportLine, Captions) {
  struct TCase {
    const char* Line;
    const char* Caption;
    int Indicator;
  } cases[] = {
      {": *Авария", "Авария", inYellow}, {"АКБ: +Подключена", "АКБ: Подключена", inGreen},
      {"Имя: ", "Имя", inOff},           {"Зуммер: Нет сигнала", "Зуммер: Нет сигнала", inOff},
      {"без разделителя", "", inOff},     {"Версия: Тарвик: v.1", "Версия: Тарвик: v.1", inOff},
  };
  for (const TCase& c : cases) {
    const TReportLine line = SplitReportLine(c.Line);
    EXPECT_EQ(line.Caption, c.Caption) << c.Line;
    EXPECT_EQ(line.Indicator, c.Indicator) << c.Line;
  }
}

// The number is shown as four hex digits, 0x1A as 001A, and code 5 is padded to 05. Type 0 is the
// panel itself and drops the address; type 14 gets an empty name here, so only the address
// remains.
TEST(TroubleRows, ModuleCodeAndNumber) {
  TModuleCollection modules;
  TTarvikTrouble trouble;
  trouble.ModuleType = 2;
  trouble.ModuleAddress = 3;
  trouble.Number = 0x1A;
  trouble.Code = 5;
  trouble.Text = "Обрыв линии";
  TTroubleRow row = TroubleRow(modules, trouble);
  EXPECT_EQ(row.Module, "QT-2 №3");
  EXPECT_EQ(row.Code, "05");
  EXPECT_EQ(row.Number, "001A");
  EXPECT_EQ(row.Text, "Обрыв линии");
  trouble.ModuleType = 0;
  EXPECT_EQ(TroubleRow(modules, trouble).Module, "ПКП");
  trouble.ModuleType = 14;
  EXPECT_EQ(TroubleRow(modules, trouble).Module, " №3");
}

}  // namespace
