#include "adapters/ftdikerneldevice.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/utsname.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fstream>

#include "adapters/ftdikernelline.h"

namespace {

using TClock = std::chrono::steady_clock;

bool DeviceGone(int error) { return error == EIO || error == ENODEV || error == ENXIO; }

bool Retry(int error) { return error == EAGAIN || error == EINTR; }

// Waits until the tty is ready for events or the deadline has come; false at the deadline.
bool WaitReady(int fd, short events, TClock::time_point deadline) {
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - TClock::now()).count();
  if (left <= 0) return false;
  pollfd entry{fd, events, 0};
  return poll(&entry, 1, int(std::min<long long>(left, 1 << 30))) != 0;
}

uint32_t VersionByte(unsigned part) { return std::min(part, 255u); }

}  // namespace

TKernelFtdiDevice::TKernelFtdiDevice(int fd, const TKernelFtdiTty& tty)
    : Fd(fd), Detail(tty.Detail), LatencyPath(tty.LatencyPath) {
  Detail.Flags = FT_FLAGS_OPENED;
}

TKernelFtdiDevice::~TKernelFtdiDevice() { close(Fd); }

FT_STATUS TKernelFtdiDevice::Failure(int error) {
  if (error == ENOTTY) return FT_NOT_SUPPORTED;  // a tty without that facility
  if (DeviceGone(error)) Gone = true;
  return FT_IO_ERROR;
}

FT_STATUS TKernelFtdiDevice::ResetDevice() { return Purge(FT_PURGE_RX | FT_PURGE_TX); }

FT_STATUS TKernelFtdiDevice::SetTimeouts(uint32_t readMs, uint32_t writeMs) {
  if (Gone) return FT_IO_ERROR;
  ReadTimeoutMs = readMs;
  WriteTimeoutMs = writeMs;
  return FT_OK;
}

// The chip's latency timer belongs to the kernel driver, which shows it as a sysfs
// attribute of the serial port. Writing it needs rights the program seldom has; then
// the timer stays as it is (a udev rule is the place to set it) and the call succeeds,
// since a longer timer only delays bytes and loses none.
FT_STATUS TKernelFtdiDevice::SetLatencyTimer(uint8_t ms) {
  if (Gone) return FT_IO_ERROR;
  if (ms == 0) return FT_INVALID_PARAMETER;
  unsigned current = 0;
  if (std::ifstream(LatencyPath) >> current && current == ms) return FT_OK;
  // A sysfs attribute is written in place, never replaced through a temporary file.
  std::ofstream(LatencyPath, std::ios::in | std::ios::out) << unsigned(ms) << '\n';
  return FT_OK;
}

FT_STATUS TKernelFtdiDevice::SetBaudRate(uint32_t bitsPerSecond) {
  if (Gone) return FT_IO_ERROR;
  if (bitsPerSecond == 0) return FT_INVALID_BAUD_RATE;
  const int error = SetTtyBaudRate(Fd, bitsPerSecond);
  return error == EINVAL ? FT_INVALID_BAUD_RATE : Result(error);
}

FT_STATUS TKernelFtdiDevice::SetDataCharacteristics(uint8_t wordLength, uint8_t stopBits, uint8_t parity) {
  if (Gone) return FT_IO_ERROR;
  if ((wordLength != 7 && wordLength != 8) || stopBits > 2 || parity > 4) return FT_INVALID_PARAMETER;
  return Result(SetTtyDataCharacteristics(Fd, wordLength, stopBits, parity));
}

FT_STATUS TKernelFtdiDevice::SetFlowControl(uint16_t mode, uint8_t xon, uint8_t xoff) {
  if (Gone) return FT_IO_ERROR;
  if (mode != FT_FLOW_NONE && mode != FT_FLOW_RTS_CTS && mode != FT_FLOW_DTR_DSR && mode != FT_FLOW_XON_XOFF)
    return FT_INVALID_PARAMETER;
  return Result(SetTtyFlowControl(Fd, mode, xon, xoff));
}

FT_STATUS TKernelFtdiDevice::Purge(uint32_t mask) {
  if (Gone) return FT_IO_ERROR;
  const bool rx = mask & FT_PURGE_RX, tx = mask & FT_PURGE_TX;
  if (!rx && !tx) return FT_OK;
  const int queue = rx && tx ? TCIOFLUSH : rx ? TCIFLUSH : TCOFLUSH;
  return tcflush(Fd, queue) == 0 ? FT_OK : Failure(errno);
}

FT_STATUS TKernelFtdiDevice::GetStatus(uint32_t& rxBytes, uint32_t& txBytes, uint32_t& events) {
  rxBytes = txBytes = events = 0;
  if (Gone) return FT_IO_ERROR;
  int waiting = 0, unsent = 0;
  if (ioctl(Fd, FIONREAD, &waiting) != 0 || ioctl(Fd, TIOCOUTQ, &unsent) != 0) return Failure(errno);
  rxBytes = uint32_t(std::max(waiting, 0));
  txBytes = uint32_t(std::max(unsent, 0));
  return FT_OK;
}

// Collects up to count bytes until the read time-out has passed; with a time-out of
// 0 it takes what is there. Bytes read before the device went away are returned
// first, the error on the next call.
FT_STATUS TKernelFtdiDevice::Read(uint8_t* buffer, uint32_t count, uint32_t& read) {
  read = 0;
  if (!buffer && count) return FT_INVALID_PARAMETER;
  if (Gone) return FT_IO_ERROR;
  const auto deadline = TClock::now() + std::chrono::milliseconds(ReadTimeoutMs);
  while (read < count) {
    const ssize_t got = ::read(Fd, buffer + read, count - read);
    if (got > 0) {
      read += uint32_t(got);
      continue;
    }
    if (got == 0 || !Retry(errno)) {
      // A hung-up tty reads as end of file.
      const FT_STATUS status = Failure(got == 0 ? EIO : errno);
      return read ? FT_OK : status;
    }
    if (!WaitReady(Fd, POLLIN, deadline)) break;
  }
  return FT_OK;
}

// Hands bytes to the tty until all are taken or the write time-out has passed; with a
// time-out of 0 it gives what the tty takes at once.
FT_STATUS TKernelFtdiDevice::Write(const uint8_t* buffer, uint32_t count, uint32_t& written) {
  written = 0;
  if (!buffer && count) return FT_INVALID_PARAMETER;
  if (Gone) return FT_IO_ERROR;
  const auto deadline = TClock::now() + std::chrono::milliseconds(WriteTimeoutMs);
  while (written < count) {
    const ssize_t put = ::write(Fd, buffer + written, count - written);
    if (put > 0) {
      written += uint32_t(put);
      continue;
    }
    if (put < 0 && !Retry(errno)) return Failure(errno);
    if (!WaitReady(Fd, POLLOUT, deadline)) break;
  }
  return FT_OK;
}

FT_STATUS TKernelFtdiDevice::GetModemStatus(uint32_t& status) {
  status = 0;
  if (Gone) return FT_IO_ERROR;
  int lines = 0;
  if (ioctl(Fd, TIOCMGET, &lines) != 0) return Failure(errno);
  if (lines & TIOCM_CTS) status |= 0x10;
  if (lines & TIOCM_DSR) status |= 0x20;
  if (lines & TIOCM_RI) status |= 0x40;
  if (lines & TIOCM_CD) status |= 0x80;
  return FT_OK;
}

FT_STATUS TKernelFtdiDevice::SetModemLine(int line, bool on) {
  if (Gone) return FT_IO_ERROR;
  return ioctl(Fd, on ? TIOCMBIS : TIOCMBIC, &line) == 0 ? FT_OK : Failure(errno);
}

FT_STATUS TKernelFtdiDevice::SetDtr(bool on) { return SetModemLine(TIOCM_DTR, on); }

FT_STATUS TKernelFtdiDevice::SetRts(bool on) { return SetModemLine(TIOCM_RTS, on); }

FT_STATUS TKernelFtdiDevice::GetDeviceInfo(TFtDeviceDetail& detail) {
  if (Gone) return FT_IO_ERROR;
  detail = Detail;
  return FT_OK;
}

FT_STATUS TKernelFtdiDevice::GetDriverVersion(uint32_t& version) {
  version = 0;
  if (Gone) return FT_IO_ERROR;
  utsname system{};
  unsigned major = 0, minor = 0, patch = 0;
  if (uname(&system) == 0 && std::sscanf(system.release, "%u.%u.%u", &major, &minor, &patch) >= 2)
    version = VersionByte(major) << 16 | VersionByte(minor) << 8 | VersionByte(patch);
  return FT_OK;
}
