/*
 * Pins the checksum to CRC-16/CCITT-FALSE, whose well-known check value for the digits 1 to 9 is
 * 0x29B1.
 */
#include "support/crc16.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(Crc16, CheckValues) {
  const std::string check = "123456789";
  EXPECT_EQ(Crc16(reinterpret_cast<const uint8_t*>(check.data()), check.size()), 0x29B1);
  // The configuration area of an erased panel.
  const std::vector<uint8_t> zeros(20448, 0);
  EXPECT_EQ(Crc16(zeros.data(), zeros.size()), 0x68AD);
  // Without input the initial value comes back.
  EXPECT_EQ(Crc16(nullptr, 0), 0xFFFF);
}

}  // namespace
