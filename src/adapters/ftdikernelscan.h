#pragma once
// The FTDI devices that the kernel's ftdi_sio driver has made into serial ttys, as
// sysfs shows them: every tty whose device is bound to that driver, with the strings
// and ids of the USB device it belongs to.
#include <string>
#include <vector>

#include "adapters/d2xx.h"

struct TKernelFtdiTty {
  std::string TtyName;      // "ttyUSB0"
  std::string DevicePath;   // the tty in the /dev folder
  std::string LatencyPath;  // the serial port's latency_timer attribute in sysfs
  TFtDeviceDetail Detail;   // Flags left 0: whether it is free is the caller's question
};

// Every ftdi_sio tty under sysRoot ("/sys"), in the order of their names' numbers
// (ttyUSB2 before ttyUSB10), with devRoot ("/dev") as the folder of the device files.
// Without sysfs the list is empty.
std::vector<TKernelFtdiTty> ScanKernelFtdi(const std::string& sysRoot, const std::string& devRoot);
