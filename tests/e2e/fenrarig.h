#pragma once
// The whole road from the panel object to the simulated panel: a simulated
// installation on a 500 kbit/s bus in real time, the real adapter driver and its I/O
// thread opened on its virtual adapter through a TFenraLink, and a panel session.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "session/fenralink.h"
#include "session/panelsession.h"
#include "session/siminstallation.h"

class FenraE2eTest : public ::testing::Test {
protected:
  static constexpr uint32_t BitRate = 500000;
  static constexpr int SpeedCode = 5;

  // Builds the installation with the variant's demo content (in place of one built
  // before); Open connects to it.
  void Build(TPanelVariant variant);
  // Opens the adapter (events set on Link->Adapter().ThreadEvents before take effect)
  // and starts a new session on the link.
  bool Open();
  void TearDown() override;

  // Connect, synchronise and present the panel's МАСТЕР key.
  bool Prepare();
  std::string MasterKey();
  // Lets ms milliseconds pass in turns of the session's period.
  void Pass(unsigned ms);
  TImage PanelMemory();
  TTarvik& Panel() { return Session->Panel(); }

  std::unique_ptr<TSimulatedInstallation> Site;
  std::unique_ptr<TFenraLink> Link;
  std::unique_ptr<TPanelSession> Session;
};

// The configuration areas of two images are the same.
::testing::AssertionResult SameConfiguration(const TImage& expected, const TImage& actual);
