// The adapter driver's receive path: a byte stream of packets with good and bad
// checksums, odd lengths and noise between them reaches the I/O thread's receive
// buffer whole and byte by byte; both ways deliver the same frames into the frame
// queue and count the same packets.
#include <cstdlib>
#include <vector>

#include "adapters/canreadthread.h"
#include "adapters/fenra.h"
#include "adapters/ftdivirtual.h"
#include "support/fenrapacket.h"

namespace {

// The input is a list of pieces: a control byte, a length byte and that many bytes.
// Control % 3 = 0: the bytes go into the stream as they are (noise, broken packets);
// 1: they are a payload framed with its checksum, so mutations reach the length
// check and the delivery; 2: framed, then the checksum byte is spoiled.
std::vector<uint8_t> Stream(const uint8_t* data, size_t size) {
  std::vector<uint8_t> stream;
  for (size_t at = 0; at + 2 <= size;) {
    const uint8_t control = data[at];
    const size_t length = std::min<size_t>(data[at + 1], size - at - 2);
    const uint8_t* piece = data + at + 2;
    at += 2 + length;
    if (control % 3 == 0 || length == 0) {
      stream.insert(stream.end(), piece, piece + length);
      continue;
    }
    std::vector<uint8_t> packet;
    AppendPacket(packet, piece, length);
    // The checksum byte sits before DLE ETX (stuffed when it is a DLE itself).
    if (control % 3 == 2) packet[packet.size() - 3] ^= 0x5A;
    stream.insert(stream.end(), packet.begin(), packet.end());
  }
  return stream;
}

struct TReceiver {
  TVirtualFtBackend Backend;
  TFenra Owner{Backend};
  TCANReadThread Thread{Owner, "FUZZ", {}};
  std::vector<TCanFrame> Frames;

  void Take(const uint8_t* bytes, size_t count) {
    while (count > 0) {
      const size_t taken = Thread.Receive(bytes, count);
      Drain();
      if (taken == 0) std::abort();  // the buffer must make room by taking packets out
      bytes += taken;
      count -= taken;
    }
  }
  void Drain() {
    TCanFrame frame;
    while (Owner.FrameQueue.Pop(frame)) Frames.push_back(frame);
  }
};

bool SameFrames(const std::vector<TCanFrame>& a, const std::vector<TCanFrame>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i].Id != b[i].Id || a[i].Len != b[i].Len) return false;
    for (int k = 0; k < a[i].Len; ++k)
      if (a[i].Data[size_t(k)] != b[i].Data[size_t(k)]) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> stream = Stream(data, size);
  // Bytes without a DLE after the input stand for the line going on: a short broken
  // packet at the very end is taken only once more bytes follow it.
  stream.insert(stream.end(), FenraMinPacket, 0);
  TReceiver whole, single;
  whole.Take(stream.data(), stream.size());
  for (uint8_t byte : stream) single.Take(&byte, 1);
  const TFenraStatistics a = whole.Thread.Statistics(), b = single.Thread.Statistics();
  if (!SameFrames(whole.Frames, single.Frames) || a.PacketsReceived != b.PacketsReceived ||
      a.BadPackets != b.BadPackets || a.CrcErrors != b.CrcErrors || a.FramesReceived != b.FramesReceived)
    std::abort();
  for (const TCanFrame& frame : whole.Frames)
    if (frame.Len == 0 || frame.Len > 8) std::abort();
  return 0;
}
