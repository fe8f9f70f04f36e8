/*
 * Moves the traffic counters between the plain record and the atomic live set. Snapshot and Assign
 * walk the same table of member pointer pairs, so both directions cover the same words.
 */
#include "adapters/fenrastats.h"

namespace {

// Each word of the record with its live counter.
struct TCounterField {
  uint64_t TFenraStatistics::*Plain;
  std::atomic<uint64_t> TFenraCounters::*Live;
};

// A counter added to both structs needs a row here; without it Snapshot would leave the word at 0
// and Assign would not touch the live one.
const TCounterField Fields[] = {
    {&TFenraStatistics::PacketsSent, &TFenraCounters::PacketsSent},
    {&TFenraStatistics::BytesWritten, &TFenraCounters::BytesWritten},
    {&TFenraStatistics::FramesSent, &TFenraCounters::FramesSent},
    {&TFenraStatistics::WriteOverruns, &TFenraCounters::WriteOverruns},
    {&TFenraStatistics::PacketsReceived, &TFenraCounters::PacketsReceived},
    {&TFenraStatistics::BytesRead, &TFenraCounters::BytesRead},
    {&TFenraStatistics::FramesReceived, &TFenraCounters::FramesReceived},
    {&TFenraStatistics::Reserved, &TFenraCounters::Reserved},
    {&TFenraStatistics::BadPackets, &TFenraCounters::BadPackets},
    {&TFenraStatistics::CrcErrors, &TFenraCounters::CrcErrors},
    {&TFenraStatistics::LastFrameTime, &TFenraCounters::LastFrameTime},
};

}  // namespace

void TFenraStatistics::Reset() {
  // Saved first because the next statement replaces the whole record with defaults.
  const uint64_t reserved = Reserved, lastFrame = LastFrameTime;
  *this = TFenraStatistics{};
  Reserved = reserved;
  LastFrameTime = lastFrame;
}

TFenraStatistics TFenraCounters::Snapshot() const {
  TFenraStatistics stats;
  // Relaxed loads keep each word whole but do not order the words among themselves.
  for (const TCounterField& f : Fields) stats.*f.Plain = (this->*f.Live).load(std::memory_order_relaxed);
  return stats;
}

void TFenraCounters::Assign(const TFenraStatistics& stats) {
  for (const TCounterField& f : Fields) (this->*f.Live).store(stats.*f.Plain, std::memory_order_relaxed);
}
