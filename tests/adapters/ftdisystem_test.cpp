// The FTDI devices of both routes as one list: the kernel driver's first, a device both
// routes see counted once on the kernel's, and opening trying the kernel's route first.
#include <gtest/gtest.h>

#include "adapters/ftdisystem.h"
#include "adapters/ftdivirtual.h"

namespace {

struct TRoutes {
  TVirtualFtBackend* Kernel = nullptr;
  TVirtualFtBackend* LibFtdi = nullptr;
  std::unique_ptr<TSystemFtBackend> System;
};

TRoutes MakeRoutes() {
  auto kernel = std::make_unique<TVirtualFtBackend>();
  auto libFtdi = std::make_unique<TVirtualFtBackend>();
  TRoutes routes{kernel.get(), libFtdi.get(), nullptr};
  routes.System = std::make_unique<TSystemFtBackend>(std::move(kernel), std::move(libFtdi));
  return routes;
}

// A device that never says anything: only which route opened it matters here.
class TQuietModel : public TByteDeviceModel {
public:
  void HostWrite(const uint8_t*, size_t) override {}
  void Pump() override {}
  size_t HostAvailable() const override { return 0; }
  size_t HostRead(uint8_t*, size_t) override { return 0; }
};

std::shared_ptr<TByteDeviceModel> Model() { return std::make_shared<TQuietModel>(); }

TEST(SystemFtBackend, ListsEachDeviceOnceKernelRouteFirst) {
  TRoutes routes = MakeRoutes();
  routes.Kernel->Plug("BOUND1", "Fenra", Model());
  routes.LibFtdi->Plug("RAW2", "Keyro", Model());
  routes.LibFtdi->Plug("BOUND1", "Fenra", Model());  // libftdi1 sees a bound device too
  uint32_t count = 0;
  ASSERT_EQ(routes.System->CreateDeviceInfoList(count), FT_OK);
  ASSERT_EQ(count, 2u);
  TFtDeviceDetail first, second;
  ASSERT_EQ(routes.System->GetDeviceInfoDetail(0, first), FT_OK);
  ASSERT_EQ(routes.System->GetDeviceInfoDetail(1, second), FT_OK);
  EXPECT_EQ(first.SerialNumber, "BOUND1");
  EXPECT_EQ(first.Route, "ftdi_sio");
  EXPECT_EQ(routes.System->RouteOf(0), TFtdiRoute::Kernel);
  EXPECT_EQ(second.SerialNumber, "RAW2");
  EXPECT_EQ(second.Route, "libftdi1");
  EXPECT_EQ(routes.System->RouteOf(1), TFtdiRoute::LibFtdi);
  EXPECT_EQ(routes.System->GetDeviceInfoDetail(2, first), FT_DEVICE_NOT_FOUND);
}

TEST(SystemFtBackend, OpensThroughWhicheverRouteHasTheDevice) {
  TRoutes routes = MakeRoutes();
  auto bound = routes.Kernel->Plug("BOUND1", "Fenra", Model());
  auto raw = routes.LibFtdi->Plug("RAW2", "Keyro", Model());
  std::unique_ptr<TFtDevice> device;
  ASSERT_EQ(routes.System->OpenEx("BOUND1", FT_OPEN_BY_SERIAL_NUMBER, device), FT_OK);
  EXPECT_TRUE(bound->IsOpen());
  std::unique_ptr<TFtDevice> other;
  ASSERT_EQ(routes.System->OpenEx("RAW2", FT_OPEN_BY_SERIAL_NUMBER, other), FT_OK);
  EXPECT_TRUE(raw->IsOpen());
  std::unique_ptr<TFtDevice> none;
  EXPECT_EQ(routes.System->OpenEx("NONE", FT_OPEN_BY_SERIAL_NUMBER, none), FT_DEVICE_NOT_FOUND);
  // A device held on the kernel's route is not opened behind its back on the other.
  routes.LibFtdi->Plug("BOUND1", "Fenra", Model());
  std::unique_ptr<TFtDevice> again;
  EXPECT_EQ(routes.System->OpenEx("BOUND1", FT_OPEN_BY_SERIAL_NUMBER, again), FT_DEVICE_NOT_OPENED);
}

}  // namespace
