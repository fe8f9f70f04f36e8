#pragma once
// An FTDI device opened as the serial tty that the kernel's ftdi_sio driver made of
// it. The tty is non-blocking; reads and writes wait for it with poll up to their
// time-outs. Once the tty has reported that its device went away (a hang-up, EIO or
// ENODEV) every call fails with FT_IO_ERROR.
#include <string>

#include "adapters/d2xx.h"
#include "adapters/ftdikernelscan.h"

class TKernelFtdiDevice : public TFtDevice {
public:
  // Takes over fd, a tty opened and set up by the backend.
  TKernelFtdiDevice(int fd, const TKernelFtdiTty& tty);
  ~TKernelFtdiDevice() override;
  TKernelFtdiDevice(const TKernelFtdiDevice&) = delete;
  TKernelFtdiDevice& operator=(const TKernelFtdiDevice&) = delete;

  // Purges both ways: the tty driver resets the chip itself when it is opened.
  FT_STATUS ResetDevice() override;
  // A write time-out of 0 writes what the tty takes at once.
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
  // The running kernel's version, major, minor and patch level in bytes 2, 1, 0.
  FT_STATUS GetDriverVersion(uint32_t& version) override;

private:
  // The status of a failed call by its errno; remembers a device that went away.
  // A call the tty does not support (a pseudo-terminal has no modem lines) gives
  // FT_NOT_SUPPORTED and leaves the device working.
  FT_STATUS Failure(int error);
  FT_STATUS Result(int error) { return error == 0 ? FT_OK : Failure(error); }
  FT_STATUS SetModemLine(int line, bool on);

  int Fd;
  TFtDeviceDetail Detail;
  std::string LatencyPath;
  uint32_t ReadTimeoutMs = 0;
  uint32_t WriteTimeoutMs = 0;
  bool Gone = false;
};
