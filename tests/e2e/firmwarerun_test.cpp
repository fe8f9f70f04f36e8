// The command-line tool's firmware run on a virtual bus: its polls and its limits follow
// the clock while two modules' confirmations keep ending the turns' waits early.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "e2e/virtuallink.h"
#include "firmware/tarvikfw.h"
#include "model/tarvikpanels.h"
#include "session/firmwarerun.h"
#include "session/panelsession.h"
#include "sim/simfirmware.h"
#include "sim/simmodules.h"

namespace {

// Runs a firmware update for two simulated modules in the virtual time of the bus. The fixture
// connects and authorises a session, learns the modules and starts the update; the test then
// drives Run in limited stretches until the updater is no longer active. Each poll leaves its tick
// in Polls, so the spacing is judged once the update has ended.
constexpr int ModuleType = 2;
constexpr uint64_t PollMs = 100;

class FirmwareRun : public ::testing::Test {
protected:
  void SetUp() override {
    Modules.TakeFrom(Link.Sim);
    AddSimModules(Modules, {{ModuleType, 2, {}}});
    Modules.AttachTo(Link.Bus);
    std::unique_ptr<TTarvik> panel = MakePanel(TPanelVariant::Guard);
    panel->NewConfiguration();
    ASSERT_TRUE(Session.Connect(std::move(panel))) << Session.Error();
    ASSERT_TRUE(Session.Synchronise()) << Session.Error();
    ASSERT_TRUE(Session.Authorise(Link.Sim.DefaultMasterKey())) << Session.Error();
    Updater.FwFile = std::make_unique<TFirmwareFile>();
    ASSERT_TRUE(Updater.FwFile->LoadFromBytes("run.enc", BuildSimFirmware(SimFirmwarePages(ModuleType, 0, 3))));
    Run = std::make_unique<TFirmwareRun>(Link, Session.Panel(), Updater);
    // Set before the first wait, so the gaps checked at the end also cover the setup and the joins
    // between separate runs.
    Run->OnPoll = [this] { Polls.push_back(Tick64()); };
    ASSERT_TRUE(Run->WaitForProgrammingMode(3000));
    ASSERT_TRUE(Run->LearnModules(ModuleType, 500));
    Updater.StartUpdate(&Session.Panel(), ModuleType, 255);
    ASSERT_TRUE(Updater.Active) << Updater.StateText;
    ASSERT_EQ(Updater.Modules.size(), 2u);
  }

  // Run is built on Link, Session and Updater, so it is declared after them and destroyed before
  // them.
  TVirtualLink Link{TPanelVariant::Guard};
  TSimModuleSet Modules;
  TPanelSession Session{Link};
  TTarvikFwUpdater Updater;
  std::unique_ptr<TFirmwareRun> Run;
  std::vector<uint64_t> Polls;  // the tick of every poll
};

TEST_F(FirmwareRun, LimitAndPollsFollowTheClockWhileFramesArrive) {
  // A limit that ends in the middle of the blocks, whose confirmations keep arriving.
  ASSERT_TRUE(Run->RunUntil([this] { return Updater.CurrentPage > 0; }, 30000));
  const uint64_t start = Tick64();
  ASSERT_TRUE(Run->RunUntil([] { return false; }, 1000));
  EXPECT_GE(Tick64() - start, 1000u);
  // The overshoot is one turn at most: a limit of 1000 ms must end within 1000 + TurnMs.
  EXPECT_LT(Tick64() - start, 1000u + TFirmwareRun::TurnMs + 1);
  ASSERT_TRUE(Updater.Active) << "the update went on to its end inside the limit";

  ASSERT_TRUE(Run->RunUntil([this] { return !Updater.Active; }, 30000)) << Updater.StateText;
  EXPECT_EQ(Updater.StateText, TTarvikFwUpdater::StateDone);
  ASSERT_GT(Polls.size(), 20u);
  for (size_t i = 1; i < Polls.size(); ++i) {
    // A poll may not come early, and may be late only by the turn in progress.
    EXPECT_GE(Polls[i] - Polls[i - 1], PollMs) << "poll " << i;
    EXPECT_LE(Polls[i] - Polls[i - 1], PollMs + TFirmwareRun::TurnMs) << "poll " << i;
  }
}

}  // namespace
