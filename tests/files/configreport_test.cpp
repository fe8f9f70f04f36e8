// The handover report's content: object details, tables of the elements in use, masked keys.
#include <gtest/gtest.h>

#include "files/configreport.h"
#include "model/tarvikfire.h"
#include "model/tarvikguard.h"

namespace {

TEST(ConfigReport, PinsAreHiddenWholeAndCodesShowTheEndOfTheirSignificantDigits) {
  const struct {
    const char* digits;
    const char* masked;
  } cases[] = {
      {"0593", "**************"},
      {"05930000000000", "**************"},  // the PIN as the panel pads it
      {"12345678", "**************"},
      {"0000001A2B3C4D", "**********3C4D"},
      {"1A2B3C4D5E6F00", "**********5E6F"},  // a 12-digit code padded to 14
      {"01234567890123", "**********0123"},  // all decimal, but too long for a PIN
      {"A0000000000000", "**************"},  // four significant digits or fewer
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(MaskedKey(c.digits), c.masked) << c.digits;
}

TEST(ConfigReport, AUnitInTheHeaderIsNotRepeatedInTheCells) {
  TTarvikFire panel;
  panel.NewConfiguration();
  auto& siren = *panel.ExtSirens.Find(0, true);
  siren.SirenType = 1;
  siren.DelayTime = 2;
  panel.Relays.Find(0, true)->DelayTime = 70;
  const std::string html = ReportHtml(panel, "21.12.2026");
  EXPECT_NE(html.find("<th bgcolor=\"#e0e0e0\" align=\"left\">Задержка, сек</th>"), std::string::npos);
  EXPECT_NE(html.find("<td>По пожару в зоне СЗО</td><td>60</td>"), std::string::npos);
  // A time whose unit varies keeps it.
  EXPECT_NE(html.find("<td>По времени</td><td>70 сек.</td>"), std::string::npos);
}

TEST(ConfigReport, ListsTheObjectAndTheElementsInUse) {
  TTarvikGuard panel;
  panel.NewConfiguration();
  panel.ObjectName = "Склад <Север> & Ко";
  // Bits 0 and 1 of the mask come out as modules "1, 2", and wire index 3 comes out as number 4:
  // the report counts from one.
  panel.ModuleMasks[4] = 0x3;
  panel.Wires.Find(3, true)->WireType = 3;
  TTarvikKey& key = *panel.Keys.FindByLevel(0, 0, true);
  key.Digits = "0000001A2B3C4D";
  key.ZoneIndex = 2;
  const std::string master = panel.Keys.FindByLevel(3, 0, false)->Digits;
  const std::string html = ReportHtml(panel, "21.12.2026");
  for (const char* text : {"Склад &lt;Север&gt; &amp; Ко", "Тарвик", "Модули QL-2</th><td>1, 2", "Шлейфы: 1",
                           "<td>4</td><td>Тревожный</td>", "Зоны ШС: 0", "Ключи: 2", "<td>ХОЗ 1</td><td>**********3C4D",
                           "<td>МАСТЕР 1</td>", "Дата отчета</th><td>21.12.2026"})
    EXPECT_NE(html.find(text), std::string::npos) << text;
  // The check takes eight digits because the last four, "3C4D", are meant to appear.
  EXPECT_EQ(html.find("1A2B3C4D"), std::string::npos);
  EXPECT_EQ(html.find(master), std::string::npos);
}

}  // namespace
