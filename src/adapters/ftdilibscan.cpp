#include "adapters/ftdilibscan.h"

#include <ftdi.h>

namespace {

// D2XX device type codes by the chip release number (bcdDevice).
uint32_t ChipType(uint16_t release) {
  switch (release) {
    case 0x0200: return 1;  // AM
    case 0x0400: return 0;  // BM
    case 0x0500: return 4;  // 2232C
    case 0x0600: return 5;  // 232R
    case 0x0700: return 6;  // 2232H
    case 0x0800: return 7;  // 4232H
    case 0x0900: return 8;  // 232H
    case 0x1000: return 9;  // X series
    default: return 3;      // unknown
  }
}

TLibFtdiFound Describe(ftdi_context* context, libusb_device* device, const libusb_device_descriptor& descriptor) {
  TLibFtdiFound found;
  found.Device = device;
  found.Detail.Type = ChipType(descriptor.bcdDevice);
  found.Detail.Id = uint32_t(descriptor.idVendor) << 16 | descriptor.idProduct;
  found.Detail.Location = uint32_t(libusb_get_bus_number(device)) << 8 | libusb_get_device_address(device);
  char description[65] = {};
  char serial[17] = {};
  if (ftdi_usb_get_strings2(context, device, nullptr, 0, description, sizeof description, serial, sizeof serial) < 0)
    found.Status = FT_DEVICE_NOT_OPENED;
  found.Detail.Description = description;
  found.Detail.SerialNumber = serial;
  return found;
}

}  // namespace

TLibFtdiScan::TLibFtdiScan(ftdi_context* context) {
  if (!context) return;
  const ssize_t count = libusb_get_device_list(context->usb_ctx, &List);
  for (ssize_t i = 0; i < count; ++i) {
    libusb_device_descriptor descriptor{};
    if (libusb_get_device_descriptor(List[i], &descriptor) != 0 || descriptor.idVendor != FtdiVendorId) continue;
    Found.push_back(Describe(context, List[i], descriptor));
  }
}

TLibFtdiScan::~TLibFtdiScan() {
  if (List) libusb_free_device_list(List, 1);
}

uint32_t LibFtdiBusyFlags(libusb_device* device) {
  libusb_device_handle* handle = nullptr;
  if (libusb_open(device, &handle) != 0) return 0;
  uint32_t flags = 0;
  if (libusb_kernel_driver_active(handle, 0) != 1) {
    const int claimed = libusb_claim_interface(handle, 0);
    if (claimed == LIBUSB_ERROR_BUSY) flags = FT_FLAGS_OPENED;
    if (claimed == 0) libusb_release_interface(handle, 0);
  }
  libusb_close(handle);
  return flags;
}
