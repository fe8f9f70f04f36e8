#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "model/tarvikfire.h"
#include "model/tarvikguard.h"
#include "simbench.h"
#include "support/crc16.h"

namespace {

// Data and block replies carry the memory address in the low 16 bits, left zero here: 0x18700108
// is a data reply for address 0x0108.
constexpr uint32_t DataReply = 0x18700000, BlockReply = 0x18760000, CrcReply = 0x18750000,
                   WriteResult = 0x18770000;

struct TReplyShape {
  uint32_t Id;
  int Length;
};

// Reduces frames to id and length, so one comparison covers the number, order, addresses and sizes
// of the replies.
std::vector<TReplyShape> Shapes(const std::vector<TCanFrame>& frames) {
  std::vector<TReplyShape> shapes;
  for (const TCanFrame& frame : frames) shapes.push_back({frame.Id, frame.Len});
  return shapes;
}

// ASSERT_EQ on vectors of shapes compares their elements with this operator, which is found
// because it shares the namespace of TReplyShape.
bool operator==(const TReplyShape& a, const TReplyShape& b) { return a.Id == b.Id && a.Length == b.Length; }

// Masks off the address half of the id and keeps both reply kinds in one list, in arrival order.
// Filtering for one kind at a time would lose where a block falls among the data frames.
std::vector<TCanFrame> Replies(TPanelBench& bench, std::initializer_list<uint8_t> request) {
  std::vector<TCanFrame> replies;
  for (const TCanFrame& frame : bench.Exchange(0x18730000, request))
    if ((frame.Id & 0xFFFF0000) == DataReply || (frame.Id & 0xFFFF0000) == BlockReply) replies.push_back(frame);
  return replies;
}

// 64 bytes at 0x0100: eight different bytes, a run of only seven, five more, then 44 zeros.
TEST(PanelSimMemoryTest, ReadAnswersWithEightByteFramesAndABlockForARun) {
  TPanelBench bench(TPanelVariant::Guard, false);
  const uint8_t head[20] = {1, 2, 3, 4, 5, 6, 7, 8, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 9, 10, 11, 12, 13};
  bench.Panel.PokeMemory(0x0100, head, 20);
  bench.EnterProgramming();
  const std::vector<TCanFrame> replies = Replies(bench, {64, 0x00, 0x01});
  ASSERT_EQ(Shapes(replies), (std::vector<TReplyShape>{
                                 {0x18700100, 8}, {0x18700108, 8}, {0x18700110, 4}, {0x18760114, 3}}));
  for (int frame = 0; frame < 3; ++frame)
    for (int i = 0; i < replies[size_t(frame)].Len; ++i)
      EXPECT_EQ(replies[size_t(frame)].Data[size_t(i)], head[8 * frame + i]);
  EXPECT_EQ(replies[3].Data[0], 44);  // count, little-endian
  EXPECT_EQ(replies[3].Data[1], 0);
  EXPECT_EQ(replies[3].Data[2], 0);  // value
}

// A request for 64 varied bytes at 0x0100, and 6 ms later, while its reply is still
// going out frame by frame, one for 8 bytes at 0x0200.
TEST(PanelSimMemoryTest, ReadRequestWhileAnsweringIsQueuedAbandonsTheOlderOrIsIgnored) {
  struct TCase {
    TReadOverlap Overlap;
    bool AllOfTheFirst;
    bool Second;
  };
  const TCase cases[] = {{roQueue, true, true}, {roAbandon, false, true}, {roIgnore, true, false}};
  for (const TCase& test : cases) {
    SCOPED_TRACE(int(test.Overlap));
    TPanelBench bench(TPanelVariant::Guard, false);
    uint8_t varied[64];
    for (int i = 0; i < 64; ++i) varied[i] = uint8_t(i + 1);
    bench.Panel.PokeMemory(0x0100, varied, 64);
    bench.Panel.PokeMemory(0x0200, varied, 8);
    bench.Panel.ReadOverlap = test.Overlap;
    bench.EnterProgramming();
    bench.Port.SendFrame(MakeFrame(0x18730000, {64, 0x00, 0x01}));
    bench.Bus.RunFor(6'000);
    bench.Port.SendFrame(MakeFrame(0x18730000, {8, 0x00, 0x02}));
    bench.Bus.RunFor(100'000);
    const std::vector<TCanFrame> replies = Only(bench.Take(), DataReply);
    int first = 0, second = 0;
    for (const TCanFrame& reply : replies) ++((reply.Id & 0xFFFF) < 0x0200 ? first : second);
    EXPECT_EQ(first == 8, test.AllOfTheFirst);
    EXPECT_GE(first, 1);
    EXPECT_EQ(second, test.Second ? 1 : 0);
    // The older reply, whole or cut short, comes before the newer one.
    ASSERT_FALSE(replies.empty());
    EXPECT_EQ(replies.front().Id, 0x18700100u);
    if (test.Second) EXPECT_EQ(replies.back().Id, 0x18700200u);
  }
}

TEST(PanelSimMemoryTest, ReadStopsAtTheEndOfMemory) {
  struct TCase {
    std::initializer_list<uint8_t> Request;
    std::vector<TReplyShape> Expected;
  };
  const TCase cases[] = {
      // count 0 asks for 256 bytes, but the erased event area ends at 0x7FFF
      {{0, 0xF8, 0x7F}, {{0x18767FF8, 3}}},
      {{16, 0x00, 0x80}, {}},
      {{16, 0xFF, 0xFF}, {}},
      {{2, 0x1A, 0x00}, {{0x1870001A, 2}}},  // the system UID, as the program reads it
  };
  for (const TCase& test : cases) {
    TPanelBench bench(TPanelVariant::Guard);
    EXPECT_EQ(Shapes(Replies(bench, test.Request)), test.Expected);
  }
  TPanelBench bench(TPanelVariant::Guard);
  const std::vector<TCanFrame> end = Replies(bench, {0, 0xF8, 0x7F});
  ASSERT_EQ(end.size(), 1u);
  EXPECT_EQ(end[0].Data[0], 8);
  EXPECT_EQ(end[0].Data[2], 0xFF);
  const std::vector<TCanFrame> uid = Replies(bench, {2, 0x1A, 0x00});
  EXPECT_EQ(uid[0].Data[0] | uid[0].Data[1] << 8, bench.Panel.SystemUid());
}

TEST(PanelSimMemoryTest, CrcReplyMatchesTheMemoryUnlessCorrupted) {
  TPanelBench bench(TPanelVariant::Guard);
  bench.EnterProgramming();
  const uint16_t expected = Crc16(bench.Panel.Memory().data() + 0x20, 20448);
  auto ask = [&] {
    const std::vector<TCanFrame> replies = Only(bench.Exchange(0x18740020, {0xE0, 0x4F}), CrcReply);
    EXPECT_EQ(replies.size(), 1u);
    return replies.empty() ? -1 : replies[0].Data[2] | replies[0].Data[3] << 8;
  };
  EXPECT_EQ(ask(), expected);
  bench.Panel.CorruptNextCrcReply();
  EXPECT_NE(ask(), expected);
  EXPECT_EQ(ask(), expected);
  // A range running past the memory is cut at its end.
  const std::vector<TCanFrame> tail = Only(bench.Exchange(0x18747FF0, {0x00, 0x01}), CrcReply);
  ASSERT_EQ(tail.size(), 1u);
  EXPECT_EQ(tail[0].Data[2] | tail[0].Data[3] << 8, Crc16(bench.Panel.Memory().data() + 0x7FF0, 16));
}

// Returns the result code of a fill: 0 done, 1 not in programming mode, 2 erase fault. -1 means
// there was not exactly one result, as when the panel drops the request.
int FillResult(TPanelBench& bench, uint32_t id, std::initializer_list<uint8_t> payload) {
  const std::vector<TCanFrame> results = Only(bench.Exchange(id, payload), WriteResult);
  return results.size() == 1 ? results[0].Data[0] : -1;
}

TEST(PanelSimMemoryTest, FillNeedsProgrammingModeAndReportsEraseFaults) {
  TPanelBench bench(TPanelVariant::Guard);
  const TImage before = bench.Panel.Memory();
  EXPECT_EQ(FillResult(bench, 0x18720020, {0xF0, 0x27, 0x00}), 1);
  EXPECT_EQ(bench.Panel.Memory(), before);

  bench.EnterProgramming();
  bench.Panel.InjectEraseFaults(1);
  const TImage programming = bench.Panel.Memory();
  EXPECT_EQ(FillResult(bench, 0x18720020, {0xF0, 0x27, 0x00}), 2);
  EXPECT_EQ(bench.Panel.Memory(), programming);

  EXPECT_EQ(FillResult(bench, 0x18720020, {0xF0, 0x27, 0x00}), 0);
  const TImage& memory = bench.Panel.Memory();
  EXPECT_TRUE(std::all_of(memory.begin() + 0x20, memory.begin() + 0x2810, [](uint8_t b) { return b == 0; }));
  EXPECT_NE(memory[0x28F0 + 6], 0);  // the МАСТЕР key lies in the second half
  // A fill sooner than 100 ms after the last result is dropped unanswered and counted.
  bench.Bus.RunFor(90'000);
  EXPECT_EQ(FillResult(bench, 0x18727FF0, {0x00, 0x01, 0x5A}), -1);
  EXPECT_EQ(bench.Panel.EarlyFills(), 1u);
  EXPECT_EQ(memory[0x7FFF], before[0x7FFF]);
  // A fill that runs past the memory stops at its end.
  bench.Bus.RunFor(10'000);
  EXPECT_EQ(FillResult(bench, 0x18727FF0, {0x00, 0x01, 0x5A}), 0);
  EXPECT_EQ(memory[0x7FFF], 0x5A);
  EXPECT_EQ(memory[0x7FEF], before[0x7FEF]);
  EXPECT_EQ(bench.Panel.EarlyFills(), 1u);
}

TEST(PanelSimMemoryTest, WritesApplyOnlyInProgrammingModeAndStayInMemory) {
  TPanelBench bench(TPanelVariant::Guard);
  const TImage before = bench.Panel.Memory();
  bench.Exchange(0x18710100, {0x11, 0x22});
  EXPECT_EQ(bench.Panel.Memory(), before);

  bench.EnterProgramming();
  bench.Panel.ReceiveBuffer = 0;
  bench.Exchange(0x18710100, {0x11, 0x22});
  // The panel stores one write frame per 10 ms from its arrival: without a receive
  // buffer, one arriving sooner is lost and counted.
  bench.Bus.RunFor(5'000);
  bench.Exchange(0x18710200, {0x33});
  EXPECT_EQ(bench.Panel.EarlyWrites(), 1u);
  EXPECT_EQ(bench.Panel.Memory()[0x200], before[0x200]);
  bench.Bus.RunFor(10'000);
  bench.Exchange(0x18717FFC, {1, 2, 3, 4, 5, 6, 7, 8});
  const TImage edge = bench.Panel.Memory();
  bench.Bus.RunFor(10'000);
  bench.Exchange(0x18719000, {1, 2, 3, 4, 5, 6, 7, 8});
  EXPECT_EQ(bench.Panel.EarlyWrites(), 1u);
  const TImage& memory = bench.Panel.Memory();
  EXPECT_EQ(memory[0x100], 0x11);
  EXPECT_EQ(memory[0x101], 0x22);
  EXPECT_EQ(memory[0x102], before[0x102]);
  EXPECT_EQ(memory[0x7FFC], 1);
  EXPECT_EQ(memory[0x7FFF], 4);
  EXPECT_EQ(memory, edge);
}

// Write frames queued together go on the bus back to back, one arriving every 2.6 ms
// or so: the receiver stores the first and keeps as many as its buffer holds.
TEST(PanelSimMemoryTest, ReceiverKeepsWhatItsBufferHoldsOfFramesArrivingWhileItStores) {
  struct TCase {
    size_t Buffer;
    uint64_t Lost;
  };
  const TCase cases[] = {{0, 3}, {1, 2}, {2, 1}, {3, 0}};
  for (const TCase& test : cases) {
    SCOPED_TRACE(test.Buffer);
    TPanelBench bench(TPanelVariant::Guard, false);
    bench.EnterProgramming();
    bench.Panel.ReceiveBuffer = test.Buffer;
    for (uint8_t i = 0; i < 4; ++i) bench.Port.SendFrame(MakeFrame(0x18710100 + 8u * i, {1, 2, 3, 4, 5, 6, 7, uint8_t(i + 1)}));
    bench.Bus.RunUntilIdle();
    EXPECT_EQ(bench.Panel.EarlyWrites(), test.Lost);
    int stored = 0;
    for (int i = 0; i < 4; ++i) stored += bench.Panel.Memory()[size_t(0x0107 + 8 * i)] == i + 1;
    EXPECT_EQ(uint64_t(stored), 4 - test.Lost);
    // Once the receiver has stored what it took, the next frame finds it free.
    bench.Bus.RunFor(10'000 * (test.Buffer + 1));
    bench.Exchange(0x18710200, {0x33});
    EXPECT_EQ(bench.Panel.EarlyWrites(), test.Lost);
    EXPECT_EQ(bench.Panel.Memory()[0x200], 0x33);
  }
}

// A frame sent 10 ms after the one before, which had to wait for a frame of higher
// priority, arrives less than 10 ms after it: the panel judges by arrival.
TEST(PanelSimMemoryTest, WriteFrameHeldUpByArbitrationMakesTheNextOneArriveTooEarly) {
  TPanelBench bench(TPanelVariant::Guard, false);
  TRecorder other;
  bench.Bus.Attach(other);
  bench.EnterProgramming();
  bench.Panel.ReceiveBuffer = 0;
  other.Send(MakeFrame(0x00000100, {1, 2, 3, 4, 5, 6, 7, 8}));
  bench.Port.SendFrame(MakeFrame(0x18710100, {0x11}));
  bench.Bus.RunFor(10'050);
  bench.Port.SendFrame(MakeFrame(0x18710101, {0x22}));
  bench.Bus.RunUntilIdle();
  EXPECT_EQ(bench.Panel.EarlyWrites(), 1u);
  EXPECT_EQ(bench.Panel.Memory()[0x100], 0x11);
  EXPECT_EQ(bench.Panel.Memory()[0x101], 0);
}

// Outside programming mode the panel answers reads of its header (the system UID, the
// event counter) and of its event log, which the program reads without a key, but
// neither reads of the configuration area nor the CRC request.
TEST(PanelSimMemoryTest, ConfigurationAreaAndCrcNeedProgrammingMode) {
  struct TCase {
    std::initializer_list<uint8_t> Request;
    bool Answered;
  };
  const TCase cases[] = {
      {{2, 0x1A, 0x00}, true},  {{4, 0x1C, 0x00}, true},  {{8, 0x00, 0x50}, true},
      {{64, 0x00, 0x01}, false}, {{8, 0x1C, 0x00}, false}, {{8, 0xFC, 0x4F}, false},
  };
  for (const TCase& test : cases) {
    TPanelBench bench(TPanelVariant::Guard);
    EXPECT_EQ(!Replies(bench, test.Request).empty(), test.Answered) << int(*(test.Request.begin() + 1));
    bench.EnterProgramming();
    EXPECT_FALSE(Replies(bench, test.Request).empty());
  }
  TPanelBench bench(TPanelVariant::Guard);
  EXPECT_TRUE(Only(bench.Exchange(0x18740020, {0xE0, 0x4F}), CrcReply).empty());
  bench.EnterProgramming();
  EXPECT_EQ(Only(bench.Exchange(0x18740020, {0xE0, 0x4F}), CrcReply).size(), 1u);
}

// The ideal profile answers at once; the real one after the panel's reply delay, and
// the CRC once the last write frame is stored and the bytes are summed.
TEST(PanelSimMemoryTest, ProfileSetsHowLateThePanelAnswers) {
  for (const TSimHardwareProfile& profile : {IdealHardware(), RealHardware()}) {
    SCOPED_TRACE(profile.Name);
    TPanelBench bench(TPanelVariant::Guard);
    TRecorder node;
    bench.Bus.Attach(node);
    bench.EnterProgramming();
    bench.Panel.UseProfile(profile);
    const TCanFrame request = MakeFrame(0x18730000, {2, 0x1A, 0x00});
    const uint64_t start0 = bench.Bus.NowUs();
    node.Send(request);
    bench.Bus.RunFor(100'000);
    const auto arrived = [&](uint32_t command) {
      return std::find_if(node.Got.begin(), node.Got.end(), [&](const TRecorder::TArrival& arrival) {
        return (arrival.Frame.Id & 0xFFFF0000) == command;
      });
    };
    const auto data = arrived(DataReply);
    ASSERT_NE(data, node.Got.end());
    const uint64_t requestEnd = start0 + bench.Bus.FrameTimeUs(request);
    EXPECT_EQ(data->AtUs - bench.Bus.FrameTimeUs(data->Frame), requestEnd + profile.PanelReplyDelayUs);

    node.Got.clear();
    const uint64_t start = bench.Bus.NowUs();
    node.Send(MakeFrame(0x18710100, {1}));
    node.Send(MakeFrame(0x18740020, {0xE0, 0x4F}));
    bench.Bus.RunFor(100'000);
    const auto crc = arrived(CrcReply);
    ASSERT_NE(crc, node.Got.end());
    const uint64_t stored = start + bench.Bus.FrameTimeUs(MakeFrame(0x18710100, {1})) + 10'000;
    EXPECT_EQ(crc->AtUs - bench.Bus.FrameTimeUs(crc->Frame),
              stored + profile.PanelReplyDelayUs + 20448 * profile.PanelCrcNsPerByte / 1000);
  }
}

TEST(PanelSimMemoryTest, LoadsConfigurationOfItsVariantAndKeepsHeaderAndLog) {
  TPanelSim panel(TPanelVariant::Guard);
  panel.SetSystemUid(0x1234);
  panel.FillEventLog(slfLinear, 5, 1);
  const TImage before = panel.Memory();
  TTarvikGuard guard;
  guard.NewConfiguration();
  guard.Wires.Find(3, true)->WireType = 2;
  ASSERT_TRUE(panel.LoadConfiguration(guard));
  const TImage& memory = panel.Memory();
  EXPECT_TRUE(std::equal(memory.begin() + 0x20, memory.begin() + 0x5000, guard.Image.begin() + 0x20));
  EXPECT_EQ(memory[0x100 + 4 * 3], 2);
  EXPECT_EQ(memory[0x28F0 + 6], 0x05);  // МАСТЕР "0593"
  EXPECT_TRUE(std::equal(memory.begin(), memory.begin() + 0x20, before.begin()));
  EXPECT_TRUE(std::equal(memory.begin() + 0x5000, memory.end(), before.begin() + 0x5000));

  TTarvikFire fire;
  fire.NewConfiguration();
  EXPECT_FALSE(panel.LoadConfiguration(fire));
  EXPECT_EQ(panel.Memory(), memory);
}

TEST(PanelSimMemoryTest, LoadsDumpsOfAtMost32KiB) {
  TPanelSim panel(TPanelVariant::Fire);
  std::vector<uint8_t> dump(100, 0x42);
  ASSERT_TRUE(panel.LoadMemory(dump.data(), dump.size()));
  EXPECT_EQ(panel.Memory()[99], 0x42);
  EXPECT_EQ(panel.Memory()[100], 0);
  std::vector<uint8_t> large(32769, 0x17);
  EXPECT_FALSE(panel.LoadMemory(large.data(), large.size()));
  EXPECT_EQ(panel.Memory()[0], 0x42);

  const std::string path = testing::TempDir() + "panelsim_dump.bin";
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(large.data()), 32768);
  std::string error;
  ASSERT_TRUE(panel.LoadMemoryFile(path, error)) << error;
  EXPECT_EQ(panel.Memory()[0x7FFF], 0x17);
  EXPECT_FALSE(panel.LoadMemoryFile(path + ".missing", error));
  EXPECT_FALSE(error.empty());
  std::remove(path.c_str());
}

}  // namespace
