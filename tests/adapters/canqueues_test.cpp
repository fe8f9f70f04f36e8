#include "adapters/canqueues.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

TEST(CANQueue, CapacityRules) {
  // A capacity of 0 gives 2048 with a pool of 1024, and one below the pool is raised to it, as 3
  // becomes 8.
  const struct {
    size_t Pool, Capacity, Expected;
  } cases[] = {{1024, 2048, 2048}, {1024, 0, 2048}, {256, 256, 256}, {8, 3, 8}, {8, 20, 20}};
  for (const auto& c : cases) EXPECT_EQ(TCANFrameQueue(c.Pool, c.Capacity).Capacity(), c.Expected) << c.Pool;

  TCANPacketQueue queue(4, 6);
  queue.SetCapacity(2);
  EXPECT_EQ(queue.Capacity(), 4u);
  queue.SetCapacity(9);
  EXPECT_EQ(queue.Capacity(), 9u);
  // A larger pool pulls the capacity up from 9 to 12, but shrinking the pool again does not lower
  // it.
  queue.SetPoolSize(12);
  EXPECT_EQ(queue.Capacity(), 12u);
  queue.SetPoolSize(2);
  EXPECT_EQ(queue.Capacity(), 12u);
}

TEST(CANQueue, FifoOrderAndFullQueueRefuses) {
  TCANPacketQueue queue(2, 3);
  for (uint8_t i = 1; i <= 3; ++i) EXPECT_TRUE(queue.PushData(i, 1, &i));
  const uint8_t extra = 9;
  // A refused push must leave the three waiting packets as they were, which the pops below
  // confirm.
  EXPECT_FALSE(queue.PushData(9, 1, &extra));
  EXPECT_EQ(queue.Count(), 3u);

  TCANPacket packet;
  for (uint32_t i = 1; i <= 3; ++i) {
    ASSERT_TRUE(queue.Pop(packet));
    EXPECT_EQ(packet.Tag, i);
    EXPECT_EQ(packet.Length, 1);
    EXPECT_EQ(packet.Data[0], i);
  }
  EXPECT_FALSE(queue.Pop(packet));
  EXPECT_EQ(queue.Count(), 0u);
}

// An item that may not go yet keeps its place, and those behind it wait with it.
TEST(CANQueue, HeldItemStaysAtTheHead) {
  TCANPacketQueue queue(4);
  const uint8_t byte = 7;
  ASSERT_TRUE(queue.PushData(1, 1, &byte, 10050));
  ASSERT_TRUE(queue.PushData(2, 1, &byte));
  TCANPacket packet;
  bool ready = false;
  const auto mayGo = [&](const TCANPacket& head) {
    EXPECT_EQ(head.Tag, 1u);
    EXPECT_EQ(head.HoldUs, 10050u);
    return ready;
  };
  EXPECT_FALSE(queue.PopIf(packet, mayGo));
  EXPECT_EQ(queue.Count(), 2u);
  ready = true;
  ASSERT_TRUE(queue.PopIf(packet, mayGo));
  EXPECT_EQ(packet.Tag, 1u);
  ASSERT_TRUE(queue.Pop(packet));
  EXPECT_EQ(packet.Tag, 2u);
  EXPECT_EQ(packet.HoldUs, 0u);
  EXPECT_FALSE(queue.PopIf(packet, mayGo));
}

TEST(CANQueue, PoolKeepsSparesUpToItsSize) {
  TCANFrameQueue queue(2, 5);
  const uint8_t data[8] = {};
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(queue.PushData(i, 8, data));
  TCanFrame frame;
  // Nodes popped while more than the pool size wait are freed, the rest kept.
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(queue.Pop(frame));
  // Pops with 5, 4 and 3 frames waiting free their nodes, those with 2 and 1 keep theirs.
  EXPECT_EQ(queue.SpareCount(), 2u);
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(queue.PushData(i, 8, data));
  EXPECT_EQ(queue.SpareCount(), 0u);
  EXPECT_FALSE(queue.PushData(5, 8, data));

  queue.Clear();
  EXPECT_EQ(queue.Count(), 0u);
  EXPECT_EQ(queue.SpareCount(), 0u);
  EXPECT_FALSE(queue.Pop(frame));
  EXPECT_TRUE(queue.PushData(1, 0, nullptr));

  ASSERT_TRUE(queue.Pop(frame));
  queue.PushData(1, 0, nullptr);
  queue.Pop(frame);
  EXPECT_EQ(queue.SpareCount(), 1u);
  queue.SetPoolSize(4);
  EXPECT_EQ(queue.SpareCount(), 0u);
}

TEST(CANQueue, OversizedInputIsBounded) {
  TCANFrameQueue frames(4);
  uint8_t data[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  ASSERT_TRUE(frames.PushData(0x18700000, 12, data));
  TCanFrame frame;
  ASSERT_TRUE(frames.Pop(frame));
  // A frame is cut to 8 bytes and still accepted, while an oversized packet is refused whole.
  EXPECT_EQ(frame.Len, 8);
  EXPECT_EQ(frame.Data[7], 8);

  TCANPacketQueue packets(4);
  std::vector<uint8_t> big(256, 0x55);
  EXPECT_FALSE(packets.PushData(0, 256, big.data()));
  EXPECT_TRUE(packets.PushData(0, 255, big.data()));
  EXPECT_FALSE(packets.PushData(0, 3, nullptr));
}

TEST(CANQueue, OneProducerOneConsumerKeepOrder) {
  TCANFrameQueue queue(16, 64);
  constexpr uint32_t Total = 20000;
  // The producer retries the same id while the queue is full, so the consumer can expect exactly
  // the next number.
  std::thread producer([&] {
    for (uint32_t id = 0; id < Total;)
      if (queue.PushData(id, 0, nullptr)) ++id;
  });
  uint32_t received = 0, outOfOrder = 0;
  TCanFrame frame;
  while (received < Total) {
    if (!queue.Pop(frame)) continue;
    // Mismatches are counted and checked after join, as a fatal assertion here would leave a
    // joinable thread behind and end the program.
    if (frame.Id != received) ++outOfOrder;
    ++received;
  }
  producer.join();
  EXPECT_EQ(outOfOrder, 0u);
  EXPECT_LE(queue.SpareCount(), 16u);
}

}  // namespace
