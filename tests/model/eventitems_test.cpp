// The journal's rows: the module, type and text filters and the search.
#include "model/eventitems.h"

#include <gtest/gtest.h>

#include "model/tarvikguard.h"
#include "support/textcase.h"

namespace {

uint32_t Packed(int day, int hour, int minute) {
  return uint32_t(24) << 26 | uint32_t(3) << 22 | uint32_t(day) << 17 | uint32_t(hour) << 12 | uint32_t(minute) << 6;
}

class EventItems : public ::testing::Test {
protected:
  // Oldest first: a wire alarm on QT-1 [2], a QL-3 (type 13) event, a type 14 event,
  // a power event of the panel and a key.
  void SetUp() override {
    const TEventRecord records[] = {
        {Packed(5, 14, 7), 3, 1, 1, 2},  // Шлейф 3: Тревога (обрыв)
        {Packed(5, 15, 0), 9, 13, 0, 0},  // Шлейф 1: Норма, QL-3
        {Packed(6, 8, 30), 8, 14, 4, 1},  // Шлейф 2: Обрыв, no module name
        {Packed(6, 9, 0), 17, 0, 0, 0},   // Нет 220В
        {Packed(7, 10, 0), 13, 2, 0, 4},  // Ключ МОНТЕР 5
    };
    Log.SetCount(int32_t(std::size(records)));
    for (size_t i = 0; i < std::size(records); ++i) Log.SetEvent(int32_t(i), records[i]);
  }
  std::vector<std::string> Events(const TEventFilter& filter) {
    std::vector<std::string> texts;
    for (const TEventItem& item : BuildEventItems(Log, filter)) texts.push_back(item.EventText);
    return texts;
  }

  TTarvikGuard Panel;
  TTarvikEventsLog& Log = Panel.EventsLog;
};

TEST_F(EventItems, RowsCarryTheirTextsInStoreOrder) {
  const TEventItemList rows = BuildEventItems(Log, {});
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_EQ(rows[0].DateText, "2024-03-05");
  EXPECT_EQ(rows[0].TimeText, "14:07:00");
  EXPECT_EQ(rows[0].ModuleText, "QT-1 [2]");
  EXPECT_EQ(rows[0].TypeText, "Тревога");
  EXPECT_EQ(rows[0].EventText, "Шлейф 3: Тревога (обрыв)");
  EXPECT_EQ(rows[2].ModuleText, " [5]") << "a type without a name keeps its number";
  EXPECT_EQ(rows[3].ModuleText, "Тарвик") << "the panel itself has no number";
  EXPECT_EQ(ViewItem(rows, 0).EventText, "Ключ МОНТЕР 5");
}

TEST_F(EventItems, ModuleFilterLeavesTypeThirteenToItsEntryAndHigherTypesAlwaysPass) {
  TEventFilter filter;
  filter.Modules[13] = false;  // no box exists for type 13, so with "all" cleared it is off
  EXPECT_EQ(Events(filter), (std::vector<std::string>{"Шлейф 3: Тревога (обрыв)", "Шлейф 2: Обрыв", "Нет 220В",
                                                      "Ключ МОНТЕР 5"}));
  filter.Modules.fill(false);
  EXPECT_EQ(Events(filter), std::vector<std::string>{"Шлейф 2: Обрыв"});
}

TEST_F(EventItems, TypeFilter) {
  TEventFilter filter;
  filter.Types.fill(false);
  filter.Types[etTrouble] = true;
  filter.Types[etKeys] = true;
  EXPECT_EQ(Events(filter), (std::vector<std::string>{"Шлейф 2: Обрыв", "Нет 220В", "Ключ МОНТЕР 5"}));
}

TEST_F(EventItems, TextFilterMatchesTheEventLineInAnyCaseAndBlanksFilterNothing) {
  TEventFilter filter;
  filter.Text = "  тревога ";
  EXPECT_EQ(Events(filter), std::vector<std::string>{"Шлейф 3: Тревога (обрыв)"});
  filter.Text = "   ";
  EXPECT_EQ(Events(filter).size(), 5u);
  // The event line separates the module name from its number: "QT-1; [2]".
  filter.Text = "qt-1 [2]";
  EXPECT_TRUE(Events(filter).empty());
  filter.Text = "qt-1";
  EXPECT_EQ(Events(filter).size(), 1u);
  filter.Text = "2024-03-06;08";
  EXPECT_EQ(Events(filter), std::vector<std::string>{"Шлейф 2: Обрыв"});
}

TEST_F(EventItems, SearchRunsInViewOrderForwardAndBackward) {
  const TEventItemList rows = BuildEventItems(Log, {});
  // View order: Ключ, Нет 220В, Шлейф 2, Шлейф 1, Шлейф 3.
  EXPECT_EQ(FindEventItem(rows, "шлейф", -1, true), 2);
  EXPECT_EQ(FindEventItem(rows, "шлейф", 2, true), 3);
  EXPECT_EQ(FindEventItem(rows, "шлейф", 4, true), -1) << "nothing after the last match";
  EXPECT_EQ(FindEventItem(rows, "шлейф", 4, false), 3);
  EXPECT_EQ(FindEventItem(rows, "шлейф", 2, false), -1);
  EXPECT_EQ(FindEventItem(rows, "qt-1 [2]", -1, true), 4) << "the module column holds the number";
  EXPECT_EQ(FindEventItem(rows, "07:00", -1, true), 4);
  EXPECT_EQ(FindEventItem(rows, "ТАРВИК", -1, true), 1);
  EXPECT_EQ(FindEventItem(rows, "", -1, true), -1);
  EXPECT_EQ(FindEventItem(rows, "2024-03-05\x1F", -1, true), -1);
  EXPECT_EQ(FindEventItem(rows, "шлейф", 50, false), 4) << "a start past the rows";
  EXPECT_EQ(FindEventItem({}, "шлейф", -1, true), -1);
}

TEST(TextCase, UpperCaseOfTheCodePagesLetters) {
  EXPECT_EQ(UpperText("абвгдеёжзийклмнопрстуфхцчшщъыьэюя"), "АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ");
  EXPECT_EQ(UpperText("ґєіїўђ qt-1 Äé"), "ҐЄІЇЎЂ QT-1 Äé");
  EXPECT_EQ(TrimBlanks(" \t a b \r\n"), "a b");
  EXPECT_EQ(TrimBlanks("   "), "");
}

}  // namespace
