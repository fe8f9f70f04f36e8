#pragma once
// A byte-stream device model: what a simulated device does with the bytes the host
// writes, and what it has for the host to read. A virtual USB device hands the
// host's calls to its model; the model is called by one thread at a time.
#include <cstddef>
#include <cstdint>

class TByteDeviceModel {
public:
  virtual ~TByteDeviceModel() = default;
  // The host wrote these bytes to the device.
  virtual void HostWrite(const uint8_t* bytes, size_t count) = 0;
  // Lets the device run up to now (bus traffic, periodic messages).
  virtual void Pump() = 0;
  // Bytes the device has ready for the host.
  virtual size_t HostAvailable() const = 0;
  // Takes up to count ready bytes; returns how many were taken.
  virtual size_t HostRead(uint8_t* bytes, size_t count) = 0;
  // The host reset the device.
  virtual void HostReset() {}
  // The host changed the line settings (serial devices).
  virtual void HostBaudRate(uint32_t) {}
  // Whether the device has been pulled out while it ran (a simulated fault); asked
  // after it ran, true once for each pull.
  virtual bool PullsPlug() { return false; }
};
