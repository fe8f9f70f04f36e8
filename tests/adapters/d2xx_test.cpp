/*
 * Checks the two text helpers: status codes to messages, and a packed driver version to dotted
 * decimal.
 */
#include "adapters/d2xx.h"

#include <gtest/gtest.h>

namespace {

TEST(D2xxTest, StatusTexts) {
  const std::vector<std::pair<FT_STATUS, const char*>> cases = {
      {FT_INVALID_HANDLE, "Invalid handle"},
      {FT_DEVICE_NOT_FOUND, "Device not found"},
      {FT_IO_ERROR, "General IO error"},
      {FT_DEVICE_NOT_OPENED_FOR_WRITE, "Device not opened for write"},
      {FT_INVALID_ARGS, "Invalid arguments"},
      {17, "Other error"},
      {18, "Unknown error"},
      {0, "Unknown error"},
      {0xFFFFFFFF, "Unknown error"},
  };
  for (const auto& [status, text] : cases) EXPECT_EQ(FtStatusText(status), text) << status;
}

TEST(D2xxTest, DriverVersionTextIsTheLowThreeBytesInDecimal) {
  // Bytes 02, 12 and 28 in hex give 2, 18 and 40; in the next case the top byte FF is dropped.
  EXPECT_EQ(FtDriverVersionText(0x00021228), "2.18.40");
  EXPECT_EQ(FtDriverVersionText(0xFF010500), "1.5.0");
}

}  // namespace
