#pragma once
// FTDI devices through the kernel's own driver (ftdi_sio), which makes each one a
// serial tty such as /dev/ttyUSB0: no raw USB access and no detaching of the driver,
// only the rights to the tty. Enumeration reads sysfs; a device is opened as its tty,
// in raw mode and held exclusively.
//
// Exclusive means both TIOCEXCL, which other serial programs respect but which does
// not hold against root, and a flock on the tty, which holds against every program
// that locks it too, this one included. Enumeration lists a tty held either way with
// FT_FLAGS_OPENED; finding that out opens the tty for a moment.
#include <mutex>
#include <string>
#include <vector>

#include "adapters/d2xx.h"
#include "adapters/ftdikernelscan.h"

class TKernelFtdiBackend : public TFtBackend {
public:
  // The sysfs root and the folder of the device files are given, so that a tree
  // made for the purpose can stand in for them.
  explicit TKernelFtdiBackend(std::string sysRoot = "/sys", std::string devRoot = "/dev");

  // Without sysfs, or without the driver loaded, the list is empty.
  FT_STATUS CreateDeviceInfoList(uint32_t& count) override;
  FT_STATUS GetDeviceInfoDetail(uint32_t index, TFtDeviceDetail& detail) override;
  // FT_DEVICE_NOT_FOUND when no tty has that serial number or description,
  // FT_DEVICE_NOT_OPENED when one has it but cannot be opened (held, no rights).
  FT_STATUS OpenEx(const std::string& text, uint32_t how, std::unique_ptr<TFtDevice>& device) override;

private:
  const std::string SysRoot, DevRoot;
  std::mutex Lock;
  std::vector<TFtDeviceDetail> Listed;
};
