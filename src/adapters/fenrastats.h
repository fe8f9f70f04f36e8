#pragma once
// Traffic counters of the adapter: a plain record for the main thread and the live
// counters the I/O thread updates while any thread may read them.
#include <atomic>
#include <cstdint>

// Eleven 64-bit words, in this order.
struct TFenraStatistics {
  uint64_t PacketsSent = 0;      // packets framed into the transmit buffer
  uint64_t BytesWritten = 0;     // bytes taken by the device
  uint64_t FramesSent = 0;       // CAN frame packets framed
  uint64_t WriteOverruns = 0;    // writes the device claimed more of than offered
  uint64_t PacketsReceived = 0;  // complete packets parsed
  uint64_t BytesRead = 0;        // raw bytes read plus the data length of each delivered frame
  uint64_t FramesReceived = 0;   // frames delivered
  uint64_t Reserved = 0;
  uint64_t BadPackets = 0;       // incomplete, failed checksum, frame length outside 1-8
  uint64_t CrcErrors = 0;        // failed checksum
  uint64_t LastFrameTime = 0;    // tick of the packet of the last delivered frame

  // Zeroes every counter but Reserved and LastFrameTime.
  void Reset();
};

// Written by one thread only; a reader may see the words of different moments.
struct TFenraCounters {
  std::atomic<uint64_t> PacketsSent{0}, BytesWritten{0}, FramesSent{0}, WriteOverruns{0}, PacketsReceived{0},
      BytesRead{0}, FramesReceived{0}, Reserved{0}, BadPackets{0}, CrcErrors{0}, LastFrameTime{0};

  static void Add(std::atomic<uint64_t>& counter, uint64_t amount = 1) {
    counter.fetch_add(amount, std::memory_order_relaxed);
  }
  TFenraStatistics Snapshot() const;
  void Assign(const TFenraStatistics& stats);
};
