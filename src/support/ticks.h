#pragma once
// Monotonic millisecond ticks. Every time-out and time stamp of the program is a
// 64-bit tick; 0 means "never". Tests replace the source to move time by hand.
#include <cstdint>
#include <functional>

uint32_t Tick32();
uint64_t Tick64();
// The same clock in microseconds, for pacing finer than a millisecond; Tick64() is
// TickUs() / 1000.
uint64_t TickUs();

// Replaces the tick source for the whole process; an empty function restores the system one.
void SetTickSource(std::function<uint64_t()> source);
// The same with a source of microsecond ticks.
void SetTickSourceUs(std::function<uint64_t()> source);

// Milliseconds from one tick to a later one, saturating at 0x7FFFFFFF.
uint32_t ElapsedMs(uint64_t from, uint64_t to);
uint32_t ElapsedSeconds(uint64_t from, uint64_t to);

// The first whole multiple of frameUs at or after us (us itself for a frame of 0): when
// a link that moves data only at the start of its frames, such as USB full speed, can
// carry what is there at us.
inline uint64_t NextFrameStartUs(uint64_t us, uint64_t frameUs) {
  return frameUs == 0 ? us : (us + frameUs - 1) / frameUs * frameUs;
}

// Widens a 32-bit millisecond counter to 64 bits for systems that only have the
// 32-bit one: counts its wraps and ignores small steps backwards.
class TTickExtender {
public:
  uint64_t Next(uint32_t tick);

private:
  uint32_t Last = 0;
  uint32_t Wraps = 0;
};
