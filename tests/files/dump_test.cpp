// Loading a memory dump (.bin) into the configuration image.
#include <gtest/gtest.h>

#include "filetest.h"
#include "model/tarvikguard.h"

namespace {

class Dump : public ::testing::Test {
protected:
  Dump() {
    Guard.NewConfiguration();
    Guard.Image.fill(0x11);
    Guard.TypePCN = 0;  // the image says 0x11; decoding shows it was decoded
  }
  TTempDir Dir;
  TTarvikGuard Guard;
};

TEST_F(Dump, ShortDumpReplacesTheStartOfTheImage) {
  WriteBytes(Dir.Path("short.bin"), std::string(33, '\x02'));
  ASSERT_TRUE(Guard.LoadDump(Dir.Path("short.bin")));
  EXPECT_EQ(Guard.Image[32], 0x02);
  EXPECT_EQ(Guard.Image[33], 0x11);
  EXPECT_EQ(Guard.TypePCN, 0x02);
  EXPECT_EQ(Guard.TimeCorrection, 0x11);
}

TEST_F(Dump, FullSizeDumpIsRead) {
  std::string bytes(ImageSize, '\x03');
  bytes[ImageSize - 1] = '\x7F';
  WriteBytes(Dir.Path("full.bin"), bytes);
  ASSERT_TRUE(Guard.LoadDump(Dir.Path("full.bin")));
  EXPECT_EQ(Guard.Image[ImageSize - 1], 0x7F);
  EXPECT_EQ(Guard.TypePCN, 0x03);
}

TEST_F(Dump, OversizeDumpLeavesTheImageButDecodesIt) {
  WriteBytes(Dir.Path("big.bin"), std::string(40000, '\x05'));
  const TImage before = Guard.Image;
  EXPECT_FALSE(Guard.LoadDump(Dir.Path("big.bin")));
  EXPECT_EQ(Guard.Image, before);
  EXPECT_EQ(Guard.TypePCN, 0x11);
}

TEST_F(Dump, MissingDumpChangesNothing) {
  EXPECT_FALSE(Guard.LoadDump(Dir.Path("none.bin")));
  EXPECT_EQ(Guard.TypePCN, 0);
}

}  // namespace

TEST_F(Dump, EventLogOfTheDumpReachesTheStore) {
  // A circular log (format word 0x3503) with three records, then an empty slot.
  std::string bytes(ImageSize, '\0');
  bytes[0] = '\x03';
  bytes[1] = '\x35';
  for (int slot = 0; slot < 4; ++slot) {
    const size_t at = size_t(EventAreaStart + 8 * slot);
    bytes[at] = char(slot + 1);           // DateTime
    bytes[at + 4] = slot < 3 ? '\x21' : '\xFF';  // code; 0xFF marks the empty slot
  }
  bytes[size_t(EventAreaStart + 8 * 4 + 4)] = '\xFF';
  WriteBytes(Dir.Path("log.bin"), bytes);
  ASSERT_TRUE(Guard.LoadDump(Dir.Path("log.bin")));
  EXPECT_EQ(Guard.EventLogFormat, 1);
  ASSERT_EQ(Guard.EventsLog.Count, 3);
  EXPECT_EQ(Guard.EventsLog.Events[2].DateTime, 3u);
  EXPECT_FALSE(Guard.EventsLog.Wrapped);
}
