#pragma once
// An FTDI device opened through libftdi1. libftdi has no call for the bytes waiting,
// so the device keeps a receive buffer of its own: the status call and reads fill it
// with short reads from the chip (each waits at most the chip's latency timer), and
// the status reports its size. Writes are synchronous, so nothing waits to be sent.
// Once a transfer has failed (the device was unplugged) every call fails.
#include <cstddef>
#include <vector>

#include "adapters/d2xx.h"

struct ftdi_context;

class TLibFtdiDevice : public TFtDevice {
public:
  // Takes over a context with the device open.
  TLibFtdiDevice(ftdi_context* context, TFtDeviceDetail detail);
  ~TLibFtdiDevice() override;
  TLibFtdiDevice(const TLibFtdiDevice&) = delete;
  TLibFtdiDevice& operator=(const TLibFtdiDevice&) = delete;

  FT_STATUS ResetDevice() override;
  // A write time-out of 0 keeps the library's own.
  FT_STATUS SetTimeouts(uint32_t readMs, uint32_t writeMs) override;
  FT_STATUS SetLatencyTimer(uint8_t ms) override;
  FT_STATUS SetBaudRate(uint32_t bitsPerSecond) override;
  FT_STATUS SetDataCharacteristics(uint8_t wordLength, uint8_t stopBits, uint8_t parity) override;
  FT_STATUS SetFlowControl(uint16_t mode, uint8_t xon, uint8_t xoff) override;
  FT_STATUS Purge(uint32_t mask) override;
  FT_STATUS GetStatus(uint32_t& rxBytes, uint32_t& txBytes, uint32_t& events) override;
  FT_STATUS Read(uint8_t* buffer, uint32_t count, uint32_t& read) override;
  FT_STATUS Write(const uint8_t* buffer, uint32_t count, uint32_t& written) override;
  FT_STATUS GetModemStatus(uint32_t& status) override;
  FT_STATUS SetDtr(bool on) override;
  FT_STATUS SetRts(bool on) override;
  FT_STATUS GetDeviceInfo(TFtDeviceDetail& detail) override;
  FT_STATUS GetDriverVersion(uint32_t& version) override;

private:
  // One short read from the chip into the receive buffer.
  FT_STATUS Fill();
  size_t TakeBuffered(uint8_t* buffer, size_t count);

  ftdi_context* Context;
  TFtDeviceDetail Detail;
  std::vector<uint8_t> Rx;
  size_t RxStart = 0;
  uint32_t ReadTimeoutMs = 0;
  int DefaultWriteTimeoutMs = 0;
  bool Failed = false;
};

// The library version as a D2XX driver version: major, minor and micro in bytes 2, 1, 0.
uint32_t LibFtdiVersion();
