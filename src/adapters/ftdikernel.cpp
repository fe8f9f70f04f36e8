/*
 * Finds FTDI ttys by a sysfs scan and opens them under an exclusive lock. CreateDeviceInfoList
 * probes each tty and stores a snapshot in Listed, which GetDeviceInfoDetail then reads by index.
 * OpenEx scans afresh, so it needs no earlier listing. Lock guards only the snapshot, not the
 * scans.
 */
#include "adapters/ftdikernel.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "adapters/ftdikerneldevice.h"
#include "adapters/ftdikernelline.h"

namespace {

// The tty opened and locked, or -1 with errno set (EWOULDBLOCK when it is held).
int OpenLocked(const std::string& path) {
  // Close-on-exec matters for the lock: a child process that inherited the descriptor would keep
  // it held after this program closes its own.
  const int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return -1;
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    // close may overwrite errno, which BusyFlags still needs.
    const int error = errno;
    close(fd);
    errno = error;
    return -1;
  }
  return fd;
}

// open gives EBUSY for a tty under TIOCEXCL, flock gives EWOULDBLOCK for a locked one.
bool Held(int error) { return error == EBUSY || error == EWOULDBLOCK; }

uint32_t BusyFlags(const std::string& path) {
  const int fd = OpenLocked(path);
  if (fd >= 0) {
    close(fd);
    return 0;
  }
  // Other errors, such as missing rights, do not count as held.
  return Held(errno) ? FT_FLAGS_OPENED : 0;
}

// The tty opened, exclusive and raw, or -1.
int OpenTty(const std::string& path) {
  const int fd = OpenLocked(path);
  if (fd < 0) return -1;
  if (ioctl(fd, TIOCEXCL) != 0 || MakeTtyRaw(fd) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

bool Matches(const TKernelFtdiTty& tty, const std::string& text, uint32_t how) {
  return (how == FT_OPEN_BY_SERIAL_NUMBER ? tty.Detail.SerialNumber : tty.Detail.Description) == text;
}

}  // namespace

TKernelFtdiBackend::TKernelFtdiBackend(std::string sysRoot, std::string devRoot)
    : SysRoot(std::move(sysRoot)), DevRoot(std::move(devRoot)) {}

FT_STATUS TKernelFtdiBackend::CreateDeviceInfoList(uint32_t& count) {
  std::vector<TFtDeviceDetail> listed;
  for (TKernelFtdiTty& tty : ScanKernelFtdi(SysRoot, DevRoot)) {
    tty.Detail.Flags = BusyFlags(tty.DevicePath);
    listed.push_back(std::move(tty.Detail));
  }
  std::lock_guard guard(Lock);
  Listed = std::move(listed);
  count = uint32_t(Listed.size());
  return FT_OK;
}

FT_STATUS TKernelFtdiBackend::GetDeviceInfoDetail(uint32_t index, TFtDeviceDetail& detail) {
  std::lock_guard guard(Lock);
  if (index >= Listed.size()) return FT_DEVICE_NOT_FOUND;
  detail = Listed[index];
  return FT_OK;
}

// Opens the first free tty that matches.
FT_STATUS TKernelFtdiBackend::OpenEx(const std::string& text, uint32_t how, std::unique_ptr<TFtDevice>& device) {
  device.reset();
  if (how != FT_OPEN_BY_SERIAL_NUMBER && how != FT_OPEN_BY_DESCRIPTION) return FT_INVALID_PARAMETER;
  FT_STATUS status = FT_DEVICE_NOT_FOUND;
  for (const TKernelFtdiTty& tty : ScanKernelFtdi(SysRoot, DevRoot)) {
    if (!Matches(tty, text, how)) continue;
    const int fd = OpenTty(tty.DevicePath);
    if (fd >= 0) {
      device = std::make_unique<TKernelFtdiDevice>(fd, tty);
      return FT_OK;
    }
    // The search goes on: if the first match is held and a second is free, the second is opened
    // and FT_OK returned.
    status = FT_DEVICE_NOT_OPENED;
  }
  return status;
}
