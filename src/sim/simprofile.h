#pragma once
// How quickly the simulated hardware works. The ideal profile answers at once and
// moves bytes the moment they are there, for tests that need exact times; the real
// profile gives the panel, the adapter, the USB link and the modules the times that
// hardware of their kind takes (docs/hardware-profile.md gives each figure and where
// it comes from).
#include <cstdint>

struct TSimHardwareProfile {
  const char* Name = "ideal";
  // Panel: from the end of a request to its first reply frame, and between the
  // frames of a reply (the moment it needs to put the next one in its transmit box).
  uint64_t PanelReplyDelayUs = 0;
  uint64_t PanelFrameDelayUs = 40;
  // Panel: summing the bytes of a CRC request, per byte (after every write frame it
  // took has been stored).
  uint64_t PanelCrcNsPerByte = 0;
  // Adapter: its processor's time for one frame, either way.
  uint64_t AdapterFrameUs = 0;
  // USB full speed: the host's bytes reach the adapter, and the chip's bytes reach
  // the host, only at the start of a 1 ms frame (0 = at once).
  uint64_t UsbFrameUs = 0;
  // Modules: erasing one flash page, and writing one page once its last block came.
  uint64_t ModuleEraseUsPerPage = 0;
  uint64_t ModulePageWriteUs = 0;
};

inline TSimHardwareProfile IdealHardware() { return {}; }

inline TSimHardwareProfile RealHardware() {
  TSimHardwareProfile real;
  real.Name = "real";
  real.PanelReplyDelayUs = 500;
  real.PanelFrameDelayUs = 200;
  real.PanelCrcNsPerByte = 1000;
  real.AdapterFrameUs = 100;
  real.UsbFrameUs = 1000;
  real.ModuleEraseUsPerPage = 20'000;
  real.ModulePageWriteUs = 2'000;
  return real;
}
