#include "model/tarvikevents.h"

#include <gtest/gtest.h>

#include <vector>

#include "model/tarvikfire.h"
#include "model/tarvikguard.h"

namespace {

TEST(EventRecord, BytesAreLittleEndianBothWays) {
  // DateTime fills the first four bytes, low byte first; Code, ModuleType, ModuleNumber and Param
  // follow, one byte each.
  const uint8_t bytes[8] = {0x78, 0x56, 0x34, 0x12, 0x21, 0x0D, 0x02, 0xFE};
  const TEventRecord r = TEventRecord::FromBytes(bytes);
  EXPECT_EQ(r.DateTime, 0x12345678u);
  EXPECT_EQ(r.Code, 0x21);
  EXPECT_EQ(r.ModuleType, 0x0D);
  EXPECT_EQ(r.ModuleNumber, 0x02);
  EXPECT_EQ(r.Param, 0xFE);
  uint8_t back[8] = {};
  r.ToBytes(back);
  EXPECT_EQ(std::vector<uint8_t>(back, back + 8), std::vector<uint8_t>(bytes, bytes + 8));
}

TEST(EventRecord, DateTimeFields) {
  TEventRecord r;
  // 2023-11-28 17:45:09
  r.DateTime = 23u << 26 | 11u << 22 | 28u << 17 | 17u << 12 | 45u << 6 | 9u;
  // The top six bits count years from 2000, so 23 gives 2023 and 2063 is the last year that fits.
  EXPECT_EQ(r.Year(), 2023);
  EXPECT_EQ(r.Month(), 11);
  EXPECT_EQ(r.Day(), 28);
  EXPECT_EQ(r.Hour(), 17);
  EXPECT_EQ(r.Minute(), 45);
  EXPECT_EQ(r.Second(), 9);
}

TEST(EventsLog, CountResizesWithZeroRecords) {
  TTarvikEventsLog log;
  log.SetCount(-5);
  EXPECT_EQ(log.Count, 0);
  EXPECT_TRUE(log.Events.empty());

  log.SetCount(3);
  ASSERT_EQ(log.Events.size(), 3u);
  for (const TEventRecord& r : log.Events) EXPECT_EQ(r, TEventRecord());

  TEventRecord kept;
  kept.Code = 42;
  // Holds a recognisable value, so a failed GetEvent that wrote to its output would be noticed.
  TEventRecord probe = kept;
  EXPECT_FALSE(log.GetEvent(3, probe));
  EXPECT_FALSE(log.GetEvent(-1, probe));
  EXPECT_EQ(probe, kept);
  EXPECT_TRUE(log.GetEvent(2, probe));
  EXPECT_EQ(probe, TEventRecord());
}

TEST(EventsLog, SetEventStoresOnlyInsideTheStore) {
  TTarvikEventsLog log;
  log.SetCount(2);
  TEventRecord r;
  r.DateTime = 7;
  r.Param = 3;
  log.SetEvent(1, r);
  // Index 2 is one past the end; the store must neither grow nor change.
  log.SetEvent(2, r);
  log.SetEvent(-1, r);
  EXPECT_EQ(log.Events.size(), 2u);
  TEventRecord got;
  ASSERT_TRUE(log.GetEvent(1, got));
  EXPECT_EQ(got, r);
  EXPECT_EQ(log.Events[0], TEventRecord());

  // Growing keeps what is there.
  log.SetCount(4);
  EXPECT_EQ(log.Events[1], r);
}

TEST(EventsLog, StartIsLimitedByCapacity) {
  TTarvikEventsLog log;
  // Slots run from 0 to 1535, so a larger start is held at the last slot.
  log.SetStart(5000);
  EXPECT_EQ(log.Start, 1535);
  log.SetStart(12);
  EXPECT_EQ(log.Start, 12);
}

TEST(EventsLog, ClearEmptiesTheStore) {
  TTarvikEventsLog log;
  log.SetCount(4);
  log.SetStart(10);
  log.SetWrapped(true);
  log.Clear();
  EXPECT_EQ(log.Count, 0);
  EXPECT_EQ(log.Start, 0);
  EXPECT_FALSE(log.Wrapped);
  EXPECT_TRUE(log.Events.empty());
}

TEST(EventsLog, AttachPanelTakesTheVariant) {
  TTarvikFire fire;
  EXPECT_EQ(fire.EventsLog.Variant, TPanelVariant::Fire);
  EXPECT_EQ(fire.EventsLog.Panel, &fire);

  TTarvikEventsLog log;
  log.AttachPanel(&fire);
  EXPECT_EQ(log.Variant, TPanelVariant::Fire);
  log.AttachPanel(nullptr);
  EXPECT_EQ(log.Panel, nullptr);
  EXPECT_EQ(log.Variant, TPanelVariant::Fire);

  TTarvikGuard guard;
  log.AttachPanel(&guard);
  EXPECT_EQ(log.Variant, TPanelVariant::Guard);
  EXPECT_EQ(log.Panel, &guard);
}

}  // namespace
