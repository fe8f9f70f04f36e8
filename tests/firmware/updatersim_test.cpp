// The updater against the simulated panel and its reprogrammable modules on the
// virtual 50 kbit/s bus: whole updates, the modules' flash, and each fault switch.
#include <gtest/gtest.h>

#include "fwrig.h"

namespace {

// The expected log lines spell this type out as Mod=2 and the status texts as QT-2 or QT-4, so
// another type here means changing those strings too.
constexpr int Type = TFwSimRig::Type;

TEST(FwUpdaterSim, UpdatesOneModuleWhichStartsItsNewFirmwareWhenTheSessionEnds) {
  TFwSimRig rig;
  ASSERT_TRUE(rig.EnterProgramming());
  ASSERT_TRUE(rig.Load(SimFirmwarePages(Type, 0, 1)));
  // Taken before the update, so the rise by one can be checked after the module has left its
  // loader.
  const uint8_t before = rig.Module(1).Record.Version;
  ASSERT_TRUE(rig.Update(1)) << rig.Updater.StateText;
  EXPECT_TRUE(rig.FlashHoldsFile(1));
  EXPECT_EQ(rig.LogCount("Confirm erase Mod=2, Num=1"), 1);
  EXPECT_EQ(rig.LogCount("Last page confirmed, Mod=2, Num=1"), 1);
  EXPECT_EQ(rig.Log.back(), "All modules confirmed");
  // Pages 0 and 1 make 2 pages of 8 blocks of 32 frames, 512 in all. The count is exact, so one
  // repeated block (544) fails the test.
  EXPECT_EQ(rig.Sink.DataFrames(), 2 * 8 * 32u) << "no block was sent twice";
  rig.RunFor(1500);
  EXPECT_FALSE(rig.Module(1).InLoader());
  EXPECT_EQ(rig.Module(1).Record.Version, before + 1);
  EXPECT_FALSE(rig.Sim.ProgrammingMode()) << "the session ended without a restart";
  // The panel object sees the module back in normal mode.
  rig.PollType(Type);
  EXPECT_EQ(rig.Panel->Modules.FindModule(Type, 1)->Version, before + 1);
}

TEST(FwUpdaterSim, FirePanelModulesAreUpdatedAndNamedByTheFireTable) {
  TFwSimRig rig(TPanelVariant::Fire);
  ASSERT_TRUE(rig.EnterProgramming());
  ASSERT_TRUE(rig.Load(SimFirmwarePages(Type, 0, 0)));
  ASSERT_TRUE(rig.Update(1));
  EXPECT_TRUE(rig.FlashHoldsFile(1));
  // The update ended the programming session: the key is presented again.
  rig.RunFor(1500);
  ASSERT_TRUE(rig.EnterProgramming());
  // Module 3 is silenced as soon as it is added, so the update cannot finish. It is therefore
  // started directly and given 31 s, long enough for the no-answer text to appear.
  rig.Bus.SetSilenced(rig.Modules.Add({Type, 3, 0, 0, 0, 100, 0}), true);
  rig.Updater.StartUpdate(rig.Panel.get(), Type, 3);
  rig.RunFor(31000);
  EXPECT_EQ(rig.Updater.StateText, "Нет ответа: QT-4 №3");
}

TEST(FwUpdaterSim, UpdatesEveryModuleOfTheType) {
  TFwSimRig rig;
  // Added before the poll below, which brings module 5 into the panel's collection; the update of
  // the whole type (255) is expected to reach both addresses.
  rig.Modules.Add({Type, 5, 0, 0, 0, 100, 0});
  ASSERT_TRUE(rig.EnterProgramming());
  rig.PollType(Type);
  ASSERT_NE(rig.Panel->Modules.FindModule(Type, 5), nullptr);
  const TSimFirmware firmware = SimFirmwarePages(Type, 3, 5, 7);
  ASSERT_TRUE(rig.Load(firmware));
  ASSERT_TRUE(rig.Update(255)) << rig.Updater.StateText;
  for (int address : {1, 5}) {
    EXPECT_TRUE(rig.FlashHoldsFile(address));
    EXPECT_EQ(rig.Module(address).EraseRequests(), 1);
    for (int page : {3, 4, 5}) EXPECT_TRUE(rig.Module(address).PageWritten(page));
    // Page 2 lies just below the file's range of 3 to 5 and must stay unwritten.
    EXPECT_FALSE(rig.Module(address).PageWritten(2));
  }
  const std::vector<TCanFrame> erases = rig.Sink.With(FwEraseCommand);
  ASSERT_EQ(erases.size(), 2u);
  EXPECT_EQ(erases[0].Data[0], 3);
  EXPECT_EQ(erases[0].Data[1], 3);
  EXPECT_EQ(rig.LogCount("Last page confirmed, Mod=2, Num=5"), 1);
}

// The table rows fill this struct by position, so reordering its fields means reordering every
// row.
struct TFaultCase {
  const char* Name;
  TSimModuleFaults Faults;
  const char* LoggedLine;  // a line the fault leaves in the log
  int Times;               // at least this often
  size_t MinDataFrames;
};

// Module 1 healthy, module 4 with the fault; the update completes regardless.
TEST(FwUpdaterSim, RecoversFromEachFaultOfASecondModule) {
  // Each row sets one fault. The last number is the fewest data frames expected: 512 for a clean
  // pass over two pages, or 544 where at least one block of 32 has to go out again.
  const TFaultCase cases[] = {
      {"an erase error on the first try", {-1, 1, 0, 0}, "Error erase Res=1, Mod=2, Num=4", 1, 2 * 8 * 32},
      {"a lost data frame", {-1, 0, 40, 0}, "Send FW Block=1, Mod=2, Num=0", 2, 2 * 8 * 32 + 32},
      {"confirmations 2.5 s late", {-1, 0, 0, 2500}, "Confirm Page=1, Mod=2, Num=4", 1, 2 * 8 * 32 + 32},
  };
  for (const TFaultCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TFwSimRig rig;
    rig.Modules.Add({Type, 4, 0, 0, 0, 100, 0}, c.Faults);
    ASSERT_TRUE(rig.EnterProgramming());
    rig.PollType(Type);
    ASSERT_TRUE(rig.Load(SimFirmwarePages(Type, 0, 1)));
    ASSERT_TRUE(rig.Update(0)) << rig.Updater.StateText;
    EXPECT_TRUE(rig.FlashHoldsFile(1));
    EXPECT_TRUE(rig.FlashHoldsFile(4));
    // Lower bounds, because recovery may take more than one repeat.
    EXPECT_GE(rig.LogCount(c.LoggedLine), c.Times);
    EXPECT_GE(rig.Sink.DataFrames(), c.MinDataFrames);
  }
}

// The module's confirmation of block 3 reaches the updater as one of page 0: the page's
// last blocks are still to come, and the block goes out again once the module is heard.
TEST(FwUpdaterSim, AnEarlyPageConfirmationDoesNotEndTheUpdateBeforeThePageIsWritten) {
  TFwSimRig rig;
  // Makes the rewrite happen once: the confirmation of the repeated block 3 passes unchanged, so
  // the update can complete. The hook holds a reference to this flag.
  bool rewritten = false;
  rig.Bus.SetSendHook(rig.Module(1), [&rewritten](TCanFrame& frame) {
    const bool written = (frame.Id & CanCommandMask) == FwWriteResult;
    if (written && frame.Data[0] == FwBlockWritten && frame.Data[1] == 3 && !rewritten) {
      frame.Data[0] = FwPageWritten;
      frame.Data[1] = 0;
      rewritten = true;
    }
    return true;
  });
  ASSERT_TRUE(rig.EnterProgramming());
  ASSERT_TRUE(rig.Load(SimFirmwarePages(Type, 0, 0)));
  ASSERT_TRUE(rig.Update(1)) << rig.Updater.StateText;
  // Without this check the test could pass with no confirmation ever altered.
  EXPECT_TRUE(rewritten);
  EXPECT_EQ(rig.LogCount("Confirm Page=0, Mod=2, Num=1 ignored: not awaited"), 1);
  EXPECT_EQ(rig.LogCount("Send FW Block=3, Mod=2, Num=0"), 2);
  EXPECT_TRUE(rig.Module(1).PageWritten(0));
  EXPECT_TRUE(rig.FlashHoldsFile(1));
}

TEST(FwUpdaterSim, LostFrameRepeatsItsBlockOnly) {
  TFwSimRig rig;
  rig.Module(1).Faults.LoseDataFrame = 40;  // frame 8 of block 1
  ASSERT_TRUE(rig.EnterProgramming());
  ASSERT_TRUE(rig.Load(SimFirmwarePages(Type, 0, 1)));
  ASSERT_TRUE(rig.Update(1));
  // Block numbers run on across pages: page 0 has blocks 0 to 7 and page 1 has 8 to 15. Block 1 is
  // thus logged twice only because of its repeat, and block 0 once.
  EXPECT_EQ(rig.LogCount("Send FW Block=1, Mod=2, Num=0"), 2);
  EXPECT_EQ(rig.LogCount("Send FW Block=0, Mod=2, Num=0"), 1);
  // 16 blocks plus the repeated one, 17 * 32 = 544 frames; the whole block is resent, not just the
  // lost frame.
  EXPECT_EQ(rig.Sink.DataFrames(), 17 * 32u);
  EXPECT_TRUE(rig.FlashHoldsFile(1));
}

TEST(FwUpdaterSim, AModuleThatFallsSilentIsNamedAndQueriedWithoutEnd) {
  TFwSimRig rig;
  rig.Module(1).Faults.StopAfterPage = 0;
  ASSERT_TRUE(rig.EnterProgramming());
  ASSERT_TRUE(rig.Load(SimFirmwarePages(Type, 0, 2)));
  rig.Updater.StartUpdate(rig.Panel.get(), Type, 1);
  rig.RunUntil([&] { return rig.LogCount("Confirm Page=0, Mod=2, Num=1") == 1; }, 60000);
  ASSERT_TRUE(rig.Module(1).Silent());
  rig.RunFor(25000);
  EXPECT_EQ(rig.Updater.StateText, "Отправка страницы памяти");
  // Brings the silence to 31 s. At 25 s the state text was still the sending one, so the limit
  // lies between the two.
  rig.RunFor(6000);
  EXPECT_EQ(rig.Updater.StateText, "Нет ответа: QT-2 №1");
  EXPECT_TRUE(rig.Updater.Active);
  const size_t queries = rig.Sink.With(FwPresenceCommand).size();
  rig.RunFor(1000);
  // At least 9 more queries within 1000 ms; naming the silent module does not stop the polling.
  EXPECT_GE(rig.Sink.With(FwPresenceCommand).size(), queries + 9) << "queried at every poll";
  rig.Updater.Abort();
  EXPECT_EQ(rig.Updater.StateText, "Обновление прервано");
  EXPECT_TRUE(rig.Module(1).InLoader()) << "left as it is";
}

TEST(FwUpdaterSim, AnAbortedUpdateLeavesTheModuleInItsLoaderAndANewStartCompletesIt) {
  TFwSimRig rig;
  ASSERT_TRUE(rig.EnterProgramming());
  ASSERT_TRUE(rig.Load(SimFirmwarePages(Type, 0, 1)));
  rig.Updater.StartUpdate(rig.Panel.get(), Type, 1);
  // Stops inside page 0, before its 8 blocks are all sent.
  rig.RunUntil([&] { return rig.Updater.CurrentBlock == 3; }, 60000);
  rig.Updater.Abort();
  const size_t sent = rig.Sink.Frames.size();
  rig.RunFor(3000);
  EXPECT_EQ(rig.Sink.Frames.size(), sent);
  EXPECT_TRUE(rig.Module(1).InLoader());
  // The module collection now sees it in its loader.
  rig.PollType(Type);
  EXPECT_EQ(rig.Panel->Modules.FindModule(Type, 1)->LoaderMode, 1);
  // No new EnterProgramming is needed here, unlike after a completed update, which ends the
  // session.
  ASSERT_TRUE(rig.Update(1));
  EXPECT_TRUE(rig.FlashHoldsFile(1));
}

}  // namespace
