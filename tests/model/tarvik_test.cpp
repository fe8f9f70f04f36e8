#include "model/tarvik.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// A panel without a layout of its own: its decode list is whatever the test puts in
// Items, and DecodeItem records what it was handed.
class TBarePanel : public TTarvik {
public:
  TBarePanel() : TTarvik(TPanelVariant::Guard) {}

  struct TCall {
    int Address;
    int Length;
    std::vector<uint8_t> Bytes;
  };
  std::vector<std::pair<int, int>> Items;
  std::vector<TCall> Calls;

  // Copies eight bytes whatever the length, so the tests can see the padding behind a short item.
  // This relies on the caller's buffer holding at least eight bytes.
  void DecodeItem(int address, const uint8_t* bytes, int length) override {
    Calls.push_back({address, length, std::vector<uint8_t>(bytes, bytes + 8)});
  }
  void BuildReadList() override {}
  void BuildDecodeList() override {
    for (auto [address, length] : Items) AddDecodeItem(address, length);
  }
  void BuildWriteList() override {}
};

// A lookup without the create flag leaves the list untouched. Positions follow creation, not
// number: 5 was made before 2, so it stays at position 0, and a position outside the list gives
// nullptr.
TEST(TarvikLists, FindCreatesOnlyWhenAskedAndKeepsCreationOrder) {
  TTarvikRelayList relays;
  EXPECT_EQ(relays.Find(5, false), nullptr);
  EXPECT_EQ(relays.Count(), 0);

  TTarvikRelay* five = relays.Find(5, true);
  ASSERT_NE(five, nullptr);
  EXPECT_EQ(five->Index, 5);
  EXPECT_EQ(five->RelayType, 0);
  EXPECT_EQ(five->WiresMask, TWireSet{});
  TTarvikRelay* two = relays.Find(2, true);

  EXPECT_EQ(relays.Find(5, true), five);
  EXPECT_EQ(relays.Find(2, false), two);
  ASSERT_EQ(relays.Count(), 2);
  EXPECT_EQ(relays.Items(0), five);
  EXPECT_EQ(relays.Items(1), two);
  EXPECT_EQ(relays.Items(2), nullptr);
  EXPECT_EQ(relays.Items(-1), nullptr);
}

// A key is identified by level and number together, so 0/5 and 1/5 are two keys. A new key of
// level 0 starts with eight zeros in AliceCards, and one of level 1 with an empty text.
TEST(TarvikLists, FindByLevelMatchesLevelAndIndex) {
  TTarvikKeyList keys;
  TTarvikKey* hoz5 = keys.FindByLevel(0, 5, true);
  EXPECT_EQ(hoz5->AliceCards, "00000000");

  EXPECT_EQ(keys.FindByLevel(1, 5, false), nullptr);
  TTarvikKey* gz5 = keys.FindByLevel(1, 5, true);
  ASSERT_NE(gz5, hoz5);
  EXPECT_EQ(gz5->Level, 1);
  EXPECT_EQ(gz5->Index, 5);
  EXPECT_EQ(gz5->AliceCards, "");

  TTarvikKey* hoz7 = keys.FindByLevel(0, 7, true);
  EXPECT_EQ(hoz7->Level, 0);
  EXPECT_EQ(hoz7->AliceCards, "00000000");

  EXPECT_EQ(keys.FindByLevel(0, 5, true), hoz5);
  EXPECT_EQ(keys.FindByLevel(1, 5, true), gz5);
  EXPECT_EQ(keys.Count(), 3);
  // Find ignores the level and returns the first key with that number.
  EXPECT_EQ(keys.Find(5, false), hoz5);
}


// The lists made in order (every configuration's) are looked up by position; one
// element out of order, or a clear, must not make a lookup return another element.
TEST(TarvikLists, LookupsFindTheirElementInListsMadeInOrderAndOutOfIt) {
  TTarvikWireList wires;
  for (int i = 0; i < 4; ++i) wires.Find(i, true);
  EXPECT_EQ(wires.Find(2, false), wires.Items(2));
  EXPECT_EQ(wires.Find(4, false), nullptr);
  EXPECT_EQ(wires.Find(-1, false), nullptr);
  TTarvikWire* nine = wires.Find(9, true);
  TTarvikWire* four = wires.Find(4, true);
  EXPECT_EQ(wires.Items(5), four);
  EXPECT_EQ(wires.Find(4, false), four);
  EXPECT_EQ(wires.Find(9, false), nine);
  EXPECT_EQ(wires.Find(5, false), nullptr);
  wires.Clear();
  TTarvikWire* seven = wires.Find(7, true);
  EXPECT_EQ(wires.Find(0, false), nullptr);
  EXPECT_EQ(wires.Find(7, false), seven);

  TTarvikKeyList keys;
  for (int level = 0; level < 2; ++level)
    for (int i = 0; i < 3; ++i) keys.FindByLevel(level, i, true);
  for (int round = 0; round < 2; ++round)
    for (int position : {0, 1, 2, 3, 4, 5, 4, 0, 5, 5, 2}) {
      const TTarvikKey* key = keys.Items(position);
      EXPECT_EQ(keys.FindByLevel(key->Level, key->Index, false), key) << position;
    }
  EXPECT_EQ(keys.FindByLevel(1, 3, false), nullptr);
  TTarvikKey* added = keys.FindByLevel(1, 3, true);
  EXPECT_EQ(keys.FindByLevel(0, 0, false), keys.Items(0));
  EXPECT_EQ(keys.FindByLevel(1, 3, false), added);
  EXPECT_EQ(keys.Count(), 7);
}

// FindByLevel keeps the keys by index; what is done to the list outside it (a level
// set, a key added through Find, a clear and as many keys again) must not make it
// miss a key or return another.
TEST(TarvikLists, FindByLevelFollowsChangesMadeOutsideIt) {
  TTarvikKeyList keys;
  for (int i = 0; i < 3; ++i) keys.FindByLevel(0, i, true);
  keys.Items(1)->Level = 2;
  EXPECT_EQ(keys.FindByLevel(0, 1, false), nullptr);
  EXPECT_EQ(keys.FindByLevel(2, 1, false), keys.Items(1));
  TTarvikKey* appended = keys.Find(7, true);
  EXPECT_EQ(keys.FindByLevel(0, 7, false), appended);
  EXPECT_EQ(keys.FindByLevel(0, 2, false), keys.Items(2));

  keys.Clear();
  for (int i = 0; i < 4; ++i) keys.Find(i, true);
  keys.Items(2)->Level = 3;
  EXPECT_EQ(keys.FindByLevel(0, 3, false), keys.Items(3));
  EXPECT_EQ(keys.FindByLevel(0, 7, false), nullptr);
  EXPECT_EQ(keys.FindByLevel(3, 2, false), keys.Items(2));
  EXPECT_EQ(keys.FindByLevel(0, 2, false), nullptr);
  EXPECT_EQ(keys.FindByLevel(0, 1, true), keys.Items(1));
  EXPECT_EQ(keys.Count(), 4);

  // Indexes far outside the panels' are found too.
  for (int index : {-1, 100000}) {
    TTarvikKey* key = keys.FindByLevel(1, index, true);
    EXPECT_EQ(keys.FindByLevel(0, 0, false), keys.Items(0));
    EXPECT_EQ(keys.FindByLevel(1, index, false), key) << index;
    EXPECT_EQ(keys.FindByLevel(0, index, false), nullptr) << index;
  }
}
TEST(TarvikNewConfiguration, ClearsImageAndWiresWithoutDuplicates) {
  TBarePanel panel;
  panel.NewConfiguration();
  panel.Image[0x0020] = 0x55;
  panel.Image[ImageSize - 1] = 0xAA;
  panel.ModuleMasks[7] = 3;
  panel.ObjectName = "Склад";
  panel.ObjectAddress = "ул. Лесная, 4";
  TTarvikWire* wire = panel.Wires.Find(3, true);
  wire->WireType = 2;
  wire->SetWireReaction(3);
  wire->SetWireMode(1);
  wire->ZoneIndex = 9;
  wire->DelayIn = 10;
  wire->DelayOut = 20;
  wire->Verification = true;
  wire->State = 5;

  panel.NewConfiguration();

  EXPECT_TRUE(panel.HasConfig);
  EXPECT_EQ(panel.Image, TImage{});
  EXPECT_EQ(panel.ModuleMasks, (std::array<uint32_t, 16>{}));
  EXPECT_EQ(panel.ObjectName, "Новый объект");
  EXPECT_EQ(panel.ObjectAddress, "Адрес объекта");
  ASSERT_EQ(panel.Wires.Count(), 256);
  for (int i = 0; i < 256; ++i) EXPECT_EQ(panel.Wires.Items(i)->Index, i);
  EXPECT_EQ(panel.Wires.Find(3, false), wire);
  EXPECT_EQ(wire->WireType, 0);
  EXPECT_EQ(wire->WireReaction(), 0);
  EXPECT_EQ(wire->WireMode(), 0);
  EXPECT_EQ(wire->ZoneIndex, 0);
  EXPECT_EQ(wire->DelayIn, 0);
  EXPECT_EQ(wire->DelayOut, 0);
  EXPECT_TRUE(wire->Verification);
  EXPECT_EQ(wire->State, 5);
}

// Items are handed over in list order, not by address: 0x104 comes before 0x100. Two bytes from
// 0x104 are 0x14 and 0x15, followed by zeros.
TEST(TarvikDecodeImage, HandsEachItemItsBytesInListOrder) {
  TBarePanel panel;
  for (int i = 0; i < 8; ++i) panel.Image[size_t(0x100 + i)] = uint8_t(0x10 + i);
  panel.Image[ImageSize - 1] = 0x7F;
  // The last item starts on the final byte but needs three more, so it still gets its call, with
  // zeros even in place of the 0x7F that lies inside the image.
  panel.Items = {{0x104, 2}, {0x100, 8}, {ImageSize - 1, 1}, {ImageSize - 1, 4}};

  panel.DecodeImage();

  ASSERT_EQ(panel.Calls.size(), 4u);
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(panel.Calls[i].Address, panel.Items[i].first);
    EXPECT_EQ(panel.Calls[i].Length, panel.Items[i].second);
  }
  EXPECT_EQ(panel.Calls[0].Bytes, (std::vector<uint8_t>{0x14, 0x15, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(panel.Calls[1].Bytes, (std::vector<uint8_t>{0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17}));
  EXPECT_EQ(panel.Calls[2].Bytes, (std::vector<uint8_t>{0x7F, 0, 0, 0, 0, 0, 0, 0}));
  // An item running past the end of the image is never read.
  EXPECT_EQ(panel.Calls[3].Bytes, std::vector<uint8_t>(8, 0));
  EXPECT_TRUE(panel.ReadQueue.empty());
}

struct TKeyDescriptionCase {
  TPanelVariant Variant;
  int Level;
  int Index;
  std::string Digits;
  int ZoneIndex;
  std::string Expected;
};

class TarvikKeyDescription : public testing::TestWithParam<TKeyDescriptionCase> {};

// In variant 1 the level chooses the kind of key, and the zone line is added just for level 0. In
// variant 2 the kind is not named; levels 1 and 3 get an access line, while 0 and 4 read as not
// set. Variants 0 and 3 give an empty text.
TEST_P(TarvikKeyDescription, Text) {
  const TKeyDescriptionCase& c = GetParam();
  TTarvikKey key;
  key.Level = uint8_t(c.Level);
  key.Index = c.Index;
  key.Digits = c.Digits;
  key.ZoneIndex = c.ZoneIndex;
  EXPECT_EQ(KeyDescription(key, c.Variant), c.Expected);
}

// The "no serial" text begins with a Latin capital C.
const std::string NoSerial = std::string("C") + "ерийный номер не задан";

INSTANTIATE_TEST_SUITE_P(
    Variants, TarvikKeyDescription,
    testing::Values(TKeyDescriptionCase{TPanelVariant::Guard, 0, 4, "00000A1B2C3D4E", 2, "Ключ ХОЗ №5\r\r00000A1B2C3D4E\rЗона 3"},
                    TKeyDescriptionCase{TPanelVariant::Guard, 0, 0, "", 0, "Ключ ХОЗ №1\r\r" + NoSerial + "\rЗона 1"},
                    TKeyDescriptionCase{TPanelVariant::Guard, 1, 15, "12", 4, "Ключ ГЗ №16\r\r12"},
                    TKeyDescriptionCase{TPanelVariant::Guard, 2, 13, "", 0, "Ключ МОНТЕР №14\r\r" + NoSerial},
                    TKeyDescriptionCase{TPanelVariant::Guard, 3, 0, "0593", 0, "Ключ МАСТЕР №1\r\r0593"},
                    TKeyDescriptionCase{TPanelVariant::Guard, 4, 1, "77", 0, "Ключ ??? №2\r\r77"},
                    TKeyDescriptionCase{TPanelVariant::Fire, 1, 0, "0593", 0, "Ключ №1\r\r0593\rУровень доступа 1"},
                    TKeyDescriptionCase{TPanelVariant::Fire, 3, 9, "AB", 0, "Ключ №10\r\rAB\rУровень доступа 3"},
                    TKeyDescriptionCase{TPanelVariant::Fire, 0, 2, "AB", 0, "Ключ №3\r\rAB\rУровень не задан"},
                    TKeyDescriptionCase{TPanelVariant::Fire, 4, 2, "AB", 0, "Ключ №3\r\rAB\rУровень не задан"},
                    TKeyDescriptionCase{TPanelVariant::Fire, 2, 2, "", 0, "Ключ №3\r\r" + NoSerial},
                    TKeyDescriptionCase{TPanelVariant::None, 0, 0, "AB", 0, ""},
                    TKeyDescriptionCase{static_cast<TPanelVariant>(3), 0, 0, "AB", 0, ""}));

}  // namespace

TEST(TarvikVariant, OnlyAStatusWithIdentifierZeroRevealsTheVariant) {
  const uint8_t guard[8] = {0, 0, 0, 0x4C, 3};
  const uint8_t fire[8] = {0, 0, 0, 0x0C, 3};
  EXPECT_EQ(DetectVariant(0, guard, 8), TPanelVariant::Guard);
  EXPECT_EQ(DetectVariant(0, fire, 8), TPanelVariant::Fire);
  EXPECT_EQ(DetectVariant(1, guard, 8), TPanelVariant::None);
  EXPECT_EQ(DetectVariant(0x18700000, guard, 8), TPanelVariant::None);
  EXPECT_EQ(DetectVariant(0, guard, 3), TPanelVariant::Fire) << "a short status reads the missing byte as zero";
}
