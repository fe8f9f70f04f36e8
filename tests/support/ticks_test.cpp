#include "support/ticks.h"

#include <gtest/gtest.h>

namespace {

constexpr uint64_t Day = 86400000;

struct TElapsedCase {
  uint64_t From, To;
  uint32_t Ms;
};

TEST(ElapsedMs, MeasuresAndSaturates) {
  const TElapsedCase cases[] = {
      {1000, 6000, 5000},
      {0, 123456, 123456},                       // from "never": time since start
      {10, 10 + 24 * Day, 24 * Day},             // still fits
      {10, 10 + 25 * Day, 0x7FFFFFFF},           // saturates
      {5000, 4999, 0x7FFFFFFF},                  // small step back: large positive
      {5000, 4998, 0x7FFFFFFE},
      {10 * Day * 10, 10, 0x7FFFFFFF},           // far in the past
      {0xFFFFFFFFull, 0x100000000ull + 99, 100}, // across the 32-bit boundary
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ElapsedMs(c.From, c.To), c.Ms) << c.From << " -> " << c.To;
    EXPECT_EQ(ElapsedSeconds(c.From, c.To), c.Ms / 1000) << c.From << " -> " << c.To;
  }
}

TEST(Tick64, FollowsReplacedSourceAndRestores) {
  uint64_t now = 0x100000005ull;
  SetTickSource([&] { return now; });
  EXPECT_EQ(Tick64(), 0x100000005ull);
  EXPECT_EQ(Tick32(), 5u);
  now += 250;
  EXPECT_EQ(Tick64(), 0x100000005ull + 250);
  SetTickSource({});

  const uint64_t first = Tick64();
  EXPECT_NE(first, 0u);
  EXPECT_GE(Tick64(), first);
  EXPECT_NE(Tick64(), 0x100000005ull + 250);
}

TEST(TickExtender, KeepsGrowingAcrossTheWrap) {
  TTickExtender extender;
  uint64_t previous = 0;
  // Sixty days in steps of one hour: the 32-bit counter wraps after about 49.7 days.
  for (uint64_t real = 1; real < 60 * Day; real += 3600000) {
    const uint64_t extended = extender.Next(static_cast<uint32_t>(real));
    EXPECT_EQ(extended, real);
    EXPECT_GT(extended, previous);
    previous = extended;
  }
}

TEST(TickExtender, IgnoresSmallStepsBack) {
  TTickExtender extender;
  EXPECT_EQ(extender.Next(5000), 5000u);
  EXPECT_EQ(extender.Next(4990), 5001u);   // 10 ms back: one more than the last value
  EXPECT_EQ(extender.Next(6000), 6000u);
  EXPECT_EQ(extender.Next(6000 - 4095), 6001u);
  // A step back of 4096 or more is a wrap of the counter.
  EXPECT_EQ(extender.Next(6001 - 4096), 0x100000000ull + 6001 - 4096);
}

TEST(TickExtender, SmallStepBackAtTheTopOfTheCounterDoesNotGoBack) {
  TTickExtender extender;
  EXPECT_EQ(extender.Next(0xFFFFFFFF), 0xFFFFFFFFull);
  EXPECT_EQ(extender.Next(0xFFFFFFF0), 0x100000000ull);
  EXPECT_EQ(extender.Next(5), 0x100000005ull);
}

}  // namespace
