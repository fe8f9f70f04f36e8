#pragma once
// Real FTDI devices through libftdi1. Every device of FTDI's vendor id is listed,
// whatever its product id. Enumeration has a library context of its own behind a
// lock; each opened device gets its own context, used by the thread that holds it.
//
// libusb cannot tell whether another program holds a device without trying: the
// enumeration claims each device's interface for a moment and lists the device with
// FT_FLAGS_OPENED when that claim is refused as busy.
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "adapters/d2xx.h"

struct ftdi_context;

class TLibFtdiBackend : public TFtBackend {
public:
  TLibFtdiBackend();
  ~TLibFtdiBackend() override;
  TLibFtdiBackend(const TLibFtdiBackend&) = delete;
  TLibFtdiBackend& operator=(const TLibFtdiBackend&) = delete;

  // Without a USB subsystem the list is empty.
  FT_STATUS CreateDeviceInfoList(uint32_t& count) override;
  // FT_DEVICE_NOT_OPENED for a listed device whose strings could not be read (no access).
  FT_STATUS GetDeviceInfoDetail(uint32_t index, TFtDeviceDetail& detail) override;
  // FT_DEVICE_NOT_FOUND when no device has that serial number or description,
  // FT_DEVICE_NOT_OPENED when one has it but cannot be opened (busy, no access).
  FT_STATUS OpenEx(const std::string& text, uint32_t how, std::unique_ptr<TFtDevice>& device) override;

private:
  struct TListed {
    FT_STATUS Status = FT_OK;
    TFtDeviceDetail Detail;
  };

  std::mutex Lock;
  ftdi_context* Context = nullptr;
  std::vector<TListed> Listed;
};
