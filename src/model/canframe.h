#pragma once
// One CAN frame with a 29-bit identifier, and the sink that sends frames to the bus.
#include <algorithm>
#include <array>
#include <cstdint>
#include <initializer_list>

struct TCanFrame {
  uint32_t Id = 0;
  uint8_t Len = 0;
  std::array<uint8_t, 8> Data{};
};

// A frame with these data bytes (at most 8 are kept).
inline TCanFrame MakeFrame(uint32_t id, std::initializer_list<uint8_t> data) {
  TCanFrame frame;
  frame.Id = id;
  frame.Len = uint8_t(std::min<size_t>(data.size(), frame.Data.size()));
  std::copy_n(data.begin(), frame.Len, frame.Data.begin());
  return frame;
}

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
  // For a sink that can hold a frame back: queues the frame to go no sooner than
  // gapUs after the last frame sent with a gap left (frames without one go between
  // them freely), timed by the sink's own clock where it is sent, so that the caller
  // may hand it over early. A sink that sends at once cannot (HoldsFrames is false):
  // it sends the frame as SendFrame does, and the caller keeps the gap itself.
  virtual bool HoldsFrames() const { return false; }
  // Frames handed over begin on the bus only at the start of a link frame of this
  // length (an adapter on USB full speed: 1 ms); 0 = as soon as they are handed over.
  virtual uint32_t LinkFrameUs() const { return 0; }
  virtual bool SendHeldFrame(const TCanFrame& frame, uint32_t /*gapUs*/) { return SendFrame(frame); }
};
