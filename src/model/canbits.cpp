#include "model/canbits.h"

#include <algorithm>
#include <array>

namespace {

// The part of the frame that is stuffed: at most 54 + 64 bits.
class TBitStream {
public:
  void Push(uint32_t value, int width) {
    for (int i = width - 1; i >= 0; --i) Bits[size_t(Count++)] = uint8_t((value >> i) & 1);
  }
  // CRC-15 of the bits pushed so far (polynomial 0x4599, initial 0).
  uint16_t Crc15() const {
    uint16_t crc = 0;
    for (int i = 0; i < Count; ++i) {
      const bool next = (Bits[size_t(i)] ^ ((crc >> 14) & 1)) != 0;
      crc = uint16_t((crc << 1) & 0x7FFF);
      if (next) crc ^= 0x4599;
    }
    return crc;
  }
  // After five equal bits a complementary bit follows, which itself starts the next run.
  int StuffBits() const {
    int stuffed = 0, run = 0;
    uint8_t previous = 2;
    for (int i = 0; i < Count; ++i) {
      const uint8_t bit = Bits[size_t(i)];
      run = bit == previous ? run + 1 : 1;
      previous = bit;
      if (run == 5) {
        ++stuffed;
        previous = uint8_t(!bit);
        run = 1;
      }
    }
    return stuffed;
  }
  int Size() const { return Count; }

private:
  std::array<uint8_t, 128> Bits{};
  int Count = 0;
};

constexpr int UnstuffedTail = 1 + 2 + 7 + 3;  // CRC delimiter, ACK, EOF, intermission

TBitStream FrameBits(const TCanFrame& frame) {
  const int length = std::min<int>(frame.Len, 8);
  TBitStream bits;
  bits.Push(0, 1);                       // SOF
  bits.Push(frame.Id >> 18 & 0x7FF, 11);  // base identifier
  bits.Push(0b11, 2);                    // SRR, IDE
  bits.Push(frame.Id & 0x3FFFF, 18);     // identifier extension
  bits.Push(0, 3);                       // RTR (data frame), r1, r0
  bits.Push(uint32_t(length), 4);        // DLC
  for (int i = 0; i < length; ++i) bits.Push(frame.Data[size_t(i)], 8);
  bits.Push(bits.Crc15(), 15);
  return bits;
}

}  // namespace

int CanStuffBits(const TCanFrame& frame) { return FrameBits(frame).StuffBits(); }

int CanFrameBits(const TCanFrame& frame) {
  const TBitStream bits = FrameBits(frame);
  return bits.Size() + bits.StuffBits() + UnstuffedTail;
}

uint64_t PanelBusFrameUs(const TCanFrame& frame) { return uint64_t(CanFrameBits(frame)) * 1'000'000 / PanelBusBitRate; }

void TArbitrationEstimate::Received(const TCanFrame& frame, uint64_t nowUs, uint64_t unseenUs) {
  if (StartUs == 0 || nowUs <= StartUs) return;
  const uint64_t lag = ReceiveLagUs == UnboundedLagUs ? ReceiveLagUs : ReceiveLagUs + std::min(unseenUs, nowUs);
  const uint64_t seen = std::min(nowUs, PanelBusFrameUs(frame) + std::min(lag, nowUs));
  const uint64_t earliestBegin = nowUs - seen;
  if (earliestBegin < StartUs) StartUs = nowUs;
}
