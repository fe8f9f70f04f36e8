#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "model/canbits.h"
#include "model/tarvik.h"
#include "model/tarvikcommands.h"
#include "support/ticks.h"

namespace {

class TRecordingSink : public TFrameSink {
public:
  std::vector<TCanFrame> Frames;
  bool SendFrame(const TCanFrame& frame) override {
    Frames.push_back(frame);
    return true;
  }
};

// An adapter that holds frames back to their gap: a frame handed over is on its way
// until the test lets it leave.
class THoldingSink : public TRecordingSink {
public:
  std::vector<uint32_t> Gaps;
  bool OnItsWay = false;
  uint64_t LeftUs = 0;
  bool HoldsFrames() const override { return true; }
  bool SendHeldFrame(const TCanFrame& frame, uint32_t gapUs) override {
    Gaps.push_back(gapUs);
    OnItsWay = true;
    return SendFrame(frame);
  }
  bool Transmitting(uint64_t& lastSentUs) const override {
    lastSentUs = LeftUs;
    return OnItsWay;
  }
  void Leave(uint64_t atUs) {
    OnItsWay = false;
    LeftUs = atUs;
  }
};

// A panel whose read list, write list and decode list are what the test puts in.
class TTestPanel : public TTarvik {
public:
  TTestPanel() : TTarvik(TPanelVariant::Guard) {}

  std::vector<std::pair<int, int>> ReadItems;
  std::vector<std::pair<int, std::vector<uint8_t>>> WriteItems;
  int Decoded = 0;

  void BuildReadList() override {
    AddReadStage(int(ReadItems.size()), "Чтение");
    for (auto [address, count] : ReadItems) AddReadItem(address, count);
  }
  void BuildDecodeList() override { AddDecodeItem(ConfigAreaStart, 1); }
  void DecodeItem(int, const uint8_t*, int) override { ++Decoded; }
  void BuildWriteList() override {
    AddWriteStage(int(WriteItems.size()), "Запись");
    for (auto& [address, bytes] : WriteItems) QueueIfChanged(address, bytes.data(), int(bytes.size()));
  }

  using TTarvik::EraseDueUs;
};

std::vector<uint8_t> Payload(const TCanFrame& frame) {
  return std::vector<uint8_t>(frame.Data.begin(), frame.Data.begin() + frame.Len);
}

class Transfer : public ::testing::Test {
protected:
  void SetUp() override {
    SetTickSource([this] { return Now; });
    Panel.Adapter = &Sink;
  }
  void TearDown() override { SetTickSource({}); }

  void Receive(uint32_t id, std::vector<uint8_t> data) {
    Panel.DispatchFrame(id, data.data(), int(data.size()));
  }
  // Data replies of up to eight bytes, all of one value, covering count bytes from address.
  void Answer(int address, int count, uint8_t value) {
    for (int offset = 0; offset < count; offset += 8)
      Receive(0x18700000 + uint32_t(address + offset), std::vector<uint8_t>(size_t(std::min(8, count - offset)), value));
  }
  void ReceiveCrc(uint16_t crc) { Receive(0x18750000, {0, 0, uint8_t(crc), uint8_t(crc >> 8)}); }
  const TCanFrame& Last() const { return Sink.Frames.back(); }
  std::vector<std::string> Queue(const TRequestQueue& queue) const { return {queue.begin(), queue.end()}; }

  uint64_t Now = 100000;
  TRecordingSink Sink;
  TTestPanel Panel;
};

// A stage line takes no step of its own: the first step starts the stage and sends
// its first request.
TEST_F(Transfer, ReadStepTakesTheStageThenSendsOneRequestAndArmsTheDeadline) {
  Panel.ReadItems = {{4096, 256}, {0x0123, 7}};
  Panel.StartConfigRead();
  EXPECT_TRUE(Panel.Reading);

  Panel.ReadStep();
  EXPECT_EQ(Panel.StageSize, 2);
  EXPECT_EQ(Panel.StageText, "Чтение");
  ASSERT_EQ(Sink.Frames.size(), 1u);
  EXPECT_EQ(Last().Id, 0x18730000u);
  EXPECT_EQ(Payload(Last()), (std::vector<uint8_t>{0x00, 0x00, 0x10}));  // 256 travels as 0
  EXPECT_EQ(Panel.Deadline, Now + 5000);

  // A block of 256 identical bytes answers it; the next request has its own count.
  Receive(0x18761000, {0x00, 0x01, 0x00});
  EXPECT_EQ(Panel.Deadline, 0u);
  Now += 10;
  Panel.ReadStep();
  EXPECT_EQ(Payload(Last()), (std::vector<uint8_t>{7, 0x23, 0x01}));
  EXPECT_EQ(Panel.Deadline, Now + 5000);
}

TEST_F(Transfer, UnansweredRequestIsRepeatedAfterOneSecond) {
  Panel.ReadItems = {{256, 64}};
  Panel.StartConfigRead();
  Panel.ReadStep();
  const uint64_t deadline = Panel.Deadline;
  Now += 999;
  Panel.ReadStep();
  EXPECT_EQ(Sink.Frames.size(), 1u);
  Now += 1;
  Panel.ReadStep();
  ASSERT_EQ(Sink.Frames.size(), 2u);
  EXPECT_EQ(Payload(Last()), (std::vector<uint8_t>{64, 0x00, 0x01}));
  EXPECT_EQ(Panel.Deadline, deadline);  // an armed deadline is not moved by the repeat
}

// The reply to a request comes frame by frame. While it does, the request is not
// sent again (the panel would answer the same bytes twice); after a second without
// progress what is still missing is asked for.
TEST_F(Transfer, PartialReplyIsAwaitedAndAStalledLineIsRequestedAgainAfterOneSecond) {
  Panel.ReadItems = {{256, 64}, {512, 8}};
  Panel.StartConfigRead();
  Panel.ReadStep();
  ASSERT_EQ(Sink.Frames.size(), 1u);

  Now += 5;
  Receive(0x18700100, {1, 2, 3, 4, 5, 6, 7, 8});
  EXPECT_EQ(Queue(Panel.ReadQueue), (std::vector<std::string>{"264*56", "512*8"}));
  EXPECT_EQ(Panel.StageDone, 0);
  EXPECT_EQ(Panel.Image[256], 1);
  EXPECT_EQ(Panel.Image[263], 8);
  EXPECT_EQ(Panel.LastDataTime, uint32_t(Now));
  for (int step = 0; step < 99; ++step, Now += 10) Panel.ReadStep();
  EXPECT_EQ(Sink.Frames.size(), 1u);

  // Progress puts the repeat off: a second from the last bytes that came.
  Receive(0x18700108, {9, 9, 9, 9, 9, 9, 9, 9});
  EXPECT_EQ(Queue(Panel.ReadQueue), (std::vector<std::string>{"272*48", "512*8"}));
  const uint64_t progress = Now;
  Now = progress + 999;
  Panel.ReadStep();
  EXPECT_EQ(Sink.Frames.size(), 1u);
  Now = progress + 1000;
  Panel.ReadStep();
  ASSERT_EQ(Sink.Frames.size(), 2u);
  EXPECT_EQ(Payload(Last()), (std::vector<uint8_t>{48, 0x10, 0x01}));
  Panel.ReadStep();
  EXPECT_EQ(Sink.Frames.size(), 2u);

  Answer(272, 48, 0x11);
  EXPECT_EQ(Queue(Panel.ReadQueue), (std::vector<std::string>{"512*8"}));
  EXPECT_EQ(Panel.StageDone, 1);
  EXPECT_EQ(Panel.Image[319], 0x11);
  EXPECT_EQ(Panel.Image[320], 0);
  // The next line goes out at once.
  Panel.ReadStep();
  ASSERT_EQ(Sink.Frames.size(), 3u);
  EXPECT_EQ(Payload(Last()), (std::vector<uint8_t>{8, 0x00, 0x02}));
}

TEST_F(Transfer, BlockOfIdenticalBytesCompletesARequestAtOnce) {
  Panel.ReadItems = {{256, 64}, {512, 8}};
  Panel.StartConfigRead();
  Panel.Image[300] = 9;
  Receive(0x18760100, {64, 0, 0});
  EXPECT_EQ(Queue(Panel.ReadQueue), (std::vector<std::string>{"Stage2*Чтение", "512*8"}));
  EXPECT_EQ(Panel.StageDone, 1);
  EXPECT_EQ(Panel.Image[300], 0);

  // The run is stored even when no read is in progress.
  Panel.Reading = false;
  Receive(0x18760200, {8, 0, 0xA5});
  EXPECT_EQ(Panel.Image[512], 0xA5);
  EXPECT_EQ(Panel.Image[519], 0xA5);
  EXPECT_EQ(Panel.Image[520], 0);
}

TEST_F(Transfer, ReplyNotAtTheHeadOfALineLeavesTheQueue) {
  Panel.ReadItems = {{256, 64}};
  Panel.StartConfigRead();
  const auto before = Queue(Panel.ReadQueue);
  Receive(0x18700108, {1, 2, 3, 4, 5, 6, 7, 8});
  Receive(0x18760110, {8, 0, 7});
  EXPECT_EQ(Queue(Panel.ReadQueue), before);
  EXPECT_EQ(Panel.StageDone, 0);
  EXPECT_EQ(Panel.Image[264], 1);
  EXPECT_EQ(Panel.Image[272], 7);
}

TEST_F(Transfer, DataIsStoredOnlyWhileReading) {
  Receive(0x18700300, {1, 2});
  EXPECT_EQ(Panel.Image[0x300], 0);
  Panel.Reading = true;
  Receive(0x18700300, {1, 2});
  EXPECT_EQ(Panel.Image[0x301], 2);
  EXPECT_TRUE(Sink.Frames.empty());  // with nothing queued a reply finishes nothing
}

TEST_F(Transfer, RepliesReachingPastTheImageStoreOnlyWhatFits) {
  Panel.ReadItems = {{0x7FF0, 64}, {0x7FFC, 8}};
  Panel.StartConfigRead();
  Panel.Image.fill(0);

  // The run is counted only as far as the image goes.
  Receive(0x18767FF0, {0xFF, 0xFF, 0x3C});
  EXPECT_EQ(Panel.Image[0x7FFF], 0x3C);
  EXPECT_EQ(Panel.Image[0x7FEF], 0);
  EXPECT_EQ(Queue(Panel.ReadQueue), (std::vector<std::string>{"Stage2*Чтение", "32768*48", "32764*8"}));

  Receive(0x18707FFC, {1, 2, 3, 4, 5, 6, 7, 8});
  EXPECT_EQ(Panel.Image[0x7FFC], 1);
  EXPECT_EQ(Panel.Image[0x7FFF], 4);

  // Addresses beyond the image store nothing at all.
  Receive(0x18708000, {1, 2, 3, 4});
  Receive(0x1876FFF8, {0x10, 0x00, 0x55});
  EXPECT_EQ(Panel.Image[0x7FFF], 4);
}

TEST_F(Transfer, ImageCrcCoversExactlyTheConfigurationArea) {
  EXPECT_EQ(Panel.ImageCrc(), 0x68AD);  // 20448 zero bytes
  Panel.Image[0x001F] = 1;
  Panel.Image[0x5000] = 1;
  EXPECT_EQ(Panel.ImageCrc(), 0x68AD);
  for (int address : {0x0020, 0x4FFF}) {
    TTestPanel other;
    other.Image[size_t(address)] = 1;
    EXPECT_NE(other.ImageCrc(), 0x68AD) << address;
  }
}

TEST_F(Transfer, EmptiedQueueAsksForTheCrcOfTheConfigurationArea) {
  Panel.ReadItems = {{0x20, 8}};
  Panel.StartConfigRead();
  Panel.ReadStep();
  Panel.ReadStep();
  Sink.Frames.clear();
  Receive(0x18700020, {1, 2, 3, 4, 5, 6, 7, 8});
  EXPECT_TRUE(Panel.ReadQueue.empty());
  EXPECT_EQ(Panel.StageSize, 0);
  EXPECT_EQ(Panel.StageDone, 0);
  ASSERT_EQ(Sink.Frames.size(), 1u);
  EXPECT_EQ(Last().Id, 0x18740020u);
  EXPECT_EQ(Payload(Last()), (std::vector<uint8_t>{0xE0, 0x4F}));
  EXPECT_EQ(Panel.ExpectedCrc, Panel.ImageCrc());
  EXPECT_NE(Panel.ExpectedCrc, 0x68AD);
}

TEST_F(Transfer, CrcReplyEndsTheTransfer) {
  struct TCase {
    const char* Name;
    bool Reading, Writing, LogClear, Match;
    std::string Result;
    bool Decoded;
    uint8_t Restart;
  };
  const TCase cases[] = {
      {"read, match", true, false, false, true, "*Конфигурация прочитана успешно!", true, 0},
      {"read, mismatch", true, false, false, false, "!Ошибка чтения конфигурации (не совпадает CRC)!", false, 0},
      {"write, match", false, true, false, true, "*Конфигурация успешно записана", false, 1},
      {"write, mismatch", false, true, false, false, "!Ошибка записи конфигурации (не совпадает CRC)!", false, 1},
      {"after the log counter was cleared", false, false, true, false, "", false, 0},
  };
  for (const TCase& c : cases) {
    TTestPanel panel;
    TRecordingSink sink;
    panel.Adapter = &sink;
    panel.Image[0x100] = 0x42;
    panel.RequestCrc();
    panel.Reading = c.Reading;
    panel.Writing = c.Writing;
    panel.WritePrepared = c.Writing;
    panel.LogClearWritten = c.LogClear;
    panel.MasterAccess = true;
    panel.SystemUid = 0x1234;
    std::string busyWhileDecoding;
    int configRead = 0;
    const TSubscription listener = panel.OnConfigRead.Subscribe([&](TTarvik& p) {
      ++configRead;
      busyWhileDecoding = p.BusyText;
    });
    const uint16_t crc = c.Match ? panel.ExpectedCrc : uint16_t(panel.ExpectedCrc ^ 1);
    const uint8_t reply[4] = {0, 0, uint8_t(crc), uint8_t(crc >> 8)};
    panel.DispatchFrame(0x18750000, reply, 4);

    EXPECT_EQ(panel.ResultText, c.Result) << c.Name;
    EXPECT_FALSE(panel.Reading) << c.Name;
    EXPECT_FALSE(panel.Writing) << c.Name;
    EXPECT_FALSE(panel.MasterAccess) << c.Name;
    EXPECT_FALSE(panel.LogClearWritten) << c.Name;
    EXPECT_FALSE(panel.WritePrepared) << c.Name;
    EXPECT_EQ(panel.Decoded, c.Decoded ? 1 : 0) << c.Name;
    EXPECT_EQ(configRead, c.Decoded ? 1 : 0) << c.Name;
    EXPECT_EQ(panel.HasConfig, c.Decoded) << c.Name;
    if (c.Decoded) {
      EXPECT_EQ(busyWhileDecoding, "Обработка данных. Подождите, пожалуйста...");
    }
    EXPECT_EQ(panel.BusyText, "") << c.Name;
    EXPECT_EQ(panel.SystemUid, c.Restart ? -1 : 0x1234) << c.Name;
    ASSERT_EQ(sink.Frames.size(), 2u) << c.Name;
    EXPECT_EQ(sink.Frames.back().Id, 0x18950000u) << c.Name;
    EXPECT_EQ(Payload(sink.Frames.back()), std::vector<uint8_t>{c.Restart}) << c.Name;
  }
}

TEST_F(Transfer, WriteErasesInTwoHalvesThenSendsTheChangedItems) {
  Panel.WriteItems = {{0x0020, {1, 2, 3}}, {0x0100, {0, 0}}, {0x4FFE, {9, 8}}};
  Panel.Image.fill(0x77);
  Panel.MasterAccess = true;
  Panel.SystemUid = 0x2222;
  Panel.StartConfigWrite();
  EXPECT_EQ(Panel.BusyText, "Подготовка к записи конфигурации. Пожалуйста, подождите...");
  EXPECT_TRUE(Panel.WritePrepared);
  EXPECT_TRUE(Panel.ErasePending);
  ASSERT_EQ(Sink.Frames.size(), 1u);
  EXPECT_EQ(Last().Id, 0x18720020u);
  EXPECT_EQ(Payload(Last()), (std::vector<uint8_t>{0xF0, 0x27, 0x00}));

  // The second fill waits 100 ms after the first result without holding up the caller;
  // a repeated result does not postpone it.
  Receive(0x18770000, {0});
  Now += 50;
  Receive(0x18770000, {0});
  Now += 49;
  Panel.ReadStep();
  EXPECT_FALSE(Panel.WriteStep());
  EXPECT_EQ(Sink.Frames.size(), 1u);
  EXPECT_TRUE(Panel.ErasePending);
  Now += 1;
  Panel.WriteStep();
  ASSERT_EQ(Sink.Frames.size(), 2u);
  EXPECT_EQ(Last().Id, 0x18722810u);
  EXPECT_EQ(Payload(Last()), (std::vector<uint8_t>{0xF0, 0x27, 0x00}));
  EXPECT_FALSE(Panel.ErasePending);
  Now += 10;
  EXPECT_FALSE(Panel.WriteStep());
  EXPECT_EQ(Sink.Frames.size(), 2u);

  // Erase complete: the image is what the panel will hold, only non-zero items queued.
  Receive(0x18770000, {0});
  EXPECT_TRUE(Panel.Writing);
  EXPECT_EQ(Panel.BusyText, "");
  EXPECT_EQ(Queue(Panel.WriteQueue), (std::vector<std::string>{"Stage3*Запись", "32*3", "20478*2"}));
  EXPECT_EQ(Panel.Image[0x0021], 2);
  EXPECT_EQ(Panel.Image[0x0200], 0);

  // The stage line takes no turn: the first step also sends the first item.
  EXPECT_TRUE(Panel.WriteStep());
  EXPECT_EQ(Panel.StageSize, 3);
  EXPECT_EQ(Panel.StageText, "Запись");
  EXPECT_EQ(Last().Id, 0x18710020u);
  EXPECT_EQ(Payload(Last()), (std::vector<uint8_t>{1, 2, 3}));
  EXPECT_EQ(Panel.StageDone, 1);
  EXPECT_TRUE(Panel.MasterAccess);
  // The next frame waits its 10 ms and the margin for the transport; being a byte
  // shorter on the bus, it also waits the difference, so that it arrives 10 ms after
  // the first one.
  const uint64_t shorter = 20 * uint64_t(CanFrameBits(MakeFrame(0x18710020, {1, 2, 3})) -
                                         CanFrameBits(MakeFrame(0x18714FFE, {9, 8})));
  EXPECT_EQ(Panel.WriteDueUs(), Now * 1000 + WriteGapUs + shorter);
  Now += 10;
  EXPECT_FALSE(Panel.WriteStep());
  EXPECT_EQ(Last().Id, 0x18710020u);
  Now += 1;
  EXPECT_TRUE(Panel.WriteStep());
  EXPECT_EQ(Sink.Frames[Sink.Frames.size() - 2].Id, 0x18714FFEu);
  EXPECT_EQ(Payload(Sink.Frames[Sink.Frames.size() - 2]), (std::vector<uint8_t>{9, 8}));
  EXPECT_EQ(Last().Id, 0x18740020u);
  EXPECT_FALSE(Panel.MasterAccess);
  EXPECT_EQ(Panel.StageSize, 0);
  EXPECT_FALSE(Panel.WriteStep());

  ReceiveCrc(Panel.ImageCrc());
  EXPECT_EQ(Panel.ResultText, "*Конфигурация успешно записана");
  EXPECT_FALSE(Panel.Writing);
  EXPECT_EQ(Panel.SystemUid, -1);
  EXPECT_EQ(Last().Id, 0x18950000u);
  EXPECT_EQ(Payload(Last()), std::vector<uint8_t>{1});
}

// A panel that restarts ends the write at once, also when the restart comes after the
// last frame, while the write waits for the CRC without MasterAccess of its own.
TEST_F(Transfer, RestartWhileTheWriteWaitsForItsCrcEndsItAtOnce) {
  Panel.WriteItems = {{0x0020, {1, 2, 3}}};
  Panel.MasterAccess = true;
  Panel.SystemUid = 0x2222;
  Panel.StartConfigWrite();
  Receive(0x18770000, {0});
  Now += 100;
  Panel.WriteStep();
  Receive(0x18770000, {0});
  EXPECT_TRUE(Panel.WriteStep());
  ASSERT_EQ(Last().Id, 0x18740020u);  // the CRC request
  ASSERT_FALSE(Panel.MasterAccess);
  ASSERT_NE(Panel.Deadline, 0u);
  Receive(0x00000000, {0x0F, 0, 0x00, 0x43, 0x0C, 0, 0, 0});  // guard status, not programming
  EXPECT_EQ(Panel.ResultText, WriteCrcMismatchText);
  EXPECT_FALSE(Panel.Writing);
  EXPECT_FALSE(Panel.WritePrepared);
  EXPECT_EQ(Panel.Deadline, 0u);
  EXPECT_EQ(Panel.SystemUid, -1);
}

// The next write frame is handed over 3 ms before its gap ends, counted from when the
// frame before it left the adapter, and carries the gap for the adapter to keep.
TEST_F(Transfer, AdapterThatHoldsFramesIsHandedTheNextOneEarlyWithItsGap) {
  THoldingSink holding;
  Panel.Adapter = &holding;
  for (int i = 0; i < 3; ++i) Panel.Image[size_t(300 + i)] = uint8_t(0xA0 + i);
  Panel.WriteQueue = {"300*1", "301*1", "302*1"};
  EXPECT_TRUE(Panel.WriteStep());
  ASSERT_EQ(holding.Frames.size(), 1u);
  // Nothing follows while the frame is on its way, however long it is held.
  Now += 12;
  EXPECT_FALSE(Panel.WriteStep());
  EXPECT_EQ(Panel.WriteDueUs(), Now * 1000 + 250);
  holding.Leave(Now * 1000);
  EXPECT_EQ(Panel.WriteDueUs(), holding.LeftUs + WriteGapUs - 3000);
  Now += 7;
  EXPECT_FALSE(Panel.WriteStep());
  Now += 1;
  EXPECT_TRUE(Panel.WriteStep());
  ASSERT_EQ(holding.Frames.size(), 2u);
  EXPECT_EQ(holding.Frames[1].Id, 0x1871012Du);
  EXPECT_EQ(holding.Gaps, (std::vector<uint32_t>{uint32_t(WriteGapUs), uint32_t(WriteGapUs)}));
}

// A frame received after a write frame may have won the bus over it: the next write
// frame keeps its gap from that frame's receipt as well.
TEST_F(Transfer, FrameReceivedAfterAWriteFramePushesTheNextOneBack) {
  for (int i = 0; i < 3; ++i) Panel.Image[size_t(300 + i)] = uint8_t(0xA0 + i);
  Panel.WriteQueue = {"300*1", "301*1"};
  EXPECT_TRUE(Panel.WriteStep());
  Now += 4;
  Receive(0x00000000, {0x05, 0, 0, 0x43, 12, 0, 0, 0});
  EXPECT_EQ(Panel.WriteDueUs(), Now * 1000 + WriteGapUs);
  Now += 10;
  EXPECT_FALSE(Panel.WriteStep());
  Now += 1;
  EXPECT_TRUE(Panel.WriteStep());
  ASSERT_GE(Sink.Frames.size(), 2u);
  EXPECT_EQ(Sink.Frames[1].Id, 0x1871012Du);
}

// Lines that send nothing take no turn of their own.
TEST_F(Transfer, StageAndEndMarkerAskForTheCrcInOneStep) {
  Panel.WriteQueue = {"Stage1*Запись", "0"};
  Panel.Deadline = Now + 2000;
  EXPECT_TRUE(Panel.WriteStep());
  ASSERT_EQ(Sink.Frames.size(), 1u);
  EXPECT_EQ(Last().Id, 0x18740020u);
  EXPECT_EQ(Panel.Deadline, Now + 5000);  // the CRC reply must come in time
}

TEST_F(Transfer, WriteStepHandlesEachKindOfLine) {
  struct TCase {
    std::string Line;
    bool Processed;
    uint32_t Id;  // 0 = nothing sent
    std::vector<uint8_t> Data;
  };
  const TCase cases[] = {
      {"300*3", true, 0x1871012C, {0xA0, 0xA1, 0xA2}},
      {"28*4", true, 0x1871001C, {0, 0, 0, 0}},
      {"300*0", false, 0, {}},   // kept for the next step
      {"32766*4", true, 0, {}},  // would reach past the image
      {"300*9", true, 0, {}},    // more than a frame holds
  };
  for (const TCase& c : cases) {
    TTestPanel panel;
    TRecordingSink sink;
    panel.Adapter = &sink;
    for (int i = 0; i < 8; ++i) panel.Image[size_t(300 + i)] = uint8_t(0xA0 + i);
    // A line of length 0 is kept, so the step ends there in every case.
    panel.WriteQueue = {c.Line, "310*0"};
    EXPECT_EQ(panel.WriteStep(), c.Processed) << c.Line;
    EXPECT_EQ(panel.WriteQueue.size(), c.Processed ? 1u : 2u) << c.Line;
    EXPECT_EQ(panel.StageDone, c.Processed ? 1 : 0) << c.Line;
    if (c.Id == 0) {
      EXPECT_TRUE(sink.Frames.empty()) << c.Line;
      continue;
    }
    ASSERT_EQ(sink.Frames.size(), 1u) << c.Line;
    EXPECT_EQ(sink.Frames[0].Id, c.Id) << c.Line;
    EXPECT_EQ(Payload(sink.Frames[0]), c.Data) << c.Line;
  }
}

TEST_F(Transfer, WriteResultsThatStopTheWrite) {
  struct TCase {
    uint8_t Code;
    std::string Result;
    bool Abandons;     // the erase ends: wait window closed, no second fill, no restart
    bool DropsAccess;  // programming mode and the transfer flags are cleared
  };
  const TCase cases[] = {
      {1, "!Запись не авторизована!\rТребуется МАСТЕР-ключ.", true, true},
      {2, "!Ошибка стирания EEPROM!", true, false},
      {7, "", false, false},
  };
  for (const TCase& c : cases) {
    TTestPanel panel;
    TRecordingSink sink;
    panel.Adapter = &sink;
    panel.StartConfigWrite();
    panel.MasterAccess = panel.Reading = panel.Writing = true;
    panel.Deadline = 12345;
    const uint8_t result = c.Code;
    panel.DispatchFrame(0x18770000, &result, 1);
    EXPECT_EQ(panel.ResultText, c.Result) << int(c.Code);
    EXPECT_EQ(panel.Deadline, 0u) << int(c.Code);
    EXPECT_EQ(panel.BusyText.empty(), c.Abandons) << int(c.Code);
    EXPECT_EQ(panel.ErasePending, !c.Abandons) << int(c.Code);
    EXPECT_EQ(panel.WritePrepared, !c.Abandons) << int(c.Code);
    EXPECT_EQ(panel.MasterAccess, !c.DropsAccess) << int(c.Code);
    EXPECT_EQ(panel.Reading, !c.DropsAccess) << int(c.Code);
    EXPECT_EQ(panel.Writing, !c.DropsAccess) << int(c.Code);
    EXPECT_EQ(panel.EraseDueUs, 0u) << int(c.Code);  // no second fill follows
    EXPECT_TRUE(panel.WriteQueue.empty()) << int(c.Code);
  }
}

// A received frame moves the latest start of the frame handed over only when it can
// have won arbitration over it: ended after the hand-over and begun before the
// handed frame could start (its bus time and the receive lag before its receipt).
// Whatever the moment of the hand-over, a write frame handed over the gap after the
// one before arrives 10 ms after it, for every pair of frame lengths, on a link that
// hands frames on at once and on one that does so at the start of 1 ms frames; and
// the gap asks for no more than that needs: the difference in length counts both
// ways, and the link frame only where there is one.
TEST(WritePacing, GapLetsEveryFrameArriveTenMillisecondsAfterTheOneBefore) {
  std::vector<uint64_t> busTimes;  // the shortest and the longest frames of each length
  for (uint8_t length = 1; length <= 8; ++length) {
    for (uint8_t fill : {0x00, 0xFF}) {
      TCanFrame frame;
      frame.Id = cmdMemoryWrite + (fill ? 0x4A5Fu : 0x0020u);
      frame.Len = length;
      frame.Data.fill(fill);
      busTimes.push_back(PanelBusFrameUs(frame));
    }
  }
  for (uint64_t link : {uint64_t(0), uint64_t(1000)}) {
    const auto begins = [link](uint64_t handedUs) { return link == 0 ? handedUs : (handedUs + link - 1) / link * link; };
    for (uint64_t last : busTimes) {
      for (uint64_t next : busTimes) {
        SCOPED_TRACE(std::to_string(link) + " " + std::to_string(last) + " " + std::to_string(next));
        const uint64_t gap = WriteGapBetween(last, next, link);
        const uint64_t rounding = link == 0 ? 0 : link - 1;
        EXPECT_LE(gap, WriteStoreUs + last - next + WriteGapMarginUs + rounding);
        for (uint64_t handed = 5000; handed < 6000; handed += 37) {
          const uint64_t lastArrives = begins(handed) + last, nextArrives = begins(handed + gap) + next;
          EXPECT_GE(nextArrives - lastArrives, WriteStoreUs) << handed;
        }
      }
    }
  }
}

TEST(ArbitrationEstimate, CountsOnlyFramesThatCanHaveWonTheBus) {
  const TCanFrame state = MakeFrame(0x08100000, {1, 2, 3, 4, 5, 6, 7, 8});
  const uint64_t stateUs = PanelBusFrameUs(state), lagUs = 2000, handedUs = 100'000;
  struct TCase {
    const char* What;
    std::vector<uint64_t> ReceivedUs;
    uint64_t LatestStartUs;
  };
  const TCase cases[] = {
      {"none received", {}, handedUs},
      {"ended before the hand-over", {handedUs - 1, handedUs}, handedUs},
      {"began just before", {handedUs + stateUs + lagUs - 1}, handedUs + stateUs + lagUs - 1},
      {"began when the frame could start", {handedUs + stateUs + lagUs}, handedUs},
      {"a second one right behind the first", {handedUs + 1000, handedUs + 1000 + stateUs + lagUs - 1},
       handedUs + 1000 + stateUs + lagUs - 1},
      {"a later one after the frame went", {handedUs + 1000, handedUs + 1000 + stateUs + lagUs}, handedUs + 1000},
  };
  for (const TCase& c : cases) {
    TArbitrationEstimate estimate(lagUs);
    EXPECT_EQ(estimate.LatestStartUs(), 0u) << c.What;
    estimate.Handed(handedUs);
    for (uint64_t at : c.ReceivedUs) estimate.Received(state, at);
    EXPECT_EQ(estimate.LatestStartUs(), c.LatestStartUs) << c.What;
  }
  // A receiver kept from looking for 5 ms sees frames 5 ms later: one that seems to
  // have begun after the frame could start may have begun before it.
  const uint64_t lateUs = handedUs + stateUs + lagUs + 5000;
  for (uint64_t unseenUs : {0, 5000, 5001}) {
    TArbitrationEstimate estimate(lagUs);
    estimate.Handed(handedUs);
    estimate.Received(state, lateUs, unseenUs);
    EXPECT_EQ(estimate.LatestStartUs(), unseenUs > 5000 ? lateUs : handedUs) << unseenUs;
  }
  // Without a bound on the lag every frame received after the hand-over counts.
  TArbitrationEstimate unbounded;
  unbounded.Handed(handedUs);
  unbounded.Received(state, handedUs + 60'000);
  EXPECT_EQ(unbounded.LatestStartUs(), handedUs + 60'000);
}

}  // namespace
