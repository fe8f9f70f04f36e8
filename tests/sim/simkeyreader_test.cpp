/*
 * Checks that touched keys reach the host as lines of text, that a host reset discards unread
 * ones, and that host writes and baud rate are recorded.
 */
#include "sim/simkeyreader.h"

#include <gtest/gtest.h>

namespace {

std::string ReadAll(TSimKeyReader& reader) {
  std::string text(reader.HostAvailable(), '\0');
  text.resize(reader.HostRead(reinterpret_cast<uint8_t*>(text.data()), text.size()));
  return text;
}

TEST(SimKeyReaderTest, TouchedKeySendsItsCodeAsALine) {
  TSimKeyReader reader;
  // The bytes are printed last to first, so 0xCD ends the line.
  reader.Touch({0xCD, 0xAB, 0x89, 0x67, 0x45, 0x23, 0x01});
  reader.Touch({0x0F, 0, 0, 0, 0, 0, 0});
  EXPECT_EQ(ReadAll(reader), "0123456789ABCD\r\n0000000000000F\r\n");

  reader.Touch({1, 2, 3, 4, 5, 6, 7});
  reader.HostReset();
  EXPECT_EQ(reader.HostAvailable(), 0u);

  const uint8_t text[] = {'h', 'i'};
  reader.HostWrite(text, 2);
  reader.HostBaudRate(230400);
  EXPECT_EQ(reader.Received(), "hi");
  EXPECT_EQ(reader.BaudRate(), 230400u);
}

}  // namespace
