/*
 * Tests a simulated bus adapter between a host byte stream and a virtual CAN bus. Host commands
 * and frames are wrapped into packets and written to the adapter; what it returns is read as raw
 * bytes or parsed back into packets with the host's own codec. A second node on the bus shows what
 * crossed over and sends frames the other way. On a virtual clock the bus has to be run before
 * results are looked at, while on a real-time bus pumping the adapter moves it.
 */
#include "sim/simadapter.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "simbench.h"
#include "support/fenrapacket.h"

namespace {

using TBytes = std::vector<uint8_t>;

// An adapter and one more node on a 50 kbit/s virtual bus.
class SimAdapterTest : public ::testing::Test {
protected:
  SimAdapterTest() { Bus.Attach(Node); }

  // AppendPacket adds the 0x10 0x02 start, the checksum and the 0x10 0x03 end, and doubles a 0x10
  // inside.
  void Send(std::initializer_list<uint8_t> payload) {
    TBytes framed;
    AppendPacket(framed, std::data(payload), payload.size());
    Adapter.HostWrite(framed.data(), framed.size());
  }
  // Pumps first so that frames waiting at the adapter count as available, then trims the buffer to
  // what was really read. Reading empties the adapter's output, so a second call returns just what
  // is new.
  TBytes HostBytes() {
    Adapter.Pump();
    TBytes bytes(Adapter.HostAvailable());
    bytes.resize(Adapter.HostRead(bytes.data(), bytes.size()));
    return bytes;
  }
  // The packets the adapter has for the host, parsed by the host's codec.
  std::vector<TFenraPacket> HostPackets() {
    const TBytes bytes = HostBytes();
    std::vector<TFenraPacket> packets;
    size_t at = 0;
    TFenraHeld held;
    for (;;) {
      size_t consumed = 0;
      const TFenraTake take = TakePacket(bytes.data() + at, bytes.size() - at, consumed, held);
      // Advances even when no packet was found, since skipped bytes count as consumed. The loop
      // ends at the first result that is not a packet.
      at += consumed;
      if (take != ftPacket) break;
      packets.push_back(ParsePacket(held));
    }
    return packets;
  }
  TFenraStatus Ping() {
    Send({0x80, 'V'});
    const auto packets = HostPackets();
    TFenraStatus status;
    EXPECT_EQ(packets.size(), 1u);
    // Keeps a missing answer from crashing the test; the status then stays at its defaults. An
    // unread packet from an earlier command would also fail the count above.
    if (!packets.empty()) {
      EXPECT_TRUE(ReadStatusReply(packets.back().Reply, status));
    }
    return status;
  }

  // Declared before the adapter, which is constructed with this bus and must be destroyed before
  // it.
  TSimBus Bus{50000};
  TSimAdapter Adapter{Bus};
  TRecorder Node;
};

TEST_F(SimAdapterTest, PingIsAnsweredWithVersionSpeedStateAndError) {
  Send({0x80, 'V'});
  // The byte before 0x10 0x03 is the checksum, the XOR of the payload: 0x80, 'V', '2', '0', '5',
  // 2, 2 and 0 give 0xE1. After the version come speed, state and error.
  EXPECT_EQ(HostBytes(), (TBytes{0x10, 0x02, 0x80, 'V', '2', '0', '5', 0x02, 0x02, 0x00, 0xE1, 0x10, 0x03}));

  // Two characters are filled up to a three-digit version, read back as V310. The error value 0x10
  // equals the packet's escape byte, so this reply must also survive doubling.
  Adapter.SetFirmwareVersion("31");
  Adapter.SetErrorByte(0x10);
  const TFenraStatus status = Ping();
  EXPECT_EQ(status.Version, "V310");
  EXPECT_EQ(status.Error, 0x10);
}

TEST_F(SimAdapterTest, SpeedIsAppliedAndOnlyTheBusRateCarriesFrames) {
  Send({0x80, 'S', 5});
  const auto ack = HostPackets();
  ASSERT_EQ(ack.size(), 1u);
  EXPECT_EQ(ack[0].Reply, "A");
  TFenraStatus status = Ping();
  EXPECT_EQ(status.Speed, 5);
  EXPECT_EQ(DecodeStateByte(status.State).ChannelFault, 3);  // both channels silent

  // A frame payload is 0x20, the id in four bytes low byte first, the length and the data; this is
  // id 1 without data.
  Send({0x20, 0x01, 0x00, 0x00, 0x00, 0x00});
  Bus.RunUntilIdle();
  EXPECT_TRUE(Node.Got.empty());

  Send({0x80, 'S', FenraPanelSpeed});
  // Takes the acknowledgement out of the way, because Ping expects a single packet.
  HostPackets();
  EXPECT_EQ(DecodeStateByte(Ping().State).ChannelFault, 0);
}

// Can1 and Can2 say which channels are wired. Reported is the expected state without bits 6 and 7.
struct TChannelCase {
  int Mode;
  bool Can1, Can2;
  uint8_t Reported;
};

TEST(SimAdapterChannelTest, ChannelModeSetsTheStateByteAndTheActiveChannel) {
  const TChannelCase cases[] = {
      {0, true, true, 0x02},    // automatic, stays on CAN1
      {1, true, true, 0x00},    // fixed CAN1
      {2, true, true, 0x09},    // fixed CAN2: active channel 2
      {3, true, true, 0x06},    // automatic, long period
      {0, false, true, 0x1A},   // automatic leaves the silent CAN1
      {1, false, true, 0x10},   // fixed on the silent CAN1
  };
  for (const TChannelCase& c : cases) {
    TSimBus bus;
    TSimAdapter adapter(bus);
    adapter.SetWiring(c.Can1, c.Can2);
    // The host sends the last state it saw, changed for the mode; bits 6-7 travel along.
    const uint8_t state = ChannelStateByte(c.Mode, 0xC0);
    TBytes framed;
    const uint8_t payload[] = {0x80, 'C', state};
    AppendPacket(framed, payload, sizeof payload);
    adapter.HostWrite(framed.data(), framed.size());
    // The two top bits come back unchanged: mode 2 with both channels wired gives 0xC0 | 0x09 =
    // 0xC9.
    EXPECT_EQ(adapter.StateByte(), 0xC0 | c.Reported) << "mode " << c.Mode;
    EXPECT_EQ(ChannelModeOfState(adapter.StateByte()), c.Mode);
  }
}

TEST_F(SimAdapterTest, FramesCrossBetweenHostAndBus) {
  Send({0x20, 0x02, 0x01, 0x4A, 0x0C, 0x01, 0x10});
  Bus.RunUntilIdle();
  ASSERT_EQ(Node.Got.size(), 1u);
  EXPECT_EQ(Node.Got[0].Frame.Id, 0x0C4A0102u);
  EXPECT_EQ(Node.Got[0].Frame.Len, 1);
  EXPECT_EQ(Node.Got[0].Frame.Data[0], 0x10);

  // An empty frame and a one-byte frame with the same id differ in length and checksum: 0x65
  // without data, then 0x65 ^ 0x01 ^ 0x10 = 0x74. The data byte 0x10 is sent twice but enters the
  // checksum once.
  Node.Send(MakeFrame(0x0C4A0102, {}));
  Node.Send(MakeFrame(0x0C4A0102, {0x10}));
  Bus.RunUntilIdle();
  EXPECT_EQ(HostBytes(), (TBytes{0x10, 0x02, 0x20, 0x02, 0x01, 0x4A, 0x0C, 0x00, 0x65, 0x10, 0x03,  //
                                 0x10, 0x02, 0x20, 0x02, 0x01, 0x4A, 0x0C, 0x01, 0x10, 0x10, 0x74, 0x10, 0x03}));
  EXPECT_EQ(Adapter.Stats().FramesToHost, 2u);
}

TEST_F(SimAdapterTest, BrokenHostPacketsAreDroppedAndNoiseSkipped) {
  TBytes bytes = {0x55, 0x10, 0x10, 0x03};  // noise, a literal DLE, an ETX of no packet
  const uint8_t frame[] = {0x20, 0x07, 0x00, 0x00, 0x00, 0x01, 0xAA};
  AppendPacket(bytes, frame, sizeof frame);
  // The packet ends with checksum, 0x10, 0x03, so the third byte from the end is the checksum. It
  // is 0x8C here and not doubled, which keeps this position right.
  bytes[bytes.size() - 3] ^= 0xFF;  // wrong checksum
  const uint8_t shortFrame[] = {0x20, 0x07, 0x00, 0x00, 0x00, 0x02, 0xAA};  // length says 2, one byte
  AppendPacket(bytes, shortFrame, sizeof shortFrame);
  const uint8_t good[] = {0x20, 0x08, 0x00, 0x00, 0x00, 0x01, 0xBB};
  AppendPacket(bytes, good, sizeof good);
  // Split in the middle of the last packet: it is taken when the rest arrives.
  Adapter.HostWrite(bytes.data(), bytes.size() - 4);
  Adapter.HostWrite(bytes.data() + bytes.size() - 4, 4);
  Bus.RunUntilIdle();
  ASSERT_EQ(Node.Got.size(), 1u);
  EXPECT_EQ(Node.Got[0].Frame.Id, 8u);
  // The wrong checksum and the wrong length are counted; the noise before them is not.
  EXPECT_EQ(Adapter.Stats().BadPackets, 2u);
}

TEST_F(SimAdapterTest, CorruptedChecksumsOnTheNextFramesOnly) {
  // The count runs down with each frame sent to the host, so the third arrives intact. The damaged
  // ones are still delivered as frames, and it is left to the host to check them.
  Adapter.CorruptNextFrames(2);
  Node.Send(MakeFrame(0x0C4A0102, {0x74}));  // its checksum is 0x10, sent stuffed
  Node.Send(MakeFrame(0x0C4A0102, {0x01}));
  Node.Send(MakeFrame(0x0C4A0102, {0x02}));
  Bus.RunUntilIdle();
  const auto packets = HostPackets();
  ASSERT_EQ(packets.size(), 3u);
  EXPECT_EQ(packets[0].Checksum, 0x10);
  EXPECT_FALSE(packets[0].ChecksumOk());
  EXPECT_FALSE(packets[1].ChecksumOk());
  EXPECT_TRUE(packets[2].ChecksumOk());
  for (const auto& packet : packets) EXPECT_EQ(packet.Kind, fpkFrame);
  EXPECT_EQ(packets[0].Data[0], 0x74);
}

TEST_F(SimAdapterTest, ResetDropsWhatTheHostHasNotRead) {
  Node.Send(MakeFrame(1, {1}));
  Bus.RunUntilIdle();
  // Moves the frame into the host's queue first, so that the reset has something to drop. The
  // command itself gets no reply, hence the empty read.
  Adapter.Pump();
  Send({0x80, 'R'});
  EXPECT_TRUE(HostBytes().empty());
  EXPECT_EQ(Adapter.Stats().Resets, 1u);

  Node.Send(MakeFrame(1, {1}));
  Bus.RunUntilIdle();
  Adapter.Pump();
  // Resetting from the host side must clear the queue just as the command does.
  Adapter.HostReset();
  EXPECT_TRUE(HostBytes().empty());
}

// On a real-time bus Pump moves the bus itself.
TEST(SimAdapterRealTimeTest, PumpRunsTheBus) {
  TSimBus bus(50000, bcReal);
  TSimAdapter adapter(bus);
  TRecorder node;
  bus.Attach(node);
  const uint8_t payload[] = {0x20, 0x05, 0x00, 0x00, 0x00, 0x01, 0x33};
  TBytes framed;
  AppendPacket(framed, payload, sizeof payload);
  adapter.HostWrite(framed.data(), framed.size());
  // A deadline instead of a fixed wait: the loop ends as soon as the frame arrives, and after 10 s
  // the size check below fails the test.
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (node.Got.empty() && std::chrono::steady_clock::now() < giveUp) {
    adapter.Pump();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_EQ(node.Got.size(), 1u);
  EXPECT_EQ(node.Got[0].Frame.Id, 5u);
}

}  // namespace
