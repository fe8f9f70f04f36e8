// Any byte stream from the adapter, cut into reads at points chosen by the input:
// packets are taken and parsed without reading or writing past a buffer.
#include <vector>

#include "support/fenrapacket.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  // The first byte sets the read size, as an adapter delivers its bytes in pieces.
  const size_t piece = size_t(data[0] % 64) + 1;
  std::vector<uint8_t> buffer;
  for (size_t at = 1; at < size; at += piece) {
    buffer.insert(buffer.end(), data + at, data + std::min(size, at + piece));
    const size_t consumed = ExtractPackets(buffer.data(), buffer.size(), [](TFenraTake take, const TFenraHeld& held) {
      if (take != ftPacket) return;
      const TFenraPacket packet = ParsePacket(held);
      TFenraStatus status;
      if (packet.Kind == fpkReply) ReadStatusReply(packet.Reply, status);
    });
    buffer.erase(buffer.begin(), buffer.begin() + std::ptrdiff_t(consumed));
  }
  return 0;
}
