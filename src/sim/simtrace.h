#pragma once
// A listener on the simulated bus that keeps every frame it hears with the bus time
// its sender queued it and the time it ended, for measuring transfers: how the
// program paced its frames, and how many reply frames of a read carried bytes that
// had come before.
#include <cstdint>
#include <vector>

#include "model/canframe.h"
#include "model/tarvik.h"
#include "sim/canbus.h"

struct TTracedFrame {
  uint64_t QueuedUs = 0;
  uint64_t EndUs = 0;
  TCanFrame Frame;
};

class TSimTrace : public TSimNode {
public:
  void ReceiveFrame(const TCanFrame& frame) override;

  void Clear() { Frames.clear(); }
  const std::vector<TTracedFrame>& All() const { return Frames; }
  // The frames of one command (identifier without its low 16 bits), in order.
  std::vector<TTracedFrame> With(uint32_t command) const;
  // Memory data and block replies that start at an address an earlier reply of the
  // trace already brought.
  int DuplicateReplies() const;

private:
  std::vector<TTracedFrame> Frames;
};

// An image for the panel's memory whose every area on the read list of the variant
// holds varied bytes (no two neighbours equal, so no runs); the rest is that of a
// blank panel. The same seed gives the same image.
TImage VariedImage(TPanelVariant variant, uint64_t seed);
