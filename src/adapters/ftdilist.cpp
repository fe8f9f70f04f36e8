#include "adapters/ftdilist.h"

std::vector<TFtDeviceDetail> ListFtdiDevices(TFtBackend& backend) {
  std::vector<TFtDeviceDetail> devices;
  uint32_t count = 0;
  if (backend.CreateDeviceInfoList(count) != FT_OK) return devices;
  for (uint32_t index = 0; index < count; ++index) {
    TFtDeviceDetail detail;
    if (backend.GetDeviceInfoDetail(index, detail) == FT_OK) devices.push_back(std::move(detail));
  }
  return devices;
}
