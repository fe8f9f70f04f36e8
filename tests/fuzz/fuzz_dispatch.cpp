// Frames of any identifier, length and data reaching a panel object of either variant
// in the middle of a configuration read, an event log read and a write: status,
// states, modules, troubles, display texts and memory replies. The CRC reply that
// ends a transfer is given the CRC the panel object expects unless the frame's
// length byte says otherwise, so mutated reads still end in a successful read.
#include <cstring>

#include "model/tarvikcommands.h"
#include "model/tarvikfire.h"
#include "model/tarvikguard.h"

namespace {

class TNullSink : public TFrameSink {
public:
  bool SendFrame(const TCanFrame&) override { return true; }
};

// Each frame takes 13 input bytes: identifier (4, little-endian), length (low four bits
// modulo 9; bit 7 keeps a CRC reply as it came), 8 data bytes.
constexpr size_t FrameBytes = 13;
constexpr uint8_t KeepCrc = 0x80;

void Feed(TTarvik& panel, const uint8_t* data, size_t size) {
  for (size_t at = 0; at + FrameBytes <= size; at += FrameBytes) {
    uint32_t id = 0;
    std::memcpy(&id, data + at, 4);
    id &= 0x1FFFFFFF;
    const uint8_t lengthByte = data[at + 4];
    uint8_t frame[8];
    std::memcpy(frame, data + at + 5, 8);
    int length = (lengthByte & 0x0F) % 9;
    if (CanCommand(id) == cmdCrcReply && !(lengthByte & KeepCrc)) {
      frame[2] = uint8_t(panel.ExpectedCrc);
      frame[3] = uint8_t(panel.ExpectedCrc >> 8);
      length = std::max(length, 4);
    }
    panel.DispatchFrame(id, frame, length);
    panel.ReadStep();
    panel.WriteStep();
  }
}

void Run(TTarvik& panel, const uint8_t* data, size_t size) {
  TNullSink sink;
  panel.Adapter = &sink;
  panel.NewConfiguration();
  panel.StartConfigRead();
  Feed(panel, data, size);
  if (panel.HasConfig) panel.EncodeForWrite();
  panel.StartEventLogRead();
  Feed(panel, data, size);
  panel.StartConfigWrite();
  Feed(panel, data, size);
  panel.Adapter = nullptr;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TTarvikGuard guard;
  Run(guard, data, size);
  TTarvikFire fire;
  Run(fire, data, size);
  return 0;
}
