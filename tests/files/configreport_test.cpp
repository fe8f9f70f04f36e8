// The handover report's content: object details, tables of the elements in use, masked keys.
#include <gtest/gtest.h>

#include "files/configreport.h"
#include "model/tarvikguard.h"

namespace {

// MaskedKey replaces all but the last four characters with one asterisk each, so 14 digits give
// ten asterisks and "3C4D". A code of exactly four digits is masked completely, since showing its
// last four would show all of it.
TEST(ConfigReport, KeysKeepOnlyTheirLastFourDigits) {
  EXPECT_EQ(MaskedKey("0000001A2B3C4D"), "**********3C4D");
  EXPECT_EQ(MaskedKey("1234"), "****");
  EXPECT_EQ(MaskedKey(""), "");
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
