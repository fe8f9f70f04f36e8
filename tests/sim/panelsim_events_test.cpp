/*
 * Checks the simulated panel's event log: how records are packed and laid out in memory, how the
 * linear and circular formats wrap, and how generated events depend on their seed. MakeLog resets
 * the event area, generates dated records and appends them in turn, keeping the records beside the
 * memory image. The tests compare raw slots and header words with those records, and one gives the
 * image to TTarvikGuard to check that the program's own parser agrees.
 */
#include "sim/panelsimevents.h"

#include <gtest/gtest.h>

#include "model/tarvikguard.h"

namespace {

TDateTime At(int year, int month, int day, int hour, int minute, int second) {
  TDateTime value = 0;
  TryEncodeDateTime({year, month, day, hour, minute, second, 0}, value);
  return value;
}

// Slots are 8 bytes each from 0x5000, so slot 1535 at 0x7FF8 is the last one in the 32 KiB image.
TEventRecord Slot(const TImage& memory, int slot) {
  return TEventRecord::FromBytes(memory.data() + 0x5000 + 8 * slot);
}

// Low byte first: the bytes 00 06 at 0x001E read as 0x0600.
uint16_t Word(const TImage& memory, int address) {
  return uint16_t(memory[size_t(address)] | memory[size_t(address) + 1] << 8);
}

struct TLog {
  TImage Memory{};
  std::vector<TEventRecord> Records;
};

// The reset must come before the first append: AppendEventRecord is not told the format and can
// only learn it from the image.
TLog MakeLog(TSimLogFormat format, int count) {
  TLog log;
  ResetEventArea(log.Memory, format);
  log.Records = GenerateEvents(TPanelVariant::Guard, count, At(2024, 3, 5, 14, 7, 9), 5);
  for (const TEventRecord& record : log.Records) EXPECT_TRUE(AppendEventRecord(log.Memory, record));
  return log;
}

TEST(PanelSimEventsTest, PacksTheRecordDateTime) {
  // From the top bit down: year since 2000 (6 bits), month (4), day (5), hour (5), minute (6),
  // second (6). Here 22, 8, 29, 19, 52, 59.
  EXPECT_EQ(PackEventTime(At(2022, 8, 29, 19, 52, 59)), 0x5A3B3D3Bu);
  EXPECT_EQ(PackEventTime(At(2000, 1, 1, 0, 0, 0)), 1u << 22 | 1u << 17);
}

TEST(PanelSimEventsTest, LinearLogCountsRecordsAndMarksTheWrap) {
  const TLog three = MakeLog(slfLinear, 3);
  EXPECT_EQ(Word(three.Memory, 0x0000), 0);
  EXPECT_EQ(Word(three.Memory, 0x001C), 3);
  EXPECT_EQ(Word(three.Memory, 0x001E), 0);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Slot(three.Memory, i), three.Records[size_t(i)]);
  EXPECT_EQ(Slot(three.Memory, 3).Code, 0xFF);

  // 1541 records: the last five went to slots 0..4, the counter points at the oldest.
  const TLog wrapped = MakeLog(slfLinear, 1541);
  EXPECT_EQ(Word(wrapped.Memory, 0x001C), 5);
  // 0x0600 is 1536, the number of slots; the word stays 0 until the log wraps.
  EXPECT_EQ(Word(wrapped.Memory, 0x001E), 0x0600);
  EXPECT_EQ(Slot(wrapped.Memory, 4), wrapped.Records[1540]);
  EXPECT_EQ(Slot(wrapped.Memory, 5), wrapped.Records[5]);
}

TEST(PanelSimEventsTest, CircularLogKeepsOneEmptySlotAfterTheNewest) {
  const TLog ten = MakeLog(slfCircular1, 10);
  EXPECT_EQ(Word(ten.Memory, 0x0000), 0x3503);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(Slot(ten.Memory, i), ten.Records[size_t(i)]);
  EXPECT_EQ(Slot(ten.Memory, 10).Code, 0xFF);
  EXPECT_EQ(Slot(ten.Memory, 11).Code, 0xFF);

  // 2000 records: the newest (number 1999) in slot 463, slot 464 empty, the oldest
  // kept (number 465) in slot 465.
  const TLog wrapped = MakeLog(slfCircular3, 2000);
  EXPECT_EQ(Word(wrapped.Memory, 0x0000), 0x3603);
  int empty = 0;
  for (int slot = 0; slot < 1536; ++slot)
    if (Slot(wrapped.Memory, slot).Code == 0xFF) ++empty;
  EXPECT_EQ(empty, 1);
  EXPECT_EQ(Slot(wrapped.Memory, 463), wrapped.Records[1999]);
  EXPECT_EQ(Slot(wrapped.Memory, 464).Code, 0xFF);
  EXPECT_EQ(Slot(wrapped.Memory, 465), wrapped.Records[465]);
}

// The program's own reader finds the records oldest first.
TEST(PanelSimEventsTest, ProgramReaderFindsTheRecordsInOrder) {
  struct TCase {
    TSimLogFormat Format;
    int Count;
    int FirstKept;
  };
  // A linear log keeps 1536 records, so 1541 lose the first 5. A circular one keeps 1535, so 1535
  // still lose none and 2000 lose 465.
  const TCase cases[] = {
      {slfLinear, 3, 0},        {slfLinear, 1541, 5},    {slfCircular1, 10, 0},
      {slfCircular3, 2000, 465}, {slfCircular1, 1535, 0},
  };
  for (const TCase& test : cases) {
    SCOPED_TRACE(testing::Message() << "format " << test.Format << ", " << test.Count << " records");
    const TLog log = MakeLog(test.Format, test.Count);
    TTarvikGuard reader;
    reader.Image = log.Memory;
    reader.ParseEventLog();
    const std::vector<TEventRecord> expected(log.Records.begin() + test.FirstKept, log.Records.end());
    EXPECT_EQ(reader.EventsLog.Events, expected);
  }
}

TEST(PanelSimEventsTest, RecordsThatWouldReadAsEmptyAreRefused) {
  TImage memory{};
  ResetEventArea(memory, slfCircular1);
  TEventRecord undated;
  undated.Code = 1;
  TEventRecord emptyCode;
  emptyCode.DateTime = 0x5A3B3D3B;
  emptyCode.Code = 0xFF;
  EXPECT_FALSE(AppendEventRecord(memory, undated));
  EXPECT_FALSE(AppendEventRecord(memory, emptyCode));
  // Slot 0 is still erased, so a refused record leaves nothing behind.
  EXPECT_EQ(Slot(memory, 0).Code, 0xFF);
}

TEST(PanelSimEventsTest, GeneratedEventsRepeatFromTheSeedAndEndAtTheNewest) {
  const TDateTime newest = At(2024, 3, 5, 14, 7, 9);
  const std::vector<TEventRecord> events = GenerateEvents(TPanelVariant::Fire, 40, newest, 11);
  ASSERT_EQ(events.size(), 40u);
  EXPECT_EQ(GenerateEvents(TPanelVariant::Fire, 40, newest, 11), events);
  EXPECT_NE(GenerateEvents(TPanelVariant::Fire, 40, newest, 12), events);
  EXPECT_EQ(events.front().Code, 9);  // fire "Включение питания"
  EXPECT_EQ(events.back().DateTime, PackEventTime(newest));
  for (size_t i = 1; i < events.size(); ++i) {
    // The year sits in the top bits, so packed times compare as plain integers; strictly rising
    // means no two events share a second.
    EXPECT_LT(events[i - 1].DateTime, events[i].DateTime);
    EXPECT_NE(events[i].Code, 0xFF);
  }
  EXPECT_TRUE(GenerateEvents(TPanelVariant::Guard, 0, newest, 1).empty());
}

}  // namespace
