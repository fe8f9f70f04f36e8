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
};
