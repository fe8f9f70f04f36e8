#include "fenrarig.h"

#include <algorithm>

void FenraE2eTest::Build(TPanelVariant variant) {
  TearDown();
  std::string error;
  Site = TSimulatedInstallation::Create(variant, "", error, BitRate);
  ASSERT_TRUE(Site) << error;
  Link = std::make_unique<TFenraLink>(Site->Backend());
}

bool FenraE2eTest::Open() {
  std::string error;
  if (!Link->Open(TSimulatedInstallation::AdapterSerial, error, SpeedCode)) {
    ADD_FAILURE() << error;
    return false;
  }
  Session = std::make_unique<TPanelSession>(*Link);
  return true;
}

// Reverse order of construction: the session holds a reference to the link, and the link was made
// on the installation's backend.
void FenraE2eTest::TearDown() {
  Session.reset();
  Link.reset();
  Site.reset();
}

std::string FenraE2eTest::MasterKey() {
  std::string key;
  Site->WithPanel([&](TPanelSim& panel, TSimBus&, TSimAdapter&) { key = panel.DefaultMasterKey(); });
  return key;
}

bool FenraE2eTest::Prepare() {
  const bool ready = Session->Connect() && Session->Synchronise() && Session->Authorise(MasterKey());
  if (!ready) ADD_FAILURE() << Session->Error();
  return ready;
}

void FenraE2eTest::Pass(unsigned ms) {
  // Rounds up to whole turns of 10 ms: 25 takes three turns.
  for (unsigned waited = 0; waited < ms; waited += 10) Link->Wait(10);
}

TImage FenraE2eTest::PanelMemory() {
  TImage memory{};
  Site->WithPanel([&](TPanelSim& panel, TSimBus&, TSimAdapter&) { memory = panel.Memory(); });
  return memory;
}

::testing::AssertionResult SameConfiguration(const TImage& expected, const TImage& actual) {
  // ConfigAreaEnd is the last address of the area, hence the + 1 for a half-open range.
  const auto begin = ConfigAreaStart, end = ConfigAreaEnd + 1;
  const auto diff = std::mismatch(expected.begin() + begin, expected.begin() + end, actual.begin() + begin);
  if (diff.first == expected.begin() + end) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "first difference at address " << (diff.first - expected.begin());
}
