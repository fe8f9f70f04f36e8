// Any byte stream from the adapter, cut into reads at points chosen by the input:
// packets are taken and parsed without reading or writing past a buffer, and the
// packets taken are the same as when the stream comes whole.
#include <cstdlib>
#include <vector>

#include "support/fenrapacket.h"

namespace {

struct TTaken {
  TFenraTake Take;
  std::vector<uint8_t> Bytes;
  bool operator==(const TTaken&) const = default;
};

std::vector<TTaken> Extract(const uint8_t* data, size_t size, size_t piece) {
  std::vector<TTaken> taken;
  std::vector<uint8_t> buffer;
  for (size_t at = 0; at < size; at += piece) {
    buffer.insert(buffer.end(), data + at, data + std::min(size, at + piece));
    const size_t consumed = ExtractPackets(buffer.data(), buffer.size(), [&](TFenraTake take, const TFenraHeld& held) {
      if (held.Count > held.Bytes.size()) std::abort();
      // Only a packet's bytes mean anything; an overlong one is dropped unread.
      if (take != ftPacket) return taken.push_back({take, {}});
      taken.push_back({take, std::vector<uint8_t>(held.Bytes.begin(), held.Bytes.begin() + std::ptrdiff_t(held.Count))});
      const TFenraPacket packet = ParsePacket(held);
      TFenraStatus status;
      if (packet.Kind == fpkReply) ReadStatusReply(packet.Reply, status);
    });
    if (consumed > buffer.size()) std::abort();
    buffer.erase(buffer.begin(), buffer.begin() + std::ptrdiff_t(consumed));
  }
  return taken;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  // The first byte sets the read size, as an adapter delivers its bytes in pieces.
  const size_t piece = size_t(data[0] % 64) + 1;
  // Bytes without a DLE after the input stand for the line going on: a short broken
  // packet at the very end is taken only once more bytes follow it, in pieces or not.
  std::vector<uint8_t> stream(data + 1, data + size);
  stream.insert(stream.end(), FenraMinPacket, 0);
  if (Extract(stream.data(), stream.size(), piece) != Extract(stream.data(), stream.size(), stream.size())) std::abort();
  return 0;
}
