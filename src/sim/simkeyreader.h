#pragma once
// A stand-in for the Keyro key reader: the device model behind a virtual FTDI serial
// device. When a key is touched the reader sends its code as a text line: 14
// upper-case hex digits, most significant code byte first, then CR LF. Bytes from the
// host are kept for inspection; the reader does not answer them.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "model/tarvikkeycode.h"
#include "support/bytedevice.h"

using TKeyCode = std::array<uint8_t, KeyCodeSize>;

class TSimKeyReader : public TByteDeviceModel {
public:
  // Code bytes 0..6, least significant first.
  void Touch(const TKeyCode& code);

  void HostWrite(const uint8_t* bytes, size_t count) override;
  void Pump() override {}
  size_t HostAvailable() const override { return ToHost.size(); }
  size_t HostRead(uint8_t* bytes, size_t count) override;
  // Unread lines are gone.
  void HostReset() override { ToHost.clear(); }
  void HostBaudRate(uint32_t bitsPerSecond) override { Baud = bitsPerSecond; }

  uint32_t BaudRate() const { return Baud; }
  // The last 64 KiB the host wrote.
  const std::string& Received() const { return FromHost; }

private:
  std::string ToHost;
  std::string FromHost;
  uint32_t Baud = 0;
};
