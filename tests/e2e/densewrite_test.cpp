// Dense writes of both variants through the command-line tool's session against the
// strict simulated panel in virtual time, with no receive buffer in the panel, its
// state cycle and its demo scenario sending higher-priority traffic all the while:
// write frames held back on the bus by that traffic must still arrive 10 ms apart.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "e2e/virtuallink.h"
#include "model/tarvikcommands.h"
#include "model/tarvikpanels.h"
#include "session/panelsession.h"
#include "sim/scenario.h"
#include "sim/simtrace.h"

namespace {

constexpr int Runs = 100;
constexpr uint64_t ImageSeed = 20261221;

TEST(DenseWrite, LosesNoFrameToArbitrationOverManyRuns) {
  for (TPanelVariant variant : {TPanelVariant::Guard, TPanelVariant::Fire}) {
    SCOPED_TRACE(VariantNumber(variant));
    TVirtualLink link(variant);
    link.Sim.ReceiveBuffer = 0;
    link.Sim.StatePeriodUs = 1'000'000;
    auto scenario = std::make_shared<TScenario>();
    std::string error;
    ASSERT_TRUE(ParseScenario(DemoScenarioText(variant), variant, *scenario, error)) << error;
    link.Sim.SetScenario(scenario);
    const TImage image = VariedImage(variant, ImageSeed);
    link.Sim.LoadMemory(image.data(), image.size());

    std::unique_ptr<TTarvik> panel = MakePanel(variant);
    panel->NewConfiguration();
    TPanelSession session(link);
    TSimTrace trace;
    link.Bus.Attach(trace);
    ASSERT_TRUE(session.Connect(std::move(panel))) << session.Error();
    ASSERT_TRUE(session.Synchronise() && session.Authorise(link.Sim.MasterKey()) && session.ReadConfiguration())
        << session.Error();
    for (int run = 0; run < Runs; ++run) {
      // Each run meets the panel's traffic at another moment.
      link.Wait(unsigned(37 * run % 1000));
      const uint64_t lostBefore = link.Sim.EarlyWrites();
      trace.Clear();
      ASSERT_TRUE(session.Synchronise() && session.Authorise(link.Sim.MasterKey()) && session.WriteConfiguration())
          << "run " << run << ": " << session.Error();
      ASSERT_GT(trace.With(cmdMemoryWrite).size(), 1000u);
      ASSERT_EQ(link.Sim.EarlyWrites(), lostBefore) << "run " << run;
      ASSERT_EQ(link.Sim.EarlyFills(), 0u) << "run " << run;
    }
  }
}

}  // namespace
