/*
 * Frames one stream of packets and hands the whole of it to ExtractPackets in each round,
 * returning the best rate. The rate counts stream bytes, framing included, and a single round that
 * does not add up makes the result -1.
 */
#include "parserbench.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <vector>

#include "support/fenrapacket.h"

namespace {

constexpr size_t PacketCount = 2'000'000;
constexpr int Rounds = 5;

// Frames of every length 1-8 with identifiers and data that often hold 0x10, so
// that stuffing is exercised as on the line.
std::vector<uint8_t> FramedPackets() {
  std::vector<uint8_t> stream;
  // The fixed start value gives the same stream on every run.
  uint32_t state = 0x2545F491;
  for (size_t i = 0; i < PacketCount; ++i) {
    state = state * 1664525u + 1013904223u;
    uint8_t data[8];
    for (int b = 0; b < 8; ++b) data[b] = uint8_t(state >> (b * 3));
    // This is the last byte sent, as the length is 1 + i % 8: i = 10 sends three bytes with
    // FenraDle in data[2].
    data[i % 8] = FenraDle;
    const uint32_t id = 0x18700000u | (state & 0xFFFF);
    const TFenraPayload payload = FramePayload(id, data, 1 + i % 8);
    AppendPacket(stream, payload.data(), payload.size());
  }
  return stream;
}

}  // namespace

double ParserMegabytesPerSecond() {
  const std::vector<uint8_t> stream = FramedPackets();
  double best = 0;
  for (int round = 0; round < Rounds; ++round) {
    size_t packets = 0, held = 0;
    const auto start = std::chrono::steady_clock::now();
    const size_t consumed = ExtractPackets(stream.data(), stream.size(), [&](TFenraTake take, const TFenraHeld& h) {
      packets += take == ftPacket;
      held += h.Count;
    });
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    // The clock has stopped by now, so these checks cost no measured time.
    if (packets != PacketCount || consumed != stream.size() || held != stream.size()) return -1;
    best = std::max(best, double(stream.size()) / 1e6 / took.count());
  }
  return best;
}
