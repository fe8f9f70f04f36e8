#pragma once
// The FTDI backend of the simulation: devices are plugged in and pulled out while the
// program runs, and each one hands the host's calls to its byte-stream model.
// Enumeration may run on one thread while another does I/O on an open device.
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "adapters/d2xx.h"
#include "adapters/ftdivirtualunit.h"
#include "support/bytedevice.h"

constexpr uint32_t VirtualFtDriverVersion = 0x00010000;

class TVirtualFtBackend : public TFtBackend {
public:
  // Plugs in a device; nullptr without a model.
  std::shared_ptr<TVirtualFtUnit> Plug(std::string serialNumber, std::string description,
                                       std::shared_ptr<TByteDeviceModel> model);

  // Takes a snapshot of the devices plugged in now; details come from the snapshot.
  FT_STATUS CreateDeviceInfoList(uint32_t& count) override;
  FT_STATUS GetDeviceInfoDetail(uint32_t index, TFtDeviceDetail& detail) override;
  FT_STATUS OpenEx(const std::string& text, uint32_t how, std::unique_ptr<TFtDevice>& device) override;

private:
  std::mutex Lock;
  std::vector<std::shared_ptr<TVirtualFtUnit>> Units;
  std::vector<TFtDeviceDetail> Listed;
  uint32_t NextLocation = 0x11;
};
