/*
 * Checks the simulated panel frame by frame, on a bus whose time the test drives. A test builds
 * its own TPanelBench, then either sends a request with Exchange or lets time pass with RunFor and
 * collects the traffic with Take. Only picks frames by identifier but lets the low bits differ,
 * since these number a fragment or block: asking for 0x18620000 also yields 0x18620001. Payload
 * then reduces a frame to the bytes to compare. Frame counts are asserted before a frame is
 * indexed.
 */
#include <gtest/gtest.h>

#include <string>

#include "simbench.h"
#include "support/cp1251.h"

namespace {

using TBytes = std::vector<uint8_t>;

// Cutting at Len makes a comparison check the frame's length too and ignore bytes beyond it.
TBytes Payload(const TCanFrame& frame) { return TBytes(frame.Data.begin(), frame.Data.begin() + frame.Len); }

TDateTime At(int year, int month, int day, int hour, int minute, int second) {
  TDateTime value = 0;
  TryEncodeDateTime({year, month, day, hour, minute, second, 0}, value);
  return value;
}

TBytes ClockReply(TPanelBench& bench) {
  // The request carries no data. Unless exactly one reply comes, the result is empty, so the
  // caller's comparison fails instead of reading a missing frame.
  const std::vector<TCanFrame> replies = Only(bench.Exchange(0x00010000, {}), 0x00020000);
  return replies.size() == 1 ? Payload(replies[0]) : TBytes{};
}

TEST(PanelSimStateTest, ClockRunsWithBusTimeAndCanBeSet) {
  TPanelBench bench(TPanelVariant::Guard);
  bench.Panel.SetClock(At(2024, 3, 5, 14, 7, 9));
  bench.Bus.RunFor(2'000'000);
  // The order is month, two-digit year, day, hour, minute, second. RunFor counts microseconds, so
  // 14:07:09 has become 14:07:11.
  EXPECT_EQ(ClockReply(bench), (TBytes{3, 24, 5, 14, 7, 11}));

  bench.Exchange(0x00030000, {12, 25, 31, 23, 59, 58});
  bench.Exchange(0x00030000, {13, 25, 1, 0, 0, 0});  // month 13: ignored
  bench.Bus.RunFor(3'000'000);
  // Three seconds after 31.12.25 23:59:58 the seconds, the day and the year have all rolled over.
  EXPECT_EQ(ClockReply(bench), (TBytes{1, 26, 1, 0, 0, 1}));
}

TEST(PanelSimStateTest, ModulesAnswerPollsForTheirTypeOnly) {
  TPanelBench bench(TPanelVariant::Guard);
  bench.Panel.AddModule({1, 2, 0, 0x0040, 0, 107, 555});
  const std::vector<TCanFrame> keypads = Only(bench.Exchange(0x08500000, {0, 1}), 0x08510000);
  ASSERT_EQ(keypads.size(), 2u);
  // The added keypad answers after the default one. Its flags 0x0040 travel low byte first, and
  // the version 107 comes last.
  EXPECT_EQ(Payload(keypads[1]), (TBytes{1, 2, 0, 0x40, 0x00, 0, 0, 107}));
  // The default QF-1 reports a discharged battery and its voltages.
  const std::vector<TCanFrame> supplies = Only(bench.Exchange(0x08500000, {0, 9}), 0x08510000);
  ASSERT_EQ(supplies.size(), 1u);
  EXPECT_EQ(Payload(supplies[0]), (TBytes{9, 1, 3, 0x04, 0x00, 52, 136, 109}));
  EXPECT_TRUE(Only(bench.Exchange(0x08500000, {0, 6}), 0x08510000).empty());
  // Every type the program polls on a guard panel (0..5) has a module.
  for (uint8_t type = 0; type <= 5; ++type)
    EXPECT_FALSE(Only(bench.Exchange(0x08500000, {0, type}), 0x08510000).empty()) << int(type);
}

TEST(PanelSimStateTest, TroublePagesCarryTheirTextInWindows1251) {
  TPanelBench bench(TPanelVariant::Guard);
  const std::vector<TCanFrame> frames = bench.Exchange(0x10610000, {9, 1, 0, 0});
  const std::vector<TCanFrame> records = Only(frames, 0x10600000);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(Payload(records[0]), (TBytes{9, 1, 1, 0, 1, 0, 2, 0}));
  const std::vector<TCanFrame> texts = Only(frames, 0x18620000);
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0].Id, 0x18620000u);
  // A text frame has two leading bytes, then six characters. The ten characters of the text split
  // into 6 + 4, and zeros fill the second frame.
  EXPECT_EQ(Payload(texts[0]), (TBytes{1, 0, 0xD0, 0xE0, 0xE7, 0xF0, 0xFF, 0xE4}));  // "Разряд"
  EXPECT_EQ(texts[1].Id, 0x18620001u);
  EXPECT_EQ(Payload(texts[1]), (TBytes{1, 0, 0x20, 0xC0, 0xCA, 0xC1, 0, 0}));  // " АКБ"

  const std::vector<TCanFrame> panel = bench.Exchange(0x10610000, {0, 0, 0, 0});
  ASSERT_EQ(Only(panel, 0x10600000).size(), 1u);
  // Module 0 0 is the panel itself. With no troubles it still answers, with one zero record and no
  // text.
  EXPECT_EQ(Payload(Only(panel, 0x10600000)[0]), (TBytes{0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_TRUE(Only(panel, 0x18620000).empty());
}

TEST(PanelSimStateTest, OutputStatesAnswerTheirRequests) {
  TPanelBench guard(TPanelVariant::Guard);
  guard.Panel.SetRelayOn(9, true);
  guard.Panel.SetOutputOn(130, true);
  const std::vector<TCanFrame> relays = Only(guard.Exchange(0x08210000, {0}), 0x08200000);
  ASSERT_EQ(relays.size(), 1u);
  // One bit per relay, counted from 0: relay 9 is bit 1 of byte 1, hence 0x02.
  EXPECT_EQ(Payload(relays[0]), (TBytes{0, 0x02, 0, 0, 0, 0, 0, 0}));
  const std::vector<TCanFrame> outputs = Only(guard.Exchange(0x08230000, {128}), 0x08220000);
  ASSERT_EQ(outputs.size(), 1u);
  // A frame holds 64 outputs, so the block number is 128 / 64 = 2. Output 130 is bit 130 - 128 = 2
  // within it, 0x04.
  EXPECT_EQ(outputs[0].Id, 0x08220002u);
  EXPECT_EQ(Payload(outputs[0]), (TBytes{0x04, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_TRUE(Only(guard.Exchange(0x08330000, {1, 0}), 0x08360000).empty());

  // Fire: the two default notification zones are normal, in automatic mode.
  TPanelBench fire(TPanelVariant::Fire);
  const std::vector<TCanFrame> zones = Only(fire.Exchange(0x08330000, {1, 0}), 0x08360000);
  ASSERT_EQ(zones.size(), 1u);
  EXPECT_EQ(Payload(zones[0]), (TBytes{0x66, 0, 0, 0, 0, 0, 0, 0}));
}

// Default guard panel: wires 0..3 in the armed zone 0, 4..7 normal in zones 1 and 2.
TEST(PanelSimStateTest, StateCycleReportsConfiguredWiresAndZones) {
  TPanelBench bench(TPanelVariant::Guard);
  bench.Bus.RunFor(300'000);
  const std::vector<TCanFrame> frames = bench.Take();
  const std::vector<TCanFrame> wires = Only(frames, 0x10100000);
  ASSERT_EQ(wires.size(), 1u);
  EXPECT_EQ(wires[0].Id, 0x10100000u);
  // Two wires share a byte, four bits each: state 10 (armed) for wires 0..3, state 1 (normal) for
  // 4..7.
  EXPECT_EQ(Payload(wires[0]), (TBytes{0xAA, 0xAA, 0x11, 0x11, 0, 0, 0, 0}));
  const std::vector<TCanFrame> zones = Only(frames, 0x10160000);
  ASSERT_EQ(zones.size(), 1u);
  // The lower index sits in the low half: 0x1A is zone 0 armed and zone 1 normal, 0x01 is zone 2
  // normal.
  EXPECT_EQ(Payload(zones[0]), (TBytes{0x1A, 0x01, 0, 0, 0, 0, 0, 0}));
  const std::vector<TCanFrame> status = Only(frames, 0x00000000);
  ASSERT_FALSE(status.empty());
  EXPECT_EQ(status[0].Data[1] & 0x11, 0x11);  // armed, trouble

  TPanelBench fire(TPanelVariant::Fire);
  fire.Bus.RunFor(300'000);
  const std::vector<TCanFrame> fireFrames = fire.Take();
  EXPECT_TRUE(Only(fireFrames, 0x10160000).empty());
  ASSERT_EQ(Only(fireFrames, 0x10100000).size(), 1u);
  EXPECT_EQ(Payload(Only(fireFrames, 0x10100000)[0]), (TBytes{0x99, 0x99, 0x99, 0x99, 0, 0, 0, 0}));
}

std::string DisplayOf(const std::vector<TCanFrame>& frames) {
  std::string text;
  // Fragments are joined in the order they were sent, not sorted by identifier, so a wrong order
  // shows up as garbled text.
  for (const TCanFrame& frame : Only(frames, 0x186D0000))
    text.append(reinterpret_cast<const char*>(frame.Data.data()), frame.Len);
  return Cp1251ToUtf8(text);
}

TEST(PanelSimStateTest, KeypadShowsTheDisplayInFourFragments) {
  TPanelBench bench(TPanelVariant::Guard);
  bench.Panel.SetClock(At(2024, 3, 5, 14, 7, 9));
  bench.Bus.RunFor(300'000);
  const std::vector<TCanFrame> cycle = Only(bench.Take(), 0x186D0000);
  ASSERT_EQ(cycle.size(), 4u);
  for (uint32_t k = 0; k < 4; ++k) EXPECT_EQ(cycle[k].Id, 0x186D0000 + k);
  // Four frames of eight characters form two 16-character lines, run together without a break.
  EXPECT_EQ(DisplayOf(cycle), "ТАРВИК v3.12    05.03.24   14:07");
  EXPECT_EQ(DisplayOf(bench.Exchange(0x186C0000, {2})), "ТАРВИК v3.12    Шлейфов:       8");
  EXPECT_EQ(DisplayOf(bench.Exchange(0x186C0000, {1})), "ТАРВИК v3.12    05.03.24   14:07");
}

}  // namespace
