#pragma once
// The bit stream of an extended CAN data frame, for timing the bus: the simulated
// one, and the program's estimate of when its own frames can have gone out.
#include <cstdint>

#include "model/canframe.h"

// Bits of one frame on the wire: SOF to CRC with stuff bits, then CRC delimiter,
// ACK slot and delimiter, end of frame and interframe space. A length above 8
// counts as 8.
int CanFrameBits(const TCanFrame& frame);
// Stuff bits inserted in the SOF..CRC part of that frame.
int CanStuffBits(const TCanFrame& frame);

// The panel's bus runs at 50 kbit/s.
constexpr uint32_t PanelBusBitRate = 50000;
// How long one frame takes on the panel's bus, in microseconds.
uint64_t PanelBusFrameUs(const TCanFrame& frame);

// The latest moment a frame handed to the bus can have begun on it, from the frames
// received since. A received frame held it back only if it won arbitration over it:
// it ended after the frame was handed over and began before that frame could start;
// the frame then began at that one's end at the latest. Received frames are seen late,
// by at most the receive lag (which also covers the way of the handed frame to the
// bus) plus however long the receiver had not looked for frames (unseenUs: a thread
// the machine kept from running sees frames that much later), so one counts when it
// can have begun early enough. Without a bound on the lag every frame received after
// the hand-over counts.
class TArbitrationEstimate {
public:
  static constexpr uint64_t UnboundedLagUs = UINT64_MAX;
  explicit TArbitrationEstimate(uint64_t receiveLagUs = UnboundedLagUs) : ReceiveLagUs(receiveLagUs) {}

  void Reset() { StartUs = 0; }
  void Handed(uint64_t nowUs) { StartUs = nowUs; }
  void Received(const TCanFrame& frame, uint64_t nowUs, uint64_t unseenUs = 0);
  // 0 before any frame was handed over.
  uint64_t LatestStartUs() const { return StartUs; }

private:
  uint64_t ReceiveLagUs;
  uint64_t StartUs = 0;
};
