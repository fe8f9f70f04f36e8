/*
 * Records bus traffic for measurement and makes memory images. ReceiveFrame appends each frame to
 * one list, which With filters by command and DuplicateReplies replays against a map of the
 * image's bytes. VariedImage stands apart: it fills the areas a panel object queues for reading
 * with generated bytes.
 */
#include "sim/simtrace.h"

#include <algorithm>
#include <vector>

#include "model/tarvikcommands.h"
#include "model/tarvikpanels.h"
#include "sim/panelsim.h"

void TSimTrace::ReceiveFrame(const TCanFrame& frame) {
  Frames.push_back({Bus()->DeliveredQueuedUs(), Bus()->NowUs(), frame});
}

std::vector<TTracedFrame> TSimTrace::With(uint32_t command) const {
  std::vector<TTracedFrame> frames;
  std::copy_if(Frames.begin(), Frames.end(), std::back_inserter(frames),
               [&](const TTracedFrame& traced) { return (traced.Frame.Id & CanCommandMask) == command; });
  return frames;
}

int TSimTrace::DuplicateReplies() const {
  std::vector<bool> brought(ImageSize, false);
  int duplicates = 0;
  for (const TTracedFrame& traced : Frames) {
    const uint32_t command = traced.Frame.Id & CanCommandMask;
    if (command != cmdMemoryData && command != cmdMemoryBlock) continue;
    const int address = int(traced.Frame.Id & 0xFFFF);
    const TFrameData data(traced.Frame.Data.data(), traced.Frame.Len);
    const int count = command == cmdMemoryData ? traced.Frame.Len : data.Word(0);
    if (address >= ImageSize) continue;
    // Only the start address decides: after 8 bytes at 100, a reply at 104 counts and one at 108
    // does not.
    if (brought[size_t(address)]) ++duplicates;
    std::fill_n(brought.begin() + address, std::min(count, ImageSize - address), true);
  }
  return duplicates;
}

TImage VariedImage(TPanelVariant variant, uint64_t seed) {
  TImage image = TPanelSim(variant).Memory();
  const std::unique_ptr<TTarvik> panel = MakePanel(variant);
  panel->StartConfigRead();
  uint64_t state = seed;
  uint8_t previous = 0;
  for (const std::string& line : panel->ReadQueue) {
    if (QueueName(line).rfind("Stage", 0) == 0) continue;
    const int address = QueueNumber(QueueName(line));
    const int count = QueueNumber(QueueValue(line));
    for (int at = address; at < std::min(address + count, ImageSize); ++at) {
      state = state * 6364136223846793005ull + 1442695040888963407ull;  // a 64-bit LCG
      uint8_t byte = uint8_t(state >> 56);
      // Adding 1 wraps 255 to 0 and so still differs; previous carries over from area to area, and
      // starting at 0 it keeps the first byte from being 0.
      if (byte == previous) byte = uint8_t(byte + 1);
      image[size_t(at)] = previous = byte;
    }
  }
  return image;
}
