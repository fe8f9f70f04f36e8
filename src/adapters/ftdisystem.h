#pragma once
// The FTDI devices of this computer, however they are driven: those the kernel's
// ftdi_sio driver has bound are used through their tty (no rights on raw USB needed,
// and the driver stays bound), the others through libftdi1. TARVIK_FTDI=kernel or
// TARVIK_FTDI=libftdi in the environment forces the one route.
#include <memory>
#include <string>
#include <vector>

#include "adapters/d2xx.h"

enum class TFtdiRoute { Auto, Kernel, LibFtdi };

// "kernel" or "libftdi"; Auto for any other name.
TFtdiRoute FtdiRouteNamed(const std::string& name);
// The route TARVIK_FTDI names; Auto when it is unset or names none.
TFtdiRoute FtdiRouteFromEnvironment();
// "ftdi_sio" or "libftdi1", as the adapter dialog and the tool's devices show it.
const char* FtdiRouteName(TFtdiRoute route);

class TSystemFtBackend : public TFtBackend {
public:
  explicit TSystemFtBackend(TFtdiRoute route = FtdiRouteFromEnvironment());
  // The two routes given (either may be null).
  TSystemFtBackend(std::unique_ptr<TFtBackend> kernel, std::unique_ptr<TFtBackend> libFtdi);
  ~TSystemFtBackend() override;

  FT_STATUS CreateDeviceInfoList(uint32_t& count) override;
  FT_STATUS GetDeviceInfoDetail(uint32_t index, TFtDeviceDetail& detail) override;
  // The kernel's driver first, then libftdi1, whichever has the device.
  FT_STATUS OpenEx(const std::string& text, uint32_t how, std::unique_ptr<TFtDevice>& device) override;
  // The route of a listed device (after CreateDeviceInfoList).
  TFtdiRoute RouteOf(uint32_t index) const;

private:
  struct TListed {
    TFtBackend* Backend;
    uint32_t Index;
    TFtdiRoute Route;
  };
  std::vector<std::pair<TFtBackend*, TFtdiRoute>> Backends() const;

  std::unique_ptr<TFtBackend> Kernel;
  std::unique_ptr<TFtBackend> LibFtdi;
  std::vector<TListed> Listed;
};
