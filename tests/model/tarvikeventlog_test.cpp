#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "model/tarvikguard.h"
#include "support/ticks.h"

namespace {

// Keeps sent frames in order and reports success for each, so the panel never meets a failed send
// in these tests.
class TRecordingSink : public TFrameSink {
public:
  std::vector<TCanFrame> Frames;
  bool SendFrame(const TCanFrame& frame) override {
    Frames.push_back(frame);
    return true;
  }
};

// Turn answers this id alone; other frames, such as the CRC request 0x18740020, are recorded but
// get no reply.
constexpr uint32_t ReadRequest = 0x18730000;

// A record that is valid and tells which slot it came from.
TEventRecord RecordOfSlot(int slot) {
  // DateTime starts at 1 so slot 0 is not an all-zero record, and Code stays below 200, clear of
  // the 0xFF that marks an empty slot. Slot 1535 gives DateTime 1536, Code 135, Param 7.
  TEventRecord record;
  record.DateTime = uint32_t(slot + 1);
  record.Code = uint8_t(slot % 200);
  record.Param = uint8_t(slot / 200);
  return record;
}

// Records are 8 bytes, so slot 3 begins 24 bytes into the event area. The slot is not checked and
// must be within 0..1535.
void PutRecord(TImage& memory, int slot, const TEventRecord& record) {
  record.ToBytes(memory.data() + EventAreaStart + 8 * slot);
}

// Low byte first: 0x3503 is stored as 03 35.
void PutWord(TImage& memory, int address, uint16_t value) {
  memory[size_t(address)] = uint8_t(value);
  memory[size_t(address) + 1] = uint8_t(value >> 8);
}

// Drives the panel object through an event log read against a panel memory that
// answers every read request with 8-byte data frames.
class EventLog : public ::testing::Test {
protected:
  void SetUp() override {
    SetTickSource([this] { return Now; });
    Panel.Adapter = &Sink;
    EventsReadListener = Panel.OnEventsRead.Subscribe([this](TTarvik&) { ++EventsRead; });
  }
  void TearDown() override { SetTickSource({}); }

  // One turn of the request timer, answering what it asked for.
  void Turn() {
    // Only frames sent from here on are answered, so an earlier request is not served twice.
    const size_t before = Sink.Frames.size();
    Panel.ReadStep();
    Now += 10;
    for (size_t i = before; i < Sink.Frames.size(); ++i) {
      // A copy, because DispatchFrame may make the panel send again, and a growing Frames would
      // invalidate a reference.
      const TCanFrame frame = Sink.Frames[i];
      if (frame.Id != ReadRequest) continue;
      ++Requests;
      // The length travels in one byte, where 256 does not fit and is sent as 0.
      const int count = frame.Data[0] == 0 ? 256 : frame.Data[0];
      const int address = frame.Data[1] | frame.Data[2] << 8;
      // Cuts the reply into frames of up to 8 bytes: a request for 24 gives three full frames, one
      // for 4 a single short frame.
      for (int offset = 0; offset < count; offset += 8)
        Panel.DispatchFrame(0x18700000 + uint32_t(address + offset), Memory.data() + address + offset,
                            std::min(8, count - offset));
    }
  }
  void ReadWhole() {
    Panel.EventsLog.LoadFromPanel();
    // The limit turns a read that never finishes into a failed expectation instead of a hang; the
    // longest read here makes 194 requests.
    for (int i = 0; i < 1000 && Panel.Reading; ++i) Turn();
  }
  std::vector<std::string> Queue() const { return {Panel.ReadQueue.begin(), Panel.ReadQueue.end()}; }
  bool CrcRequested() const {
    return std::any_of(Sink.Frames.begin(), Sink.Frames.end(), [](const TCanFrame& f) { return f.Id == 0x18740020; });
  }

  uint64_t Now = 50000;
  TImage Memory{};
  TRecordingSink Sink;
  TTarvikGuard Panel;
  int EventsRead = 0;
  TSubscription EventsReadListener;
  int Requests = 0;
};

TEST_F(EventLog, LinearLogReadsOnlyTheCountedRecords) {
  PutWord(Memory, 0x1C, 3);
  for (int slot = 0; slot < 3; ++slot) PutRecord(Memory, slot, RecordOfSlot(slot));
  PutRecord(Memory, 1, TEventRecord{});  // a hole in the log
  PutRecord(Memory, 3, RecordOfSlot(3));  // beyond the counter
  // Leftover count from an earlier read; starting a new one must reset it to 0 at once.
  Panel.EventsLog.SetCount(7);

  Panel.EventsLog.LoadFromPanel();
  EXPECT_TRUE(Panel.Reading);
  EXPECT_EQ(Panel.EventsLog.Count, 0);
  // Entries are address*length in decimal. 28 is 0x1C, so its 4 bytes bring the counter and the
  // wrap marker together.
  EXPECT_EQ(Queue(), (std::vector<std::string>{"Stage1*Загрузка количества событий...", "0*2", "28*4"}));
  // A stage line takes no turn: one turn for each of the two requests.
  for (int i = 0; i < 2; ++i) Turn();
  // The length comes from the counter just read: 3 records of 8 bytes are 24, so slot 3 is never
  // requested.
  EXPECT_EQ(Queue(), (std::vector<std::string>{"Stage1*Загрузка журнала событий...", "20480*24"}));
  EXPECT_EQ(Panel.EventsLog.Count, 3);

  for (int i = 0; i < 3; ++i) Turn();
  EXPECT_FALSE(Panel.Reading);
  EXPECT_EQ(Requests, 3);
  EXPECT_EQ(EventsRead, 1);
  EXPECT_EQ(Panel.ResultText, "*Журнал событий прочитан");
  EXPECT_EQ(Panel.StageSize, 0);
  EXPECT_FALSE(CrcRequested());
  EXPECT_EQ(Panel.EventLogFormat, 0);
  EXPECT_FALSE(Panel.EventsLog.Wrapped);
  // An unwrapped linear log keeps the hole as a zero record, so indexes still match slots.
  EXPECT_EQ(Panel.EventsLog.Events,
            (std::vector<TEventRecord>{RecordOfSlot(0), TEventRecord{}, RecordOfSlot(2)}));
}

// Slot 0 holds a valid record, but with counter and marker both 0 the read stops after two
// requests, without callback or result text.
TEST_F(EventLog, EmptyLinearLogEndsAfterTheCounter) {
  PutRecord(Memory, 0, RecordOfSlot(0));
  ReadWhole();
  EXPECT_FALSE(Panel.Reading);
  EXPECT_EQ(Requests, 2);
  EXPECT_EQ(Panel.EventsLog.Count, 0);
  EXPECT_EQ(EventsRead, 0);
  EXPECT_EQ(Panel.ResultText, "");
  EXPECT_EQ(Panel.StageSize, 0);
  EXPECT_FALSE(CrcRequested());
}

TEST_F(EventLog, UnwrappedMarkerFFFFReadsLikeZero) {
  PutWord(Memory, 0x1C, 2);
  PutWord(Memory, 0x1E, 0xFFFF);
  for (int slot = 0; slot < 2; ++slot) PutRecord(Memory, slot, RecordOfSlot(slot));
  ReadWhole();
  EXPECT_EQ(EventsRead, 1);
  EXPECT_EQ(Panel.EventsLog.Events, (std::vector<TEventRecord>{RecordOfSlot(0), RecordOfSlot(1)}));
}

TEST_F(EventLog, WrappedLinearLogWritingAtSlotZeroIsReadWhole) {
  // A counter of 0 alone would mean an empty log; the marker 1536 tells that writing has come
  // round to slot 0 again.
  PutWord(Memory, 0x1C, 0);
  PutWord(Memory, 0x1E, 1536);
  for (int slot = 0; slot < 1536; ++slot) PutRecord(Memory, slot, RecordOfSlot(slot));
  ReadWhole();
  EXPECT_EQ(EventsRead, 1);
  ASSERT_EQ(Panel.EventsLog.Count, 1536);
  EXPECT_TRUE(Panel.EventsLog.Wrapped);
  EXPECT_EQ(Panel.EventsLog.Events.front(), RecordOfSlot(0));
  EXPECT_EQ(Panel.EventsLog.Events.back(), RecordOfSlot(1535));

  TTarvikGuard dumped;  // the same memory from a dump file
  dumped.Image = Memory;
  dumped.ParseEventLog();
  EXPECT_EQ(dumped.EventsLog.Count, 1536);
  EXPECT_EQ(dumped.EventsLog.Events.back(), RecordOfSlot(1535));
}

TEST_F(EventLog, CircularLogIsQueuedWholeAndEndsAtTwoEmptyRecords) {
  // Erased state of a circular log: slots not written yet read as 0xFF.
  std::fill(Memory.begin() + EventAreaStart, Memory.end(), 0xFF);
  PutWord(Memory, 0x00, 0x3503);
  PutWord(Memory, 0x1C, 0xFFFF);
  for (int slot = 0; slot < 10; ++slot) PutRecord(Memory, slot, RecordOfSlot(slot));

  Panel.EventsLog.LoadFromPanel();
  for (int i = 0; i < 2; ++i) Turn();
  const std::vector<std::string> queue = Queue();
  // One stage line plus 192 blocks of 64 bytes, which is 12288 bytes or 1536 slots. The last block
  // starts at 20480 + 191 * 64 = 32704.
  ASSERT_EQ(queue.size(), 193u);
  EXPECT_EQ(queue.front(), "Stage192*Загрузка журнала событий...");
  EXPECT_EQ(queue[1], "20480*64");
  EXPECT_EQ(queue.back(), "32704*64");

  for (int i = 0; i < 1000 && Panel.Reading; ++i) Turn();
  EXPECT_FALSE(Panel.Reading);
  // Two requests fetch the header words and two fetch events. Slots 8 and 9 are in the second
  // block, followed by empty ones, so the other 190 blocks are dropped.
  EXPECT_EQ(Requests, 4);  // the second block ends with two empty records
  EXPECT_EQ(EventsRead, 1);
  EXPECT_EQ(Panel.EventLogFormat, 1);
  EXPECT_EQ(Panel.EventsLog.Count, 10);
  EXPECT_EQ(Panel.EventsLog.Start, 0);
  EXPECT_FALSE(Panel.EventsLog.Wrapped);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(Panel.EventsLog.Events[size_t(i)], RecordOfSlot(i)) << i;
}

TEST_F(EventLog, WrappedCircularLogStartsAfterTheEmptySlot) {
  PutWord(Panel.Image, 0x00, 0x3603);
  for (int slot = 0; slot < 1536; ++slot) PutRecord(Panel.Image, slot, RecordOfSlot(slot));
  // Byte 4 of a record is Code; 0xFF there is enough to make slot 700 the empty one.
  Panel.Image[EventAreaStart + 8 * 700 + 4] = 0xFF;

  Panel.ParseEventLog();
  EXPECT_EQ(Panel.EventLogFormat, 3);
  EXPECT_TRUE(Panel.EventsLog.Wrapped);
  EXPECT_EQ(Panel.EventsLog.Start, 701);
  ASSERT_EQ(Panel.EventsLog.Count, 1535);
  std::vector<TEventRecord> expected;
  // Oldest first: 835 records from slots 701..1535, then 700 from slots 0..699, together 1535.
  for (int slot = 701; slot < 1536; ++slot) expected.push_back(RecordOfSlot(slot));
  for (int slot = 0; slot < 700; ++slot) expected.push_back(RecordOfSlot(slot));
  EXPECT_EQ(Panel.EventsLog.Events, expected);
}

TEST_F(EventLog, WrappedLinearLogDropsInvalidRecordsWithoutGaps) {
  PutWord(Panel.Image, 0x1C, 4);
  PutWord(Panel.Image, 0x1E, 1536);
  for (int slot = 0; slot < 1536; ++slot) PutRecord(Panel.Image, slot, RecordOfSlot(slot));
  PutRecord(Panel.Image, 10, TEventRecord{});

  Panel.ParseEventLog();
  EXPECT_TRUE(Panel.EventsLog.Wrapped);
  // Start stays a slot number, while Events is already in time order from index 0.
  EXPECT_EQ(Panel.EventsLog.Start, 4);
  ASSERT_EQ(Panel.EventsLog.Count, 1535);
  EXPECT_EQ(Panel.EventsLog.Events[0], RecordOfSlot(4));
  // Slot 10 would be index 6, but it is dropped and later records move up by one. Slot 0 thus
  // lands at 1531 instead of 1532.
  EXPECT_EQ(Panel.EventsLog.Events[6], RecordOfSlot(11));
  EXPECT_EQ(Panel.EventsLog.Events[1531], RecordOfSlot(0));
  EXPECT_EQ(Panel.EventsLog.Events[1534], RecordOfSlot(3));
}

TEST_F(EventLog, OddWrapMarkerAndOversizedCounterAreContained) {
  PutWord(Panel.Image, 0x1C, 2);
  PutWord(Panel.Image, 0x1E, 5);
  PutRecord(Panel.Image, 0, RecordOfSlot(0));
  // Marker 5 is neither unwrapped (0 or 0xFFFF) nor 1536, so the parse leaves this one zero record
  // alone and does not take slot 0.
  Panel.EventsLog.SetCount(1);
  Panel.ParseEventLog();
  EXPECT_EQ(Panel.EventsLog.Count, 1);
  EXPECT_EQ(Panel.EventsLog.Events[0], TEventRecord{});

  // A counter past the event area reads and keeps only the area.
  PutWord(Panel.Image, 0x1C, 60000);
  PutWord(Panel.Image, 0x1E, 0);
  PutRecord(Panel.Image, 1535, RecordOfSlot(1535));
  Panel.ParseEventLog();
  ASSERT_EQ(Panel.EventsLog.Count, 1536);
  EXPECT_EQ(Panel.EventsLog.Events[1535], RecordOfSlot(1535));

  PutWord(Memory, 0x1C, 60000);
  ReadWhole();
  // Two header requests, then 192 blocks, the whole area and nothing past it.
  EXPECT_EQ(Requests, 2 + 192);
  EXPECT_EQ(Panel.EventsLog.Count, 1536);
}

TEST_F(EventLog, ClearingALinearLogZeroesTheCounterAndEndsProgrammingSilently) {
  Panel.MasterAccess = true;
  Panel.ClearEventLog();
  EXPECT_EQ(std::vector<std::string>(Panel.WriteQueue.begin(), Panel.WriteQueue.end()),
            (std::vector<std::string>{"Stage1*Очистка журнала событий...", "28*4"}));
  // Unlike in reading, the stage line uses up a step of its own; the frame goes out on the second.
  Panel.WriteStep();
  EXPECT_EQ(Panel.StageText, "Очистка журнала событий...");
  Panel.WriteStep();
  ASSERT_EQ(Sink.Frames.size(), 2u);
  // The low half of the id is the address, 0x1C; four zero bytes clear counter and marker in one
  // write.
  EXPECT_EQ(Sink.Frames[0].Id, 0x1871001Cu);
  EXPECT_EQ(Sink.Frames[0].Len, 4);
  EXPECT_EQ(Sink.Frames[0].Data, (std::array<uint8_t, 8>{}));
  EXPECT_EQ(Sink.Frames[1].Id, 0x18740020u);
  EXPECT_EQ(Panel.ResultText, "*Журнал событий очищен успешно!");
  EXPECT_FALSE(Panel.MasterAccess);

  // Emptied so that any text set by the CRC reply would show up.
  Panel.ResultText.clear();
  const uint8_t crc[4] = {0, 0, 0x12, 0x34};  // whatever the panel computes
  Panel.DispatchFrame(0x18750000, crc, 4);
  EXPECT_EQ(Panel.ResultText, "");
  EXPECT_FALSE(Panel.LogClearWritten);
  EXPECT_EQ(Sink.Frames.back().Id, 0x18950000u);
  EXPECT_EQ(Sink.Frames.back().Data[0], 0);
}

TEST_F(EventLog, ClearingACircularLogFillsTheEventArea) {
  Panel.EventLogFormat = 3;
  Panel.Image[EventAreaStart + 100] = 0;
  Panel.ClearEventLog();
  EXPECT_TRUE(Panel.LogClearPending);
  EXPECT_TRUE(Panel.WriteQueue.empty());
  EXPECT_TRUE(std::all_of(Panel.Image.begin() + EventAreaStart, Panel.Image.end(), [](uint8_t b) { return b == 0xFF; }));
  // The fill must begin exactly at the event area and leave the byte before it alone.
  EXPECT_EQ(Panel.Image[EventAreaStart - 1], 0);
  ASSERT_EQ(Sink.Frames.size(), 1u);
  EXPECT_EQ(Sink.Frames[0].Id, 0x18725000u);
  EXPECT_EQ(Sink.Frames[0].Len, 3);
  // Length 0x3000, low byte first, is the 12288 bytes of the area; the third byte is the fill
  // value.
  EXPECT_EQ(Sink.Frames[0].Data[0], 0x00);
  EXPECT_EQ(Sink.Frames[0].Data[1], 0x30);
  EXPECT_EQ(Sink.Frames[0].Data[2], 0xFF);

  // The success text appears only with this reply, not when the fill command is sent.
  const uint8_t done = 0;
  Panel.DispatchFrame(0x18770000, &done, 1);
  EXPECT_EQ(Panel.ResultText, "*Журнал событий очищен!");
  EXPECT_FALSE(Panel.LogClearPending);
  EXPECT_FALSE(Panel.Writing);
  EXPECT_TRUE(Panel.WriteQueue.empty());
}

TEST(EventsLogPanel, LoadWithoutAPanelDoesNothing) {
  TTarvikEventsLog log;
  log.SetCount(2);
  log.LoadFromPanel();
  EXPECT_EQ(log.Count, 2);
}

}  // namespace
