#include "sim/canbus.h"

#include <gtest/gtest.h>

#include "simbench.h"

namespace {

std::vector<uint32_t> Ids(const TRecorder& node) {
  std::vector<uint32_t> ids;
  for (const auto& arrival : node.Got) ids.push_back(arrival.Frame.Id);
  return ids;
}

// Identifier 0, no data: SOF and the 11 base identifier bits are 12 zeros (stuff bits
// after the 5th and the 10th), SRR and IDE are 1 1, then 18 + 1 + 2 + 4 = 25 zeros
// (stuff bits after every 5th, the last one just before the CRC); the CRC-15 0x4610
// (100 0110 0001 0000) adds no run of five. 54 bits + 7 stuff bits + 13 = 74 bits.
TEST(CanBusTest, FrameBitsCountStuffingOnTheRealBitStream) {
  const TCanFrame zeros = MakeFrame(0, {});
  EXPECT_EQ(CanStuffBits(zeros), 7);
  EXPECT_EQ(CanFrameBits(zeros), 74);
  // Alternating data and an identifier whose bits never repeat five times, CRC included:
  // 54 + 64 bits with no stuffing, plus the 13 unstuffed bits.
  const TCanFrame plain = MakeFrame(0x1236EB09, {0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55});
  EXPECT_EQ(CanStuffBits(plain), 0);
  EXPECT_EQ(CanFrameBits(plain), 131);
  TCanFrame tooLong = plain;
  tooLong.Len = 15;
  EXPECT_EQ(CanFrameBits(tooLong), 131);
}

TEST(CanBusTest, FrameArrivesAfterItsBitTimeAtTheBitRate) {
  TSimBus bus;  // 50 kbit/s: 20 us per bit
  TRecorder sender, receiver;
  bus.Attach(sender);
  bus.Attach(receiver);
  sender.Send(MakeFrame(0, {}));
  bus.RunFor(74 * 20 - 1);
  EXPECT_TRUE(receiver.Got.empty());
  bus.RunFor(1);
  ASSERT_EQ(receiver.Got.size(), 1u);
  EXPECT_EQ(receiver.Got[0].AtUs, 1480u);

  sender.Send(MakeFrame(0x1236EB09, {0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55}));
  EXPECT_TRUE(bus.RunUntilIdle());
  EXPECT_EQ(bus.NowUs(), 1480u + 2620u);
  const TBusStats stats = bus.Stats();
  EXPECT_EQ(stats.Frames, 2u);
  EXPECT_EQ(stats.Bits, 74u + 131u);
  EXPECT_EQ(stats.StuffBits, 7u);
  EXPECT_EQ(stats.BusyUs, 4100u);
  EXPECT_EQ(TSimBus(125000).FrameTimeUs(MakeFrame(0, {})), 74u * 8);
}

TEST(CanBusTest, LowestIdentifierWinsAndEachNodeKeepsItsOrder) {
  TSimBus bus;
  TRecorder a, b, c, listener;
  for (TRecorder* node : {&a, &b, &c, &listener}) bus.Attach(*node);
  a.Send(MakeFrame(0x18700000, {1}));
  a.Send(MakeFrame(0x00010000, {}));  // waits behind a's first frame
  b.Send(MakeFrame(0x00000000, {2}));
  c.Send(MakeFrame(0x08400000, {3}));
  bus.RunUntilIdle();
  EXPECT_EQ(Ids(listener), (std::vector<uint32_t>{0x00000000, 0x08400000, 0x18700000, 0x00010000}));
  EXPECT_EQ(Ids(a), (std::vector<uint32_t>{0x00000000, 0x08400000}));  // not its own frames
  EXPECT_EQ(Ids(b), (std::vector<uint32_t>{0x08400000, 0x18700000, 0x00010000}));
  // Back to back: each frame ends where the next one starts.
  EXPECT_EQ(listener.Got[1].AtUs - listener.Got[0].AtUs, bus.FrameTimeUs(listener.Got[1].Frame));
}

std::vector<uint32_t> CarryWithDrops(double share, uint64_t seed, TBusStats& stats) {
  TSimBus bus;
  TRecorder sender, receiver;
  bus.Attach(sender);
  bus.Attach(receiver);
  bus.SetDropShare(share, seed);
  for (uint32_t i = 0; i < 400; ++i) sender.Send(MakeFrame(0x18700000 + i, {uint8_t(i)}));
  bus.RunUntilIdle();
  stats = bus.Stats();
  return Ids(receiver);
}

TEST(CanBusTest, DroppedShareIsRepeatableFromTheSeed) {
  TBusStats first, again, other;
  const std::vector<uint32_t> run = CarryWithDrops(0.25, 7, first);
  EXPECT_EQ(CarryWithDrops(0.25, 7, again), run);
  EXPECT_NE(CarryWithDrops(0.25, 8, other), run);
  EXPECT_EQ(first.Frames, 400u);  // dropped frames still took their bus time
  EXPECT_EQ(run.size() + first.Dropped, 400u);
  EXPECT_GT(first.Dropped, 60u);
  EXPECT_LT(first.Dropped, 140u);
  TBusStats none;
  EXPECT_EQ(CarryWithDrops(0, 7, none).size(), 400u);
}

TEST(CanBusTest, SilencedNodeSendsNothingUntilReleased) {
  TSimBus bus;
  TRecorder talker, listener;
  bus.Attach(talker);
  bus.Attach(listener);
  talker.Send(MakeFrame(0x100, {}));  // waiting when the node is silenced
  bus.SetSilenced(talker, true);
  talker.Send(MakeFrame(0x101, {}));
  bus.RunUntilIdle();
  EXPECT_TRUE(listener.Got.empty());
  EXPECT_EQ(bus.Stats().Silenced, 2u);
  EXPECT_EQ(bus.Stats().Frames, 0u);
  bus.SetSilenced(talker, false);
  talker.Send(MakeFrame(0x102, {}));
  bus.RunUntilIdle();
  EXPECT_EQ(Ids(listener), std::vector<uint32_t>{0x102});
}

TEST(CanBusTest, SendHookChangesOrDropsFramesOfItsNodeOnly) {
  TSimBus bus;
  TRecorder hooked, plain, listener;
  for (TRecorder* node : {&hooked, &plain, &listener}) bus.Attach(*node);
  bus.SetSendHook(hooked, [](TCanFrame& frame) {
    frame.Data[0] ^= 0xFF;
    return frame.Id != 0x200;
  });
  hooked.Send(MakeFrame(0x100, {0x0F}));
  hooked.Send(MakeFrame(0x200, {0x00}));
  plain.Send(MakeFrame(0x300, {0x0F}));
  bus.RunUntilIdle();
  ASSERT_EQ(Ids(listener), (std::vector<uint32_t>{0x100, 0x300}));
  EXPECT_EQ(listener.Got[0].Frame.Data[0], 0xF0);
  EXPECT_EQ(listener.Got[1].Frame.Data[0], 0x0F);
}

// A node that sends a frame every 10 ms from its first call.
class TTicker : public TSimNode {
public:
  void ReceiveFrame(const TCanFrame&) override {}
  uint64_t Advance(uint64_t nowUs) override {
    if (nowUs >= Next) {
      Send(MakeFrame(0x500, {}));
      Next = nowUs + 10'000;
    }
    return Next;
  }
  uint64_t Next = 0;
};

TEST(CanBusTest, NodesAreCalledAsVirtualTimeAdvances) {
  TSimBus bus;
  TTicker ticker;
  TRecorder listener;
  bus.Attach(ticker);
  bus.Attach(listener);
  EXPECT_TRUE(bus.RunUntilIdle());  // the first frame, then the bus is idle
  EXPECT_EQ(listener.Got.size(), 1u);
  bus.RunFor(35'000 - bus.NowUs());
  ASSERT_EQ(listener.Got.size(), 4u);
  const uint64_t frameUs = bus.FrameTimeUs(MakeFrame(0x500, {}));
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ(listener.Got[i].AtUs, 10'000 * i + frameUs);
  EXPECT_FALSE(TSimBus(50000, bcReal).RunFor(1000));
}

}  // namespace
