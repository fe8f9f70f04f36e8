#pragma once
// The FTDI devices on the USB bus as libftdi1 and libusb see them: every device of
// FTDI's vendor id, whatever its product id, with its strings read from the device.
#include <libusb.h>

#include <vector>

#include "adapters/d2xx.h"

struct ftdi_context;

constexpr uint16_t FtdiVendorId = 0x0403;

struct TLibFtdiFound {
  libusb_device* Device = nullptr;  // valid while the scan lives
  FT_STATUS Status = FT_OK;         // not FT_OK when the strings could not be read
  TFtDeviceDetail Detail;
};

// Holds libusb's device list for as long as it lives.
class TLibFtdiScan {
public:
  // The context must not have a device open: reading the strings opens each device briefly.
  explicit TLibFtdiScan(ftdi_context* context);
  ~TLibFtdiScan();
  TLibFtdiScan(const TLibFtdiScan&) = delete;
  TLibFtdiScan& operator=(const TLibFtdiScan&) = delete;

  std::vector<TLibFtdiFound> Found;

private:
  libusb_device** List = nullptr;
};

// FT_FLAGS_OPENED when another program (or another handle of this one) has claimed the
// device's interface. A device held only by the kernel's serial driver counts as free,
// since opening it detaches that driver as libftdi does.
uint32_t LibFtdiBusyFlags(libusb_device* device);
