/*
 * Checks how the simulated panel handles presented keys, its periodic status frame and the end of
 * programming mode, watching both the bus and the panel's memory. Present sends a key frame
 * through the bench's port and returns the key reports it caused. The session tests attach a
 * TRecorder as well, because they need arrival times, and FirstStart turns those into the time a
 * frame began. Each test builds its own bench, so programming mode does not carry over from one to
 * another.
 */
#include <gtest/gtest.h>

#include <array>

#include "simbench.h"
#include "support/crc16.h"

namespace {

// The command is in the upper 16 bits of the identifier.
constexpr uint32_t KeyReport = 0x08400000, Status = 0x00000000, UidCheck = 0x08540000;

using TKeyBytes = std::array<uint8_t, 8>;

// Byte 7 of the request is the mode, 2 for a presentation; the report carries the access level
// there instead. Frames already collected are taken first, so older reports are not counted.
std::vector<TCanFrame> Present(TPanelBench& bench, const TKeyBytes& bytes) {
  TCanFrame frame = MakeFrame(0x08430000, {});
  frame.Len = 8;
  frame.Data = bytes;
  bench.Take();
  bench.Port.SendFrame(frame);
  bench.Bus.RunUntilIdle();
  return Only(bench.Take(), KeyReport);
}

// The default guard panel has the UID 0x3A7C, so the code bytes are XORed with
// 0x46, 0x47, ... 0x4C. МАСТЕР "0593" is the code 00 00 00 00 00 93 05 (byte 0 first),
// ГЗ "000019C3D75B01" the code 01 5B D7 C3 19 00 00.
TEST(PanelSimKeysTest, GuardKeysAreDescrambledWithTheUidAndReportedScrambled) {
  struct TCase {
    const char* Name;
    TKeyBytes Presented;
    uint8_t Level;
    bool Programming;
  };
  // For МАСТЕР, 0x93 ^ 0x4B = 0xD8 and 0x05 ^ 0x4C = 0x49, while the zero bytes show the mask
  // itself. Sent unscrambled, the same code is descrambled into one that matches no key, and is
  // still reported, with level 0.
  const TCase cases[] = {
      {"МАСТЕР", {0x46, 0x47, 0x48, 0x49, 0x4A, 0xD8, 0x49, 2}, 7, true},
      {"ГЗ", {0x47, 0x1C, 0x9F, 0x8A, 0x53, 0x4B, 0x4C, 2}, 1, false},
      {"МАСТЕР not scrambled", {0x00, 0x00, 0x00, 0x00, 0x00, 0x93, 0x05, 2}, 0, false},
      {"unknown", {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 2}, 0, false},
  };
  for (const TCase& test : cases) {
    SCOPED_TRACE(test.Name);
    TPanelBench bench(TPanelVariant::Guard);
    // The presented bytes were worked out for this UID; with another one the known keys would not
    // match.
    ASSERT_EQ(bench.Panel.SystemUid(), 0x3A7C);
    const std::vector<TCanFrame> reports = Present(bench, test.Presented);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].Len, 8);
    // The seven code bytes come back as they were sent, still scrambled.
    EXPECT_TRUE(std::equal(reports[0].Data.begin(), reports[0].Data.begin() + 7, test.Presented.begin()));
    EXPECT_EQ(reports[0].Data[7], test.Level);
    EXPECT_EQ(bench.Panel.ProgrammingMode(), test.Programming);
  }
}

TEST(PanelSimKeysTest, FireKeysTravelUnscrambledWithTheirLevel) {
  struct TCase {
    TKeyBytes Presented;
    uint8_t Level;
    bool Programming;
  };
  const TCase cases[] = {
      {{0x00, 0x00, 0x00, 0x00, 0x00, 0x62, 0x08, 2}, 3, true},   // "0862", level 3
      {{0x01, 0x3E, 0x4C, 0x2A, 0x17, 0x00, 0x00, 2}, 2, false},  // level 2
      {{0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 2}, 0, false},  // blank slots never match
  };
  for (const TCase& test : cases) {
    TPanelBench bench(TPanelVariant::Fire);
    const std::vector<TCanFrame> reports = Present(bench, test.Presented);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_TRUE(std::equal(reports[0].Data.begin(), reports[0].Data.begin() + 7, test.Presented.begin()));
    EXPECT_EQ(reports[0].Data[7], test.Level);
    EXPECT_EQ(bench.Panel.ProgrammingMode(), test.Programming);
  }
}

TEST(PanelSimKeysTest, ReleaseAndTestModesGetNoReply) {
  TPanelBench bench(TPanelVariant::Guard);
  // The code is the valid МАСТЕР one, so the silence is due to the mode and not to an unknown key.
  for (uint8_t mode : {0, 8, 9, 10})
    EXPECT_TRUE(Present(bench, {0x46, 0x47, 0x48, 0x49, 0x4A, 0xD8, 0x49, mode}).empty());
  EXPECT_FALSE(bench.Panel.ProgrammingMode());
}

TEST(PanelSimKeysTest, StatusCarriesVariantVersionAndProgrammingMode) {
  for (TPanelVariant variant : {TPanelVariant::Guard, TPanelVariant::Fire}) {
    TPanelBench bench(variant);
    bench.Bus.RunFor(2'500'000);
    const std::vector<TCanFrame> statuses = Only(bench.Take(), Status);
    ASSERT_EQ(statuses.size(), 3u);  // at 0, 1 and 2 s
    const TCanFrame& status = statuses[0];
    EXPECT_EQ(status.Id, 0u);
    EXPECT_EQ(status.Len, 8);
    // Byte 3 holds the variant in bit 6 and a number in the six bits below it.
    EXPECT_EQ((status.Data[3] & 0x40) != 0, variant == TPanelVariant::Guard);
    EXPECT_EQ(status.Data[3] & 0x3F, 3);
    EXPECT_EQ(status.Data[4], 12);
    EXPECT_EQ(status.Data[0] & 0x01, 0x01);  // mains
    EXPECT_EQ(status.Data[2] & 0x04, 0);
    bench.EnterProgramming();
    // This second begins at about 2.5 s, so only the status due at 3 s falls within it.
    bench.Bus.RunFor(1'000'000);
    const std::vector<TCanFrame> later = Only(bench.Take(), Status);
    ASSERT_EQ(later.size(), 1u);
    EXPECT_EQ(later[0].Data[2] & 0x04, 0x04);
  }
}

// Bus time at which the first frame of a command that arrived after from started.
uint64_t FirstStart(const TSimBus& bus, const TRecorder& recorder, uint32_t command, uint64_t from) {
  // AtUs is when a frame ended, so its time on the bus is subtracted to get its start.
  for (const auto& arrival : recorder.Got)
    if (arrival.AtUs >= from && (arrival.Frame.Id & 0xFFFF0000) == command)
      return arrival.AtUs - bus.FrameTimeUs(arrival.Frame);
  return SimNever;
}

TEST(PanelSimKeysTest, EndOfProgrammingWithRestartStartsANewSession) {
  TPanelBench bench(TPanelVariant::Guard);
  TRecorder recorder;
  bench.Bus.Attach(recorder);
  // Stops between the statuses due at 2 s and 3 s, so one sent because of the restart stands out
  // from the regular ones.
  bench.Bus.RunFor(2'300'000);
  bench.EnterProgramming();
  // Covers 0x20 to 0x4FFF, the configuration without the event log, which changes as sessions are
  // logged.
  const uint16_t crc = Crc16(bench.Panel.Memory().data() + 0x20, 20448);
  const uint64_t restartAt = bench.Bus.NowUs();
  bench.Exchange(0x18950000, {1});
  EXPECT_FALSE(bench.Panel.ProgrammingMode());
  bench.Bus.RunFor(600'000);
  // The status comes at once instead of at 3 s, the UID check half a second later.
  const uint64_t status = FirstStart(bench.Bus, recorder, Status, restartAt);
  EXPECT_LT(status - restartAt, 10'000u);
  const uint64_t uid = FirstStart(bench.Bus, recorder, UidCheck, restartAt);
  // Without this check a missing frame, returned as SimNever, could satisfy the lower bound below.
  ASSERT_NE(uid, SimNever);
  EXPECT_GE(uid - restartAt, 500'000u);
  EXPECT_EQ(Crc16(bench.Panel.Memory().data() + 0x20, 20448), crc);
}

TEST(PanelSimKeysTest, EndOfProgrammingWithoutRestartKeepsTheSession) {
  TPanelBench bench(TPanelVariant::Guard);
  TRecorder recorder;
  bench.Bus.Attach(recorder);
  bench.Bus.RunFor(2'300'000);
  bench.EnterProgramming();
  const uint64_t endAt = bench.Bus.NowUs();
  bench.Exchange(0x18950000, {0});
  EXPECT_FALSE(bench.Panel.ProgrammingMode());
  bench.Bus.RunFor(1'000'000);
  // The status keeps to its one-second beat from the start of the bus, although programming ended
  // at about 2.3 s.
  EXPECT_EQ(FirstStart(bench.Bus, recorder, Status, endAt), 3'000'000u);
}

TEST(PanelSimKeysTest, KeysAndProgrammingSessionsAreLogged) {
  TPanelBench bench(TPanelVariant::Guard);
  // Only the low byte of the record count is read, which is enough while the count stays below
  // 256. In a log that has not wrapped, the count is also the index of the next free slot.
  const int before = bench.Panel.Memory()[0x1C];
  bench.EnterProgramming();
  bench.Exchange(0x18950000, {0});
  const TImage& memory = bench.Panel.Memory();
  // Entering adds two records, the key and the start of programming, and leaving adds the third.
  ASSERT_EQ(memory[0x1C], before + 3);
  const uint8_t* newest = memory.data() + 0x5000 + 8 * before;
  EXPECT_EQ(newest[4], 14);  // "Ключ МАСТЕР 1"
  EXPECT_EQ(newest[7], 0);
  EXPECT_EQ(newest[8 + 4], 36);  // "Вход в программирование"
  EXPECT_EQ(newest[8 + 7], 0);
  EXPECT_EQ(newest[16 + 4], 36);  // "Выход из программирования"
  // Entry and exit share code 36; byte 7 tells them apart, 0 for entry and 1 for exit.
  EXPECT_EQ(newest[16 + 7], 1);
}

}  // namespace
