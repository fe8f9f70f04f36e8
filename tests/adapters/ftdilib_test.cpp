#include "adapters/ftdilib.h"

#include <gtest/gtest.h>

#include "adapters/ftdilist.h"

namespace {

// Whatever is attached, a device that is not there cannot be opened, and nothing
// crashes when there is no USB at all.
TEST(LibFtdiTest, OpeningAnAbsentDeviceFailsWithAStatus) {
  TLibFtdiBackend backend;
  uint32_t count = 0;
  ASSERT_EQ(backend.CreateDeviceInfoList(count), FT_OK);
  TFtDeviceDetail detail;
  EXPECT_EQ(backend.GetDeviceInfoDetail(count, detail), FT_DEVICE_NOT_FOUND);

  std::unique_ptr<TFtDevice> device;
  EXPECT_EQ(backend.OpenEx("NO-SUCH-SERIAL", FT_OPEN_BY_SERIAL_NUMBER, device), FT_DEVICE_NOT_FOUND);
  EXPECT_EQ(backend.OpenEx("No such adapter", FT_OPEN_BY_DESCRIPTION, device), FT_DEVICE_NOT_FOUND);
  EXPECT_EQ(backend.OpenEx("", 0, device), FT_INVALID_PARAMETER);
  EXPECT_EQ(device, nullptr);
}

TEST(LibFtdiTest, EnumerationIsEmptyWithoutDevices) {
  TLibFtdiBackend backend;
  uint32_t count = 99;
  ASSERT_EQ(backend.CreateDeviceInfoList(count), FT_OK);
  if (count > 0) GTEST_SKIP() << "FTDI devices are attached to this machine";
  EXPECT_TRUE(ListFtdiDevices(backend).empty());
}

}  // namespace
