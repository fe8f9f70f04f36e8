#include "support/fenrapacket.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

using TBytes = std::vector<uint8_t>;

TBytes Framed(const TFenraPayload& payload) {
  TBytes out;
  AppendPacket(out, payload.data(), payload.size());
  return out;
}

TBytes Framed(const TBytes& payload) {
  TBytes out;
  AppendPacket(out, payload.data(), payload.size());
  return out;
}

TBytes Concat(std::initializer_list<TBytes> parts) {
  TBytes all;
  for (const TBytes& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// What one extraction pass over a receive buffer yields.
struct TExtracted {
  std::vector<TFenraPacket> Packets;
  int Overlong = 0;
  TBytes Left;  // the bytes kept for the next pass
};

TExtracted Extract(const TBytes& bytes) {
  TExtracted result;
  const size_t consumed = ExtractPackets(bytes.data(), bytes.size(), [&](TFenraTake take, const TFenraHeld& held) {
    if (take == ftOverlong) ++result.Overlong;
    if (take == ftPacket) result.Packets.push_back(ParsePacket(held));
  });
  EXPECT_LE(consumed, bytes.size());
  result.Left.assign(bytes.begin() + std::min(consumed, bytes.size()), bytes.end());
  return result;
}

TFenraPacket ParseOne(const TBytes& packet) {
  const TExtracted x = Extract(packet);
  EXPECT_EQ(x.Packets.size(), 1u);
  return x.Packets.empty() ? TFenraPacket{} : x.Packets[0];
}

const uint8_t Data10[] = {0x10};

TEST(FenraFraming, WireBytes) {
  const struct {
    const char* Name;
    TFenraPayload Payload;
    TBytes Wire;
  } cases[] = {
      {"frame, no data", FramePayload(0x0C4A0102, nullptr, 0),
       {0x10, 0x02, 0x20, 0x02, 0x01, 0x4A, 0x0C, 0x00, 0x65, 0x10, 0x03}},
      {"frame, data 0x10", FramePayload(0x0C4A0102, Data10, 1),
       {0x10, 0x02, 0x20, 0x02, 0x01, 0x4A, 0x0C, 0x01, 0x10, 0x10, 0x74, 0x10, 0x03}},
      {"identifier low byte 0x10", FramePayload(0x00000010, nullptr, 0),
       {0x10, 0x02, 0x20, 0x10, 0x10, 0x00, 0x00, 0x00, 0x00, 0x30, 0x10, 0x03}},
      {"ping", PingPayload(), {0x10, 0x02, 0x80, 0x56, 0xD6, 0x10, 0x03}},
      {"checksum 0x10", ChannelPayload(0xD3), {0x10, 0x02, 0x80, 0x43, 0xD3, 0x10, 0x10, 0x10, 0x03}},
      {"speed", SpeedPayload(2), {0x10, 0x02, 0x80, 0x53, 0x02, 0xD1, 0x10, 0x03}},
      {"reset", ResetPayload(), {0x10, 0x02, 0x80, 0x52, 0xD2, 0x10, 0x03}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Framed(c.Payload), c.Wire) << c.Name;
    EXPECT_EQ(FramedSize(c.Payload.data(), c.Payload.size()), c.Wire.size()) << c.Name;
  }
}

TEST(FenraFraming, ChecksumAndLimits) {
  const uint8_t abc[] = {'a', 'b', 'c'};
  EXPECT_EQ(FenraChecksum(abc, 3), 0x60);

  const uint8_t twelve[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  const TFenraPayload frame = FramePayload(0x18700000, twelve, 12);
  EXPECT_EQ(frame.size(), 14u);
  EXPECT_EQ(frame.Bytes[5], 8);
  EXPECT_EQ(frame.Bytes[13], 8);

  // The packet is written whole or not at all.
  uint8_t out[16];
  std::fill(std::begin(out), std::end(out), 0xEE);
  const TFenraPayload ping = PingPayload();
  EXPECT_EQ(FramePacket(ping.data(), ping.size(), out, 6), 0u);
  EXPECT_EQ(out[0], 0xEE);
  EXPECT_EQ(FramePacket(ping.data(), 0, out, sizeof out), 0u);
  EXPECT_EQ(FramePacket(ping.data(), ping.size(), out, 7), 7u);
  EXPECT_EQ(out[7], 0xEE);
}

TEST(FenraParse, FramesRoundTrip) {
  const struct {
    uint32_t Id;
    TBytes Data;
  } cases[] = {
      {0x0C4A0102, {0x10}},
      {0x10101010, {0x10, 0x10, 0x02, 0x03, 0x10, 0x10, 0x10, 0x10}},
      {0x1FFFFFFF, {0xFF}},
      {0x18700000 | 0x1A, {1, 2, 3, 4, 5, 6, 7, 8}},
  };
  for (const auto& c : cases) {
    const TFenraPacket p = ParseOne(Framed(FramePayload(c.Id, c.Data.data(), c.Data.size())));
    EXPECT_EQ(p.Kind, fpkFrame);
    EXPECT_EQ(p.Id, c.Id);
    ASSERT_EQ(p.Len, c.Data.size());
    EXPECT_EQ(TBytes(p.Data.begin(), p.Data.begin() + p.Len), c.Data);
    EXPECT_TRUE(p.ChecksumOk()) << std::hex << c.Id;
  }
}

TEST(FenraParse, BrokenFrames) {
  // Length 0 parses as a complete frame; the driver refuses to deliver it.
  const TFenraPacket empty = ParseOne(Framed(FramePayload(0x0C4A0102, nullptr, 0)));
  EXPECT_EQ(empty.Kind, fpkFrame);
  EXPECT_EQ(empty.Len, 0);
  EXPECT_TRUE(empty.ChecksumOk());

  // A wrong checksum is reported, not hidden.
  TBytes wrong = Framed(FramePayload(0x0C4A0102, nullptr, 0));
  wrong[8] = 0x66;
  const TFenraPacket bad = ParseOne(wrong);
  EXPECT_EQ(bad.Kind, fpkFrame);
  EXPECT_FALSE(bad.ChecksumOk());

  // Nine data bytes: only eight are kept, the length byte tells the truth.
  const TBytes nine = Framed(TBytes{0x20, 1, 0, 0, 0, 9, 1, 2, 3, 4, 5, 6, 7, 8, 9});
  const TFenraPacket long9 = ParseOne(nine);
  EXPECT_EQ(long9.Kind, fpkFrame);
  EXPECT_EQ(long9.Len, 9);
  EXPECT_EQ(long9.Data[7], 8);

  // Ending right before its checksum: complete, compared against 0.
  const TFenraPacket noSum = ParseOne({0x10, 0x02, 0x20, 0x01, 0, 0, 0, 0x01, 0x21, 0x10, 0x03});
  EXPECT_EQ(noSum.Kind, fpkFrame);
  EXPECT_EQ(noSum.ReceivedChecksum, 0);
  EXPECT_EQ(noSum.Checksum, 0x20 ^ 0x01 ^ 0x01 ^ 0x21);

  const TBytes incomplete[] = {
      {0x10, 0x02, 0x20, 0x01, 0x02, 0x10, 0x03, 0x00},                    // identifier cut short
      {0x10, 0x02, 0x20, 1, 0, 0, 0, 0xFF, 0x10, 0x10, 0x41, 0x10, 0x03},  // length 255, few bytes
      {0x10, 0x02, 0x55, 0x01, 0x02, 0x03, 0x10, 0x03},                    // unknown kind
      {0x10, 0x02, 0x80, 0x41, 0x10, 0x03, 0x00},                          // "A" without its checksum
      {0x10, 0x02, 0x10, 0x03, 0x00, 0x00, 0x00},                          // nothing between markers
  };
  for (const TBytes& packet : incomplete) EXPECT_EQ(ParseOne(packet).Kind, fpkIncomplete) << packet.size();
}

TEST(FenraParse, Replies) {
  // "V" with a wrong checksum is still accepted: reply checksums are not compared.
  const TBytes v = {0x10, 0x02, 0x80, 'V', '1', '2', '3', 0x02, 0x05, 0x00, 0x00, 0x10, 0x03};
  const TFenraPacket reply = ParseOne(v);
  ASSERT_EQ(reply.Kind, fpkReply);
  EXPECT_EQ(reply.Reply, std::string("V123\x02\x05\x00", 7));
  EXPECT_FALSE(reply.ChecksumOk());
  TFenraStatus status;
  ASSERT_TRUE(ReadStatusReply(reply.Reply, status));
  EXPECT_EQ(status.Version, "V123");
  EXPECT_EQ(status.Speed, 2);
  EXPECT_EQ(status.State, 5);
  EXPECT_EQ(status.Error, 0);

  const TFenraPacket loader = ParseOne(Framed(TBytes{0x80, 'B', '0', '4', '7', 0x02}));
  ASSERT_EQ(loader.Kind, fpkReply);
  ASSERT_TRUE(ReadStatusReply(loader.Reply, status));
  EXPECT_EQ(status.Version, "B047");
  EXPECT_FALSE(status.CrcOk);
  EXPECT_TRUE(status.LoaderReady);

  const TFenraPacket ack = ParseOne(Framed(TBytes{0x80, 'A'}));
  EXPECT_EQ(ack.Kind, fpkReply);
  EXPECT_EQ(ack.Reply, "A");
  EXPECT_FALSE(ReadStatusReply(ack.Reply, status));

  // An unknown letter completes with no fields.
  const TFenraPacket other = ParseOne({0x10, 0x02, 0x80, 'X', 0x00, 0x00, 0x10, 0x03});
  EXPECT_EQ(other.Kind, fpkReply);
  EXPECT_EQ(other.Reply, "");
}

TEST(FenraExtract, Resynchronisation) {
  const TBytes ack = Framed(TBytes{0x80, 'A'});
  const TBytes frame = Framed(FramePayload(0x0C4A0102, Data10, 1));
  const TBytes partial(frame.begin(), frame.begin() + 6);

  // Noise and a partial packet cost only themselves; DLE DLE STX is no start.
  const TExtracted x = Extract(Concat({{0x41, 0x10, 0x10, 0x02, 0x03}, partial, ack, frame}));
  ASSERT_EQ(x.Packets.size(), 2u);
  EXPECT_EQ(x.Packets[0].Reply, "A");
  EXPECT_EQ(x.Packets[1].Id, 0x0C4A0102u);
  EXPECT_TRUE(x.Left.empty());

  const TExtracted y = Extract(Concat({partial, frame}));
  ASSERT_EQ(y.Packets.size(), 1u);
  EXPECT_EQ(y.Packets[0].Kind, fpkFrame);
  EXPECT_TRUE(y.Packets[0].ChecksumOk());

  // Bytes with no start at all are dropped, but for a trailing lone DLE: it may be
  // the first half of a start. One after a stuffed DLE goes with the rest.
  EXPECT_EQ(Extract({0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x10}).Left, TBytes{0x10});
  EXPECT_TRUE(Extract({0x01, 0x02, 0x03, 0x04, 0x05, 0x10, 0x10}).Left.empty());
  // DLE then a data byte marks nothing: the STX and ETX after them are data too.
  const TExtracted w = Extract(Concat({{0x10, 0xBA, 0x02, 0x20, 0x01, 0x10, 0x03}, frame}));
  ASSERT_EQ(w.Packets.size(), 1u);
  EXPECT_EQ(w.Packets[0].Id, 0x0C4A0102u);
  EXPECT_TRUE(w.Packets[0].ChecksumOk());
  // A later start replaces an earlier one; only the bytes before it go.
  const TExtracted z = Extract(Concat({{0x10, 0x02, 0x20, 0x33}, partial}));
  EXPECT_TRUE(z.Packets.empty());
  EXPECT_EQ(z.Left, partial);
}

TEST(FenraExtract, SplitReadsAndShortBuffers) {
  const TBytes frame = Framed(FramePayload(0x0C4A0102, Data10, 1));
  // Short and long noise before the packet: a read may end between DLE and STX with
  // enough bytes before them to be scanned.
  for (size_t cut = 1; cut < frame.size(); ++cut)
    for (const TBytes& noise : {TBytes{0x55, 0x66}, TBytes(9, 0x55)}) {
      const TExtracted first = Extract(Concat({noise, TBytes(frame.begin(), frame.begin() + cut)}));
      EXPECT_TRUE(first.Packets.empty()) << cut;
      const TExtracted second = Extract(Concat({first.Left, TBytes(frame.begin() + cut, frame.end())}));
      ASSERT_EQ(second.Packets.size(), 1u) << cut << " after " << noise.size();
      EXPECT_EQ(second.Packets[0].Id, 0x0C4A0102u);
    }
  // Fewer than 7 bytes are left as they are, even noise.
  const TBytes shortNoise = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06};
  EXPECT_EQ(Extract(shortNoise).Left, shortNoise);
}

TEST(FenraExtract, OverlongPacketsAreDropped) {
  TBytes longPacket = {0x10, 0x02, 0x80, 'A'};
  longPacket.insert(longPacket.end(), 300, 0x41);
  const TBytes ack = Framed(TBytes{0x80, 'A'});

  const TExtracted whole = Extract(Concat({longPacket, {0x10, 0x03}, ack}));
  EXPECT_EQ(whole.Overlong, 1);
  ASSERT_EQ(whole.Packets.size(), 1u);
  EXPECT_EQ(whole.Packets[0].Reply, "A");

  // One without an end that a new packet follows counts as one too long, whether the
  // new one came in the same read or not.
  const TExtracted replaced = Extract(Concat({longPacket, ack}));
  EXPECT_EQ(replaced.Overlong, 1);
  ASSERT_EQ(replaced.Packets.size(), 1u);
  EXPECT_EQ(replaced.Packets[0].Reply, "A");

  // A lone DLE that brings an unfinished one to the holding size may start the next
  // packet: nothing is dropped until the byte after it tells.
  TBytes nearly = {0x10, 0x02, 0x80, 'A'};
  nearly.insert(nearly.end(), 250, 0x41);
  nearly.push_back(0x10);
  const TExtracted waiting = Extract(nearly);
  EXPECT_EQ(waiting.Overlong, 0);
  EXPECT_EQ(waiting.Left, nearly);
  const TExtracted started = Extract(Concat({waiting.Left, TBytes(ack.begin() + 1, ack.end())}));
  EXPECT_EQ(started.Overlong, 0);
  ASSERT_EQ(started.Packets.size(), 1u);
  EXPECT_EQ(started.Packets[0].Reply, "A");

  // An unfinished one cannot hold the buffer hostage while its end is awaited.
  const TExtracted pending = Extract(longPacket);
  EXPECT_EQ(pending.Overlong, 1);
  EXPECT_TRUE(pending.Left.empty());

  // 255 framed bytes still fit the holding area.
  TBytes fits = {0x10, 0x02, 0x80, 'X'};
  fits.insert(fits.end(), 255 - 6, 0x41);
  fits.insert(fits.end(), {0x10, 0x03});
  const TExtracted edge = Extract(fits);
  EXPECT_EQ(edge.Overlong, 0);
  EXPECT_EQ(edge.Packets.size(), 1u);
}

TEST(FenraExtract, ArbitraryBytesStayInBounds) {
  std::mt19937 random(12345);
  const uint8_t alphabet[] = {0x10, 0x10, 0x02, 0x03, 0x20, 0x80, 'V', 'B', 'A', 0x08, 0xFF};
  for (int round = 0; round < 2000; ++round) {
    TBytes bytes(random() % 400);
    for (uint8_t& b : bytes) b = random() % 3 ? alphabet[random() % std::size(alphabet)] : uint8_t(random());
    for (const TFenraPacket& p : Extract(bytes).Packets) {
      EXPECT_LE(p.Reply.size(), 7u);
      if (p.Kind == fpkReply && !p.Reply.empty()) {
        TFenraStatus status;
        ReadStatusReply(p.Reply, status);
      }
    }
  }
}

TEST(FenraChannel, ModesAndStateByte) {
  const struct {
    int Mode;
    uint8_t Last, Sent;
  } cases[] = {
      {0, 0x00, 0x02}, {0, 0xFF, 0xFB}, {1, 0x00, 0x00}, {1, 0xFF, 0xFC},
      {2, 0x00, 0x01}, {2, 0xFF, 0xFD}, {3, 0x00, 0x06}, {3, 0xF8, 0xFE},
      {4, 0x5A, 0x5A}, {255, 0x5A, 0x5A}, {-1, 0x5A, 0x5A},
  };
  for (const auto& c : cases) EXPECT_EQ(ChannelStateByte(c.Mode, c.Last), c.Sent) << c.Mode << " " << int(c.Last);

  // Every mode reads back from the byte that sets it, whatever the other bits were.
  for (int mode = 0; mode < FenraChannelModes; ++mode)
    for (int last = 0; last < 256; ++last) ASSERT_EQ(ChannelModeOfState(ChannelStateByte(mode, uint8_t(last))), mode);

  const TFenraStateBits bits = DecodeStateByte(0xFA);  // 1111 1010
  EXPECT_EQ(bits.PreferredChannel, 0);
  EXPECT_EQ(bits.AutoSelect, 1);
  EXPECT_EQ(bits.LongAutoPeriod, 0);
  EXPECT_EQ(bits.ActiveChannel, 1);
  EXPECT_EQ(bits.ChannelFault, 3);
  EXPECT_EQ(bits.HighBits, 3);
  EXPECT_EQ(DecodeStateByte(0x10).ChannelFault, 1);
  EXPECT_EQ(DecodeStateByte(0x20).ChannelFault, 2);
}

TEST(FenraTexts, SpeedsAndModes) {
  EXPECT_EQ(SpeedText(0), "10 кбит/с");
  EXPECT_EQ(SpeedText(2), "50 кбит/с");
  EXPECT_EQ(SpeedText(7), "1 мбит/с");
  EXPECT_EQ(SpeedText(8), "");
  EXPECT_EQ(SpeedText(FenraSpeedUnknown), "");
  EXPECT_EQ(ChannelModeText(0), "Автовыбор (5 сек)");
  EXPECT_EQ(ChannelModeText(3), "Автовыбор (250 сек)");
  EXPECT_EQ(ChannelModeText(4), "");
}

}  // namespace
