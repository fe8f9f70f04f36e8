#include "adapters/ftdisystem.h"

#include <cstdlib>
#include <set>
#include <utility>

#include "adapters/ftdikernel.h"
#include "adapters/ftdilib.h"

TFtdiRoute FtdiRouteNamed(const std::string& name) {
  if (name == "kernel") return TFtdiRoute::Kernel;
  if (name == "libftdi") return TFtdiRoute::LibFtdi;
  return TFtdiRoute::Auto;
}

TFtdiRoute FtdiRouteFromEnvironment() {
  const char* named = std::getenv("TARVIK_FTDI");
  return FtdiRouteNamed(named ? named : "");
}

const char* FtdiRouteName(TFtdiRoute route) { return route == TFtdiRoute::Kernel ? "ftdi_sio" : "libftdi1"; }

TSystemFtBackend::TSystemFtBackend(TFtdiRoute route) {
  if (route != TFtdiRoute::LibFtdi) Kernel = std::make_unique<TKernelFtdiBackend>();
  if (route != TFtdiRoute::Kernel) LibFtdi = std::make_unique<TLibFtdiBackend>();
}

TSystemFtBackend::TSystemFtBackend(std::unique_ptr<TFtBackend> kernel, std::unique_ptr<TFtBackend> libFtdi)
    : Kernel(std::move(kernel)), LibFtdi(std::move(libFtdi)) {}

TSystemFtBackend::~TSystemFtBackend() = default;

std::vector<std::pair<TFtBackend*, TFtdiRoute>> TSystemFtBackend::Backends() const {
  std::vector<std::pair<TFtBackend*, TFtdiRoute>> backends;
  if (Kernel) backends.emplace_back(Kernel.get(), TFtdiRoute::Kernel);
  if (LibFtdi) backends.emplace_back(LibFtdi.get(), TFtdiRoute::LibFtdi);
  return backends;
}

// A device the kernel's driver has bound is listed by libftdi1 too: it counts once,
// on the kernel's route.
FT_STATUS TSystemFtBackend::CreateDeviceInfoList(uint32_t& count) {
  Listed.clear();
  std::set<std::string> serials;
  for (const auto& [backend, route] : Backends()) {
    uint32_t found = 0;
    if (backend->CreateDeviceInfoList(found) != FT_OK) continue;
    for (uint32_t i = 0; i < found; ++i) {
      TFtDeviceDetail detail;
      const bool known = backend->GetDeviceInfoDetail(i, detail) == FT_OK;
      if (known && !detail.SerialNumber.empty() && !serials.insert(detail.SerialNumber).second) continue;
      Listed.push_back({backend, i, route});
    }
  }
  count = uint32_t(Listed.size());
  return FT_OK;
}

FT_STATUS TSystemFtBackend::GetDeviceInfoDetail(uint32_t index, TFtDeviceDetail& detail) {
  if (index >= Listed.size()) return FT_DEVICE_NOT_FOUND;
  const FT_STATUS status = Listed[index].Backend->GetDeviceInfoDetail(Listed[index].Index, detail);
  detail.Route = FtdiRouteName(Listed[index].Route);
  return status;
}

FT_STATUS TSystemFtBackend::OpenEx(const std::string& text, uint32_t how, std::unique_ptr<TFtDevice>& device) {
  FT_STATUS status = FT_DEVICE_NOT_FOUND;
  for (const auto& [backend, route] : Backends()) {
    status = backend->OpenEx(text, how, device);
    if (status != FT_DEVICE_NOT_FOUND) return status;
  }
  return status;
}

TFtdiRoute TSystemFtBackend::RouteOf(uint32_t index) const {
  return index < Listed.size() ? Listed[index].Route : TFtdiRoute::Auto;
}
