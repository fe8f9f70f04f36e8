// Frames of any identifier, length and data reaching a panel object in the middle
// of a configuration read, an event log read and a write.
#include <cstring>

#include "model/tarvikfire.h"
#include "model/tarvikguard.h"

namespace {

class TNullSink : public TFrameSink {
public:
  bool SendFrame(const TCanFrame&) override { return true; }
};

// Each frame takes 13 input bytes: identifier (4, little-endian), length, 8 data bytes.
void Feed(TTarvik& panel, const uint8_t* data, size_t size) {
  for (size_t at = 0; at + 13 <= size; at += 13) {
    uint32_t id = 0;
    std::memcpy(&id, data + at, 4);
    panel.DispatchFrame(id & 0x1FFFFFFF, data + at + 5, data[at + 4] % 10);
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
