#pragma once
// One CAN frame with a 29-bit identifier, and the sink that sends frames to the bus.
#include <array>
#include <cstdint>

struct TCanFrame {
  uint32_t Id = 0;
  uint8_t Len = 0;
  std::array<uint8_t, 8> Data{};
};

class TFrameSink {
public:
  virtual ~TFrameSink() = default;
  // False when the frame could not be queued for sending.
  virtual bool SendFrame(const TCanFrame& frame) = 0;
  // For a sink that queues frames before they go on: true while a frame handed over
  // has not yet left; lastSentUs is the microsecond tick (TickUs) at which the last
  // one left, 0 when unknown. A sink that sends at once has nothing on its way.
  virtual bool Transmitting(uint64_t& lastSentUs) const {
    lastSentUs = 0;
    return false;
  }
};
