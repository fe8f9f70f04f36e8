// Copying the edited element onto a selection, on a configuration whose elements all
// differ: each kind gives its settings to the selected elements of its own list only.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

#include "model/elementcopy.h"
#include "model/elementsettings.h"
#include "model/tarvikfire.h"
#include "model/tarvikguard.h"
#include "model/tarvikitems.h"

namespace {

template <class T>
std::unique_ptr<T> DifferingPanel() {
  auto panel = std::make_unique<T>();
  panel->NewConfiguration();
  std::mt19937 bytes{uint32_t(panel->Variant)};
  for (int address = ConfigAreaStart; address <= ConfigAreaEnd; ++address)
    panel->Image[size_t(address)] = uint8_t(bytes());
  panel->DecodeImage();
  return panel;
}

template <class T>
std::vector<T> Copied(const TElementList<T>& list) {
  std::vector<T> elements;
  for (const auto& element : list) elements.push_back(*element);
  return elements;
}

// Copies element 1 onto 0, itself and 3 (past the end of the two-element lists): 0 and
// 3 take its settings, 2 keeps its own.
template <class T>
void ExpectCopiedInList(TTarvik& panel, int code, TElementList<T>& list) {
  const std::vector<T> before = Copied(list);
  ASSERT_FALSE(SameSettings(before[0], before[1]));
  CopyElementSettings(panel, code, 1, {0, 1, 3});
  for (int index : {0, 3})
    if (const T* target = list.Find(index, false)) {
      EXPECT_TRUE(SameSettings(*target, before[1])) << index;
      EXPECT_EQ(target->Index, index);
    }
  if (list.Count() > 2) EXPECT_TRUE(SameSettings(*list.Find(2, false), before[2]));
  EXPECT_EQ(list.Count(), int(before.size()));
}

// The lists a code does not stand for stay as they were.
template <class T>
void ExpectUnchanged(const std::vector<T>& before, const TElementList<T>& list) {
  for (size_t i = 0; i < before.size(); ++i) EXPECT_TRUE(SameSettings(before[i], *list.Items(int(i)))) << i;
}

TEST(ElementCopy, GuardKindsGiveEverySetting) {
  auto panel = DifferingPanel<TTarvikGuard>();
  const auto relays = Copied(panel->Relays);
  ExpectCopiedInList(*panel, ekWires, panel->Wires);
  ExpectCopiedInList(*panel, ekZones, panel->Zones);
  ExpectCopiedInList(*panel, ekIntSirens, panel->Sirens);
  ExpectUnchanged(relays, panel->Relays);
  ExpectCopiedInList(*panel, ekRelays, panel->Relays);
}

TEST(ElementCopy, FireKindsGiveEverySettingButTheExternalSirensDelay) {
  auto panel = DifferingPanel<TTarvikFire>();
  const auto relays = Copied(panel->Relays);
  ExpectCopiedInList(*panel, ekWires, panel->Wires);
  ExpectCopiedInList(*panel, ekZones, panel->Zones);
  ExpectCopiedInList(*panel, ekIntSirens, panel->IntSirens);
  ExpectCopiedInList(*panel, ekQdRelays, panel->QdRelays);
  ExpectUnchanged(relays, panel->Relays);
  ExpectCopiedInList(*panel, ekRelays, panel->Relays);

  const auto sirens = Copied(panel->ExtSirens);
  ASSERT_NE(sirens[1].DelayTime, sirens[0].DelayTime);
  CopyElementSettings(*panel, ekExtSirens, 1, {0});
  const TTarvikFireExtSiren& target = *panel->ExtSirens.Find(0, false);
  EXPECT_EQ(target.SirenType, sirens[1].SirenType);
  EXPECT_EQ(target.ZoneIndex, sirens[1].ZoneIndex);
  EXPECT_EQ(target.DelayTime, sirens[0].DelayTime);
}

// The guard keys are copied by level only: the kind code of every key copies none.
TEST(ElementCopy, GuardKeysAreNotCopiedAcrossLevels) {
  auto panel = DifferingPanel<TTarvikGuard>();
  const auto keys = Copied(panel->Keys);
  CopyElementSettings(*panel, ekKeys, 0, {1, 2});
  ExpectUnchanged(keys, panel->Keys);
}

}  // namespace
