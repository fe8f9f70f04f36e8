// The record of an edit against a whole configuration changed at once: every setting
// the panel's memory holds, of every element kind and of the object, goes back and
// forth, and a change that touches nothing leaves an empty record.
#include <gtest/gtest.h>

#include <random>

#include "model/tarvik.h"
#include "model/tarvikitems.h"
#include "model/tarvikpanels.h"
#include "model/configchange.h"

namespace {

TImage Encoded(TTarvik& panel) {
  panel.EncodeForWrite();
  return panel.Image;
}

class ConfigChange : public ::testing::TestWithParam<TPanelVariant> {};

TEST_P(ConfigChange, EverySettingOfTheImageGoesBackAndForth) {
  const auto panel = MakePanel(GetParam());
  panel->NewConfiguration();
  const TImage before = Encoded(*panel);
  TConfigChange change(*panel);
  // Any bytes at all in the configuration area, decoded into the elements.
  std::mt19937 bytes{uint32_t(GetParam())};
  for (int address = ConfigAreaStart; address <= ConfigAreaEnd; ++address)
    panel->Image[size_t(address)] = uint8_t(bytes());
  panel->DecodeImage();
  const TImage after = Encoded(*panel);
  ASSERT_NE(after, before);
  change.Finish(*panel);
  ASSERT_FALSE(change.Empty());

  change.Restore(*panel, true);
  EXPECT_EQ(Encoded(*panel), before);
  change.Restore(*panel, false);
  EXPECT_EQ(Encoded(*panel), after);
  std::vector<int> codes;
  for (const TChangedKind& kind : change.Changed()) codes.push_back(kind.Code);
  const std::vector<int> kinds = GetParam() == TPanelVariant::Guard
                                     ? std::vector<int>{ekObject, ekWires, ekZones, ekIntSirens, ekRelays, ekHozKeys,
                                                        ekGzKeys, ekMonterKeys, ekMasterKeys}
                                     : std::vector<int>{ekObject, ekWires, ekZones, ekIntSirens, ekRelays, ekKeys,
                                                        ekExtSirens, ekQdRelays};
  EXPECT_EQ(codes, kinds);
}

TEST_P(ConfigChange, NothingChangedIsAnEmptyRecord) {
  const auto panel = MakePanel(GetParam());
  panel->NewConfiguration();
  TConfigChange change(*panel);
  // What the panel reports is no setting.
  panel->Wires.Find(0, false)->State = 2;
  panel->Relays.Find(0, false)->IsOn = true;
  panel->LastKeyCode = "12";
  change.Finish(*panel);
  EXPECT_TRUE(change.Empty());
  EXPECT_TRUE(change.Changed().empty());
  EXPECT_FALSE(change.Touches(ekWires, 0));
}

INSTANTIATE_TEST_SUITE_P(BothVariants, ConfigChange, ::testing::Values(TPanelVariant::Guard, TPanelVariant::Fire));

}  // namespace
