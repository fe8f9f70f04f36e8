#include "model/requestqueue.h"

#include <gtest/gtest.h>

namespace {

TEST(RequestQueue, SplitsLinesAtTheFirstStar) {
  struct TCase {
    std::string Line, Name, Value;
  };
  const TCase cases[] = {
      {StageLine(384, "*Сохранение реле..."), "Stage384", "*Сохранение реле..."},
      {ItemLine(256, 64), "256", "64"},
      {"10496", "", ""},  // an address line without a count
      {"*5", "", "5"},
      {"", "", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(QueueName(c.Line), c.Name) << c.Line;
    EXPECT_EQ(QueueValue(c.Line), c.Value) << c.Line;
    EXPECT_TRUE(HasQueueName(c.Line, c.Name)) << c.Line;
    EXPECT_FALSE(HasQueueName(c.Line, c.Name + "0")) << c.Line;
    if (!c.Name.empty()) EXPECT_FALSE(HasQueueName(c.Line, c.Name.substr(1))) << c.Line;
  }
  EXPECT_EQ(ItemLine(256, 64), "256*64");
}

// Text that is not wholly a decimal number, or overflows, gives 0, the same result as a real "0".
TEST(RequestQueue, NumbersAreWholeDecimalTexts) {
  const std::pair<std::string, int> cases[] = {
      {"256", 256}, {"0", 0}, {"-4", -4}, {"", 0}, {" 12", 0}, {"12x", 0}, {"0x10", 0}, {"99999999999", 0},
  };
  for (const auto& [text, value] : cases) EXPECT_EQ(QueueNumber(text), value) << text;
}

}  // namespace
