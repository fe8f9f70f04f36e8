// A module firmware update through the whole road: the updater and the panel object,
// the adapter driver with its I/O thread, the virtual FTDI device, the simulated
// adapter, panel and modules, all real.
#include <algorithm>

#include "fenrarig.h"
#include "firmware/tarvikfw.h"
#include "session/firmwarerun.h"
#include "sim/simfirmware.h"

namespace {

TEST_F(FenraE2eTest, FirmwareReachesTheFlashOfEveryModuleOfTheType) {
  Build(TPanelVariant::Guard);
  std::string error;
  ASSERT_TRUE(Site->AddModules("2:6", error)) << error;
  ASSERT_TRUE(Open());
  ASSERT_TRUE(Prepare());
  TTarvikFwUpdater updater;
  updater.FwFile = std::make_unique<TFirmwareFile>();
  const TSimFirmware firmware = SimFirmwarePages(2, 1, 2, 5);
  ASSERT_TRUE(updater.FwFile->LoadFromBytes("e2e.enc", BuildSimFirmware(firmware)));
  std::vector<std::string> log;
  updater.OnLog = [&](const std::string& line) { log.push_back(line); };
  TFirmwareRun run(*Link, Panel(), updater);
  ASSERT_TRUE(run.WaitForProgrammingMode(3000));
  ASSERT_TRUE(run.LearnModules(2, 500));
  ASSERT_NE(Panel().Modules.FindModule(2, 6), nullptr);

  updater.StartUpdate(&Panel(), 2, 255);
  ASSERT_TRUE(updater.Active) << updater.StateText;
  ASSERT_TRUE(run.RunUntil([&] { return !updater.Active; }, 30000)) << updater.StateText;
  EXPECT_EQ(updater.StateText, "Обновление завершено успешно");
  EXPECT_EQ(std::count(log.begin(), log.end(), "Last page confirmed, Mod=2, Num=6"), 1);
  run.RunUntil([] { return false; }, 300);
  Site->WithModules([&](TSimModuleSet& modules, TSimBus&) {
    for (int address : {1, 6}) {
      const TSimLoaderModule* module = modules.Find(2, address);
      ASSERT_NE(module, nullptr);
      EXPECT_FALSE(module->InLoader()) << "back in normal mode after the session's end";
      for (uint32_t page : {1u, 2u}) {
        const std::vector<uint8_t> expected = SimFirmwarePage(firmware, page, 2048);
        EXPECT_TRUE(std::equal(expected.begin(), expected.end(), module->Flash().begin() + page * 2048))
            << "module " << address << " page " << page;
      }
    }
  });
  EXPECT_EQ(Link->Adapter().GetStatistics().BadPackets, 0u);
}

}  // namespace
