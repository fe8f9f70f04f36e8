// Any text read as a scenario of the simulated panel: the parser reads within the text,
// and a scenario it accepts runs on a panel of its variant without leaving its arrays.
#include <string>

#include "sim/canbus.h"
#include "sim/panelsim.h"
#include "sim/scenario.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  for (TPanelVariant variant : {TPanelVariant::Guard, TPanelVariant::Fire}) {
    auto scenario = std::make_shared<TScenario>();
    std::string error;
    if (!ParseScenario(text, variant, *scenario, error)) continue;
    TSimBus bus;
    TPanelSim panel(variant);
    bus.Attach(panel);
    panel.SetScenario(scenario);
    panel.SkipScenario(uint64_t(20e6));
    bus.RunFor(100'000);
  }
  return 0;
}
