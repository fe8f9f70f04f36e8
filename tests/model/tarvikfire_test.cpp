#include "model/tarvikfire.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

// Stage headings are recognised by their prefix: rfind with position 0 can match only at the start
// of the line, so it does not search the rest.
std::vector<std::string> StageLines(const TRequestQueue& queue) {
  std::vector<std::string> stages;
  for (const std::string& line : queue)
    if (line.rfind("Stage", 0) == 0) stages.push_back(line);
  return stages;
}

// The complement of StageLines, in queue order. It also keeps the closing "0" of a write queue,
// which is why that line shows up in the expected item lists.
std::vector<std::string> ItemLines(const TRequestQueue& queue) {
  std::vector<std::string> items;
  for (const std::string& line : queue)
    if (line.rfind("Stage", 0) != 0) items.push_back(line);
  return items;
}

// Decodes one item given as a list of bytes, as DecodeImage would hand it over.
void Decode(TTarvikFire& fire, int address, std::vector<uint8_t> bytes) {
  // Short lists are filled with zeros up to 8 bytes and longer ones would be cut, so a test can
  // name just the bytes it cares about. The vector is taken by value, so the caller's list stays
  // unchanged.
  bytes.resize(8);
  fire.DecodeItem(address, bytes.data(), 8);
}

TEST(TarvikFire, StartsAsEmptyFirePanel) {
  TTarvikFire fire;
  EXPECT_EQ(fire.Variant, TPanelVariant::Fire);
  EXPECT_EQ(fire.ModelName(), "Тарвик-Ф");
  EXPECT_EQ(fire.Zones.Count() + fire.QdRelays.Count() + fire.IntSirens.Count() + fire.ExtSirens.Count() +
                fire.Wires.Count() + fire.Keys.Count() + fire.Relays.Count(),
            0);
}

TEST(TarvikFireDecode, WireByteCarriesAllFourFields) {
  TTarvikFire fire;
  // Wires start at address 256 with one byte each, so byte 3 of the item at 264 is wire 11. 0xD9
  // is 11 01 1 001 in binary: mode 3, reaction 1, verification on, type 1.
  Decode(fire, 256 + 8, {0, 0, 0, 0xD9});
  const TTarvikWire* wire = fire.Wires.Find(11, false);
  ASSERT_NE(wire, nullptr);
  EXPECT_EQ(wire->WireType, 1);
  EXPECT_TRUE(wire->Verification);
  EXPECT_EQ(wire->WireReaction(), 1);
  EXPECT_EQ(wire->WireMode(), 3);
  EXPECT_EQ(fire.Wires.Count(), 8);  // the item covers wires 8..15
}

TEST(TarvikFireDecode, WireItemStopsAtTheEndOfTheTable) {
  TTarvikFire fire;
  // Address 508 is wire 252, so only four of the eight bytes belong to wires 252 to 255. The rest
  // must be dropped, not stored as wires 256 and up.
  Decode(fire, 508, {1, 1, 1, 1, 1, 1, 1, 1});
  EXPECT_EQ(fire.Wires.Count(), 4);
  EXPECT_EQ(fire.Wires.Find(256, false), nullptr);
}

TEST(TarvikFireDecode, ExternalSirenBlockHoldsFourSirens) {
  TTarvikFire fire;
  // An 8-byte block holds four sirens of two bytes each, so block 2 starts at siren 8. The first
  // byte has the type in its low half and the delay in its high half; the second is the zone. 0xF2
  // 0x10 therefore gives type 2, delay 15, zone 16.
  Decode(fire, 13312 + 8 * 2, {0x31, 0x05, 0xF2, 0x10, 0, 0, 0x0F, 0xFF});
  const TTarvikFireExtSiren* first = fire.ExtSirens.Find(8, false);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->SirenType, 1);
  EXPECT_EQ(first->DelayTime, 3);
  EXPECT_EQ(first->ZoneIndex, 5);
  const TTarvikFireExtSiren* second = fire.ExtSirens.Find(9, false);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->SirenType, 2);
  EXPECT_EQ(second->DelayTime, 15);
  EXPECT_EQ(second->ZoneIndex, 16);
  const TTarvikFireExtSiren* last = fire.ExtSirens.Find(11, false);
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(last->SirenType, 15);
  EXPECT_EQ(last->ZoneIndex, 255);
  EXPECT_EQ(fire.ExtSirens.Count(), 4);
}

TEST(TarvikFireDecode, KeyRecordsByLevel) {
  struct Case {
    std::vector<uint8_t> record;
    uint8_t level;
    std::string digits;
  };
  // The last byte of a record is the level, and the seven before it hold the digits with the
  // lowest pair first, so 34 12 00 reads as ...001234. Level 0 marks an unassigned key, whose
  // digits are ignored even if the bytes are not zero.
  const Case cases[] = {
      {{0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE, 0}, 0, ""},
      {{0x34, 0x12, 0, 0, 0, 0, 0, 2}, 2, "00000000001234"},
      {{0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 3}, 3, "CDAB8967452301"},
  };
  for (const Case& c : cases) {
    TTarvikFire fire;
    Decode(fire, 768 + 8 * 5, c.record);
    const TTarvikKey* key = fire.Keys.Find(5, false);
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(key->Level, c.level);
    EXPECT_EQ(key->Digits, c.digits);
    EXPECT_EQ(fire.Keys.Count(), 1);
  }
}

TEST(TarvikFireDecode, RecordHeadsKeepTheirFieldWidths) {
  TTarvikFire fire;
  // Relay, siren and zone records are 37 bytes long. The first byte has the type in bits 0 to 3
  // and the off mode in bits 4 to 6, so 0xFB gives 11 and 7, and bit 7 must not leak into the off
  // mode.
  Decode(fire, 1024 + 37 * 2, {0xFB, 0x85, 0x12});
  Decode(fire, 13824 + 37 * 3, {0xF1, 7, 8});
  // Internal sirens use bit 7 of the first byte as the work mode: 0x92 is work mode 1, off mode 1,
  // type 2. The second byte holds no field here, so 0xEE must be ignored, and the work time comes
  // from the third.
  Decode(fire, 10496 + 37, {0x92, 0xEE, 0x83});
  Decode(fire, 10752 + 37 * 63, {0xA1, 0x05, 0x81});

  const TTarvikRelay* relay = fire.Relays.Find(2, false);
  ASSERT_NE(relay, nullptr);
  // The casts give both pairs the same element types, so they can be compared directly.
  EXPECT_EQ(std::make_pair(relay->RelayType, relay->OffMode), std::make_pair(uint8_t(11), uint8_t(7)));
  EXPECT_EQ(std::make_pair(relay->DelayTime, relay->WorkTime), std::make_pair(uint8_t(0x85), uint8_t(0x12)));

  const TTarvikRelay* qd = fire.QdRelays.Find(3, false);
  ASSERT_NE(qd, nullptr);
  EXPECT_EQ(std::make_pair(qd->RelayType, qd->OffMode), std::make_pair(uint8_t(1), uint8_t(7)));
  EXPECT_EQ(std::make_pair(qd->DelayTime, qd->WorkTime), std::make_pair(uint8_t(7), uint8_t(8)));

  const TTarvikFireIntSiren* siren = fire.IntSirens.Find(1, false);
  ASSERT_NE(siren, nullptr);
  EXPECT_EQ(siren->SirenType, 2);
  EXPECT_EQ(siren->OffMode, 1);
  EXPECT_EQ(siren->WorkMode, 1);
  EXPECT_EQ(siren->WorkTime, 0x83);

  const TTarvikFireZone* zone = fire.Zones.Find(63, false);
  ASSERT_NE(zone, nullptr);
  EXPECT_EQ(std::make_pair(zone->ZoneType, zone->OffMode), std::make_pair(uint8_t(1), uint8_t(2)));
  EXPECT_EQ(std::make_pair(zone->DelayTime, zone->WorkTime), std::make_pair(uint8_t(5), uint8_t(0x81)));
}

TEST(TarvikFireDecode, WireSetPartsAndRelayTroubles) {
  TTarvikFire fire;
  // The 32-byte wire mask starts at offset 3 of a record and is decoded in pieces of eight. Offset
  // 27 is thus the last piece, filling mask bytes 24 to 31, and offset 35 behind it is the
  // troubles byte of an ordinary relay.
  Decode(fire, 1024 + 37 + 27, {1, 2, 3, 4, 5, 6, 7, 8});
  Decode(fire, 1024 + 37 + 35, {0xA5});
  Decode(fire, 13824 + 35, {0xA5});  // QD relays have no troubles byte
  Decode(fire, 10752 + 3, {0xFF});

  const TTarvikRelay* relay = fire.Relays.Find(1, false);
  ASSERT_NE(relay, nullptr);
  EXPECT_EQ(relay->WiresMask[24], 1);
  EXPECT_EQ(relay->WiresMask[31], 8);
  EXPECT_EQ(relay->TroublesMask, 0xA5);
  // The relay exists although its record head was never decoded: the item at address 13824 + 35 or
  // any other decoded part of the record is not needed in a particular order for this check, only
  // the missing troubles value matters.
  ASSERT_NE(fire.QdRelays.Find(0, false), nullptr);
  EXPECT_EQ(fire.QdRelays.Find(0, false)->TroublesMask, 0);
  ASSERT_NE(fire.Zones.Find(0, false), nullptr);
  EXPECT_EQ(fire.Zones.Find(0, false)->WiresMask[0], 0xFF);
}

TEST(TarvikFireDecode, SystemParametersAndModuleMasks) {
  TTarvikFire fire;
  // A recognisable fill value reveals which masks decoding touches: types without an address in
  // the layout must still hold it at the end.
  fire.ModuleMasks.fill(0x77777777);
  const std::vector<std::pair<int, std::vector<uint8_t>>> items = {
      {32, {45}},         {34, {0xFE}},       {35, {0x78, 0x56, 0x34, 0x12}},
      {64, {0xFF}},       {91, {0xF3}},       {88, {0xA5}},
      {89, {0xEF, 0xBE}}, {80, {1, 0, 0, 0x80}}, {84, {2}},
      {92, {3}},          {96, {4}},          {100, {5, 0, 0, 1}},
      {104, {6}},
  };
  for (const auto& [address, bytes] : items) Decode(fire, address, bytes);
  EXPECT_EQ(fire.VerificationTime, 45);
  EXPECT_FALSE(fire.BpsLinkCheck);
  EXPECT_EQ(fire.BpsSerial, 0x12345678u);
  const std::vector<std::pair<int, uint32_t>> masks = {
      {0, 0x0F}, {3, 0x03}, {1, 0xA5}, {2, 0xBEEF}, {4, 0x80000001}, {5, 2}, {8, 3}, {9, 4}, {11, 0x01000005}, {12, 6},
  };
  for (const auto& [type, value] : masks) EXPECT_EQ(fire.ModuleMasks[size_t(type)], value) << "type " << type;
  for (int type : {6, 7, 10, 13, 14, 15}) EXPECT_EQ(fire.ModuleMasks[size_t(type)], 0x77777777u) << "type " << type;

  // The flag was off after the first pass, so this proves that bit 0 switches it on and that the
  // earlier result was not just a default.
  Decode(fire, 34, {0x01});
  EXPECT_TRUE(fire.BpsLinkCheck);
}

TEST(TarvikFireDecode, AddressesOutsideTheLayoutAndShortBuffersAreHarmless) {
  TTarvikFire fire;
  const uint8_t byte = 0xFF;
  // The list mixes negative addresses, gaps such as 33 and 65, addresses one byte into an item
  // such as 889 or 3391, and addresses beyond the last record. An item is accepted only at its own
  // start, so none of these may create an element.
  for (int address : {-8, 0, 33, 65, 889, 3391, 10561, 13111, 13817, 17367, 20000, 40000})
    fire.DecodeItem(address, &byte, 1);
  // The address is valid in both of these calls, but the buffer is not: one is null and the other
  // has one byte where a siren block needs eight. Both items must be skipped whole.
  fire.DecodeItem(256, nullptr, 8);
  fire.DecodeItem(13312, &byte, 1);
  EXPECT_EQ(fire.Keys.Count() + fire.Relays.Count() + fire.IntSirens.Count() + fire.Zones.Count() +
                fire.QdRelays.Count() + fire.ExtSirens.Count() + fire.Wires.Count(),
            0);
  EXPECT_EQ(fire.VerificationTime, 60);
}

TEST(TarvikFireLists, DecodeImageCreatesEverySlotOfTheLayout) {
  TTarvikFire fire;
  // Even an untouched image creates the full set of elements, because the layout decides which
  // slots exist and not the stored values. The queue must be empty afterwards, so no decode items
  // are left for a later read.
  fire.DecodeImage();
  EXPECT_EQ(fire.Wires.Count(), 256);
  EXPECT_EQ(fire.Keys.Count(), 16);
  EXPECT_EQ(fire.Relays.Count(), 64);
  EXPECT_EQ(fire.QdRelays.Count(), 96);
  EXPECT_EQ(fire.IntSirens.Count(), 2);
  EXPECT_EQ(fire.ExtSirens.Count(), 256);
  EXPECT_EQ(fire.Zones.Count(), 64);
  EXPECT_TRUE(fire.ReadQueue.empty());
}

TEST(TarvikFireLists, DecodeListFollowsThePanelOrder) {
  TTarvikFire fire;
  fire.BuildDecodeList();
  const std::vector<std::string> lines(fire.ReadQueue.begin(), fire.ReadQueue.end());
  // The total is 13 system items, 32 wire items, 16 keys, 64 relays of 6 items, 96 QD relays of 5,
  // 2 internal sirens of 5, 64 external siren blocks and 64 zones of 5.
  ASSERT_EQ(lines.size(), 1319u);
  // The system items are not in ascending address order: 100 comes before 92 and 91, and 96 is
  // last. The test fixes this sequence, so sorting the list would fail it.
  const std::vector<std::string> head = {"32*1",  "34*1", "35*4",  "64*1",  "80*4",  "84*4", "88*1",
                                         "89*2",  "100*4", "92*4", "91*1",  "104*4", "96*4", "256*8"};
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 14), head);
  // Gives the position of a line, or the size of the list if it is missing, so an absent line
  // fails the comparison with its expected index.
  const auto at = [&](const std::string& line) { return std::find(lines.begin(), lines.end(), line) - lines.begin(); };
  EXPECT_EQ(at("768*8"), 13 + 32);
  EXPECT_EQ(at("1024*3"), 13 + 32 + 16);
  // A relay takes six items: the head, four mask pieces and the two bytes at offset 35. QD relays
  // stop after the mask, hence the factors 6 and 5 below.
  EXPECT_EQ(lines[size_t(at("1024*3")) + 5], "1059*2");
  EXPECT_EQ(at("13824*3"), 13 + 32 + 16 + 64 * 6);
  EXPECT_EQ(at("10496*3"), 13 + 32 + 16 + 64 * 6 + 96 * 5);
  EXPECT_EQ(at("13312*8"), 13 + 32 + 16 + 64 * 6 + 96 * 5 + 10);
  EXPECT_EQ(at("10752*3"), 13 + 32 + 16 + 64 * 6 + 96 * 5 + 10 + 64);
  EXPECT_EQ(lines.back(), "13110*8");
}

TEST(TarvikFireLists, ReadStagesCoverEveryDecodedByte) {
  TTarvikFire fire;
  fire.BuildReadList();
  const std::vector<std::string> expected = {
      "Stage2**Загрузка конфигурации модулей...", "Stage4**Загрузка шлейфов...",
      "Stage2**Загрузка ключей...",                "Stage37**Загрузка реле...",
      "Stage55**Загрузка реле QD...",              "Stage2**Загрузка внутренних СЗО...",
      "Stage8**Загрузка выносных СЗО...",          "Stage37**Загрузка зон оповещения...",
  };
  EXPECT_EQ(StageLines(fire.ReadQueue), expected);

  // Each stage is followed by as many lines as it announces; the QD stage has its tail.
  std::vector<int> counts;
  // Each heading opens a new counter and the following lines add to it. The queue must therefore
  // begin with a heading, or back() would be called on an empty vector.
  for (const std::string& line : fire.ReadQueue) {
    if (line.rfind("Stage", 0) == 0) counts.push_back(0);
    else ++counts.back();
  }
  // The fifth stage has 56 lines although its heading says 55. The 96 QD records take 3552 bytes,
  // which is 55 blocks of 64 and a tail of 32 at address 17344.
  EXPECT_EQ(counts, (std::vector<int>{2, 4, 2, 37, 56, 2, 8, 37}));
  const auto qdTail = std::find(fire.ReadQueue.begin(), fire.ReadQueue.end(), "Stage2**Загрузка внутренних СЗО...");
  EXPECT_EQ(*(qdTail - 1), "17344*32");

  // Collects each address covered by the read blocks. The insert fails for an address already
  // present, so overlapping blocks are caught, and the set then serves to check that decoding uses
  // no byte that was not read.
  std::set<int> read;
  for (const std::string& line : ItemLines(fire.ReadQueue)) {
    const int address = QueueNumber(QueueName(line));
    const int count = QueueNumber(QueueValue(line));
    EXPECT_LE(count, 64) << line;
    for (int a = address; a < address + count; ++a) EXPECT_TRUE(read.insert(a).second) << "read twice: " << a;
  }
  // The loop below parses plain address*count lines, so the read plan and its stage headings must
  // be gone before the decode list is built into the same queue.
  fire.ReadQueue.clear();
  fire.BuildDecodeList();
  for (const std::string& line : fire.ReadQueue) {
    const int address = QueueNumber(QueueName(line));
    for (int a = address; a < address + QueueNumber(QueueValue(line)); ++a)
      EXPECT_TRUE(read.count(a)) << "decoded but never read: " << a;
  }
}

TEST(TarvikFireNew, DefaultsAndAFreshKeyTable) {
  TTarvikFire fire;
  // Key 40 lies outside the 16 slots of the layout, and the other edits leave non-default values
  // behind. All of them must vanish, which shows that the lists are rebuilt and not just
  // completed.
  fire.Keys.Find(40, true)->Digits = "1234";
  fire.Keys.Find(3, true)->Level = 2;
  fire.Relays.Find(5, true)->TroublesMask = 0xFF;
  fire.QdRelays.Find(7, true)->WiresMask[4] = 1;
  fire.VerificationTime = 10;
  fire.NewConfiguration();
  // The second call checks that repeating the reset does not add elements twice.
  fire.NewConfiguration();

  EXPECT_TRUE(fire.HasConfig);
  EXPECT_EQ(fire.VerificationTime, 60);
  EXPECT_FALSE(fire.BpsLinkCheck);
  EXPECT_EQ(fire.BpsSerial, 123456u);
  EXPECT_EQ(fire.Wires.Count(), 256);
  EXPECT_EQ(fire.Zones.Count(), 64);
  EXPECT_EQ(fire.Relays.Count(), 64);
  EXPECT_EQ(fire.QdRelays.Count(), 96);
  EXPECT_EQ(fire.IntSirens.Count(), 2);
  EXPECT_EQ(fire.ExtSirens.Count(), 256);
  EXPECT_EQ(fire.Relays.Find(5, false)->TroublesMask, 0);
  EXPECT_EQ(fire.QdRelays.Find(7, false)->WiresMask[4], 0);

  ASSERT_EQ(fire.Keys.Count(), 16);
  // Items goes by position while Index is the stored number, so this also checks that the new
  // table is in order. Only the last key, 15, starts with a level and digits; the others are
  // unassigned.
  for (int i = 0; i < 16; ++i) {
    const TTarvikKey* key = fire.Keys.Items(i);
    EXPECT_EQ(key->Index, i);
    EXPECT_EQ(key->Level, i == 15 ? 3 : 0);
    EXPECT_EQ(key->Digits, i == 15 ? "0862" : "");
  }
}

TEST(TarvikFireWrite, NewConfigurationWritesOnlyItsNonZeroItems) {
  TTarvikFire fire;
  fire.NewConfiguration();
  fire.BuildWriteList();
  // An item is queued only if its bytes differ from Image, so a new configuration over a zero
  // image leaves just the verification time, the serial number and key 15 at 768 + 8 * 15 = 888.
  // The "0" closes the queue.
  EXPECT_EQ(ItemLines(fire.WriteQueue), (std::vector<std::string>{"32*1", "35*4", "888*8", "0"}));
  const std::vector<std::string> expected = {
      "Stage11**Сохранение конфигурации модулей...", "Stage32**Сохранение шлейфов...",
      "Stage16**Сохранение ключей...",               "Stage384**Сохранение реле...",
      "Stage480**Сохранение реле QD...",             "Stage10**Сохранение внутренних СЗО...",
      "Stage64**Сохранение выносных СЗО...",         "Stage320**Сохранение зон оповещения...",
  };
  EXPECT_EQ(StageLines(fire.WriteQueue), expected);
  EXPECT_EQ(fire.WriteQueue.back(), "0");
  EXPECT_EQ(fire.Image[32], 60);
  // The serial number is stored lowest byte first: 123456 is 0x01E240, so the bytes from address
  // 35 are 40, E2, 01.
  EXPECT_EQ(fire.Image[35] | fire.Image[36] << 8 | fire.Image[37] << 16, 123456);

  // The first build has already copied the values into Image, so a second one finds no
  // differences. The headings keep their numbers even so, because those do not depend on how many
  // items were queued.
  fire.WriteQueue.clear();
  fire.BuildWriteList();
  EXPECT_EQ(ItemLines(fire.WriteQueue), std::vector<std::string>{"0"});
  EXPECT_EQ(StageLines(fire.WriteQueue), expected);
}

TEST(TarvikFireWrite, KeyDigitsArePaddedInPlace) {
  TTarvikFire fire;
  fire.NewConfiguration();
  TTarvikKey* key = fire.Keys.Find(2, false);
  key->Digits = "12AB";
  key->Level = 1;
  fire.BuildWriteList();
  // Building the write list changes the model itself: the digits of an assigned key are extended
  // with zeros on the right to 14. In the image they are stored in reverse byte order, so 12 AB
  // ends up just before the level byte.
  EXPECT_EQ(key->Digits, "12AB0000000000");
  const std::vector<uint8_t> record(fire.Image.begin() + 768 + 16, fire.Image.begin() + 768 + 24);
  EXPECT_EQ(record, (std::vector<uint8_t>{0, 0, 0, 0, 0, 0xAB, 0x12, 1}));
  EXPECT_EQ(fire.Keys.Find(15, false)->Digits, "08620000000000");
  EXPECT_EQ(fire.Keys.Find(0, false)->Digits, "") << "an unassigned key stays unassigned";
}

TEST(TarvikFireWrite, PackedBytesOfSirensAndRecords) {
  TTarvikFire fire;
  fire.NewConfiguration();
  // The values are chosen so that a wrong shift or a swapped field shows: work mode 1, off mode 1
  // and type 2 pack into 0x92, with the unused second byte left at 0.
  TTarvikFireIntSiren* siren = fire.IntSirens.Find(1, false);
  siren->SirenType = 2;
  siren->OffMode = 1;
  siren->WorkMode = 1;
  siren->WorkTime = 0x85;
  // Siren 6 is the third in block 1, since 6 / 4 is 1 with remainder 2, so its two bytes are at
  // offsets 4 and 5 of that block.
  TTarvikFireExtSiren* ext = fire.ExtSirens.Find(6, false);
  ext->SirenType = 1;
  ext->DelayTime = 3;
  ext->ZoneIndex = 5;
  TTarvikRelay* relay = fire.Relays.Find(63, false);
  relay->RelayType = 5;
  relay->OffMode = 3;
  relay->TroublesMask = 0x41;
  fire.BuildWriteList();

  EXPECT_EQ(fire.Image[10496 + 37], 0x92);
  EXPECT_EQ(fire.Image[10496 + 37 + 1], 0);
  EXPECT_EQ(fire.Image[10496 + 37 + 2], 0x85);
  EXPECT_EQ(fire.Image[13312 + 8 + 4], 0x31);
  EXPECT_EQ(fire.Image[13312 + 8 + 5], 0x05);
  EXPECT_EQ(fire.Image[1024 + 37 * 63], 0x35);
  EXPECT_EQ(fire.Image[1024 + 37 * 63 + 35], 0x41);
  const std::vector<std::string> items = ItemLines(fire.WriteQueue);
  // A changed byte queues its whole item and not the byte alone: siren 6 causes all 8 bytes of
  // block 13320 to be written, and the troubles byte of relay 63 goes out as the two-byte item at
  // 3390.
  for (const char* line : {"10533*3", "13320*8", "3355*3", "3390*2"})
    EXPECT_NE(std::find(items.begin(), items.end(), line), items.end()) << line;
}

// Gives every field of every element a value of its full width, varied by index.
void FillVaried(TTarvikFire& fire) {
  // Creates the elements first; the loops below only change what is already in the lists.
  fire.NewConfiguration();
  fire.VerificationTime = 17;
  fire.BpsLinkCheck = true;
  fire.BpsSerial = 0xCAFE1234;
  // The values stay within the stored widths, for example 0x0B for the half-byte mask of type 0. A
  // wider value would be cut on the way through the image and the later comparison would fail.
  const std::pair<int, uint32_t> masks[] = {{0, 0x0B}, {1, 0x81}, {2, 0x8001}, {3, 0x06}, {4, 0x80000001},
                                            {5, 0x12345678}, {8, 0xFFFF0000}, {9, 7}, {11, 0x00FF00FF}, {12, 0xDEADBEEF}};
  for (const auto& [type, value] : masks) fire.ModuleMasks[size_t(type)] = value;
  // Fills a mask with a pattern that depends on the seed and the byte position, wrapping at 8
  // bits, so shifted or exchanged mask pieces are noticed. Sirens and zones add an offset to the
  // seed to differ from relays with the same index.
  const auto fillSet = [](TWireSet& set, int seed) {
    for (int b = 0; b < 32; ++b) set[size_t(b)] = uint8_t(seed * 31 + b * 7);
  };
  for (const auto& wire : fire.Wires) {
    wire->WireType = uint8_t(wire->Index % 8);
    wire->Verification = wire->Index % 3 == 0;
    wire->SetWireReaction(wire->Index % 4);
    wire->SetWireMode((wire->Index / 4) % 4);
  }
  for (const auto& key : fire.Keys) {
    key->Level = uint8_t(key->Index % 4);
    // Odd keys get the full 14 digits, and even ones a short value that has to be padded. Keys 0,
    // 4, 8 and 12 have level 0 but still carry digits, which the image does not keep.
    key->Digits = key->Index % 2 ? "0123456789ABCD" : "F" + std::to_string(key->Index);
  }
  for (TTarvikRelayList* list : {&fire.Relays, &fire.QdRelays}) {
    for (const auto& relay : *list) {
      relay->RelayType = uint8_t(relay->Index % 16);
      relay->OffMode = uint8_t(relay->Index % 8);
      relay->DelayTime = uint8_t(relay->Index * 3 + 1);
      relay->WorkTime = uint8_t(0x80 | relay->Index);
      // Set for QD relays too, although their records have no troubles byte, so the round trip can
      // show that the value is not stored.
      relay->TroublesMask = uint8_t(relay->Index * 5 + 2);
      fillSet(relay->WiresMask, relay->Index);
    }
  }
  for (const auto& siren : fire.IntSirens) {
    siren->SirenType = uint8_t(siren->Index + 2);
    siren->OffMode = uint8_t(siren->Index + 5);
    siren->WorkMode = uint8_t(siren->Index);
    siren->WorkTime = uint8_t(0x90 + siren->Index);
    fillSet(siren->WiresMask, siren->Index + 100);
  }
  for (const auto& siren : fire.ExtSirens) {
    // Type and delay together spell the siren's index in two half-bytes, so no two sirens share
    // the same first byte.
    siren->SirenType = uint8_t(siren->Index % 16);
    siren->DelayTime = uint8_t((siren->Index / 16) % 16);
    siren->ZoneIndex = uint8_t(255 - siren->Index);
  }
  for (const auto& zone : fire.Zones) {
    zone->ZoneType = uint8_t(zone->Index % 16);
    zone->OffMode = uint8_t((zone->Index + 3) % 8);
    zone->DelayTime = uint8_t(zone->Index + 9);
    zone->WorkTime = uint8_t(200 - zone->Index);
    fillSet(zone->WiresMask, zone->Index + 200);
  }
}

TEST(TarvikFireWrite, WrittenImageDecodesToTheSameConfiguration) {
  TTarvikFire source;
  FillVaried(source);
  // Writing queues differences only, so a zero image ensures that the non-zero items are really
  // queued and stored.
  source.Image.fill(0);
  source.BuildWriteList();

  // Nothing is written where the layout keeps no field.
  TTarvikFire copy;
  copy.BuildDecodeList();
  // Holds each address that decoding looks at. A written item outside this set would put bytes
  // where no field would ever read them back.
  std::set<int> decoded;
  for (const std::string& line : copy.ReadQueue)
    for (int n = 0; n < QueueNumber(QueueValue(line)); ++n) decoded.insert(QueueNumber(QueueName(line)) + n);
  for (const std::string& line : ItemLines(source.WriteQueue))
    for (int n = 0; n < QueueNumber(QueueValue(line)); ++n)
      EXPECT_TRUE(decoded.count(QueueNumber(QueueName(line)) + n)) << line;

  copy.Image = source.Image;
  copy.DecodeImage();

  EXPECT_EQ(copy.VerificationTime, 17);
  EXPECT_TRUE(copy.BpsLinkCheck);
  EXPECT_EQ(copy.BpsSerial, 0xCAFE1234u);
  EXPECT_EQ(copy.ModuleMasks, source.ModuleMasks);
  for (int i = 0; i < 256; ++i) {
    const TTarvikWire& a = *source.Wires.Find(i, false);
    // Find with true creates a missing wire, so the reference is valid even if decoding failed to
    // produce it; the comparison then reports differing fields instead of the test crashing.
    const TTarvikWire& b = *copy.Wires.Find(i, true);
    EXPECT_EQ(std::make_tuple(a.WireType, a.Verification, a.WireReaction(), a.WireMode()),
              std::make_tuple(b.WireType, b.Verification, b.WireReaction(), b.WireMode()))
        << "wire " << i;
  }
  for (int i = 0; i < 16; ++i) {
    const TTarvikKey& a = *source.Keys.Find(i, false);
    const TTarvikKey& b = *copy.Keys.Find(i, true);
    EXPECT_EQ(b.Level, a.Level) << "key " << i;
    // An unassigned key loses its digits on the way. For the others the padded digits are
    // compared, because BuildWriteList has already extended them in the source as well.
    EXPECT_EQ(b.Digits, a.Level ? a.Digits : "") << "key " << i;
  }
  // Both relay lists share one check, and the flag carries their single difference: troubles
  // survive for ordinary relays and come back as 0 for QD relays.
  for (auto [from, to, withTroubles] : {std::make_tuple(&source.Relays, &copy.Relays, true),
                                        std::make_tuple(&source.QdRelays, &copy.QdRelays, false)}) {
    // The counts must match before the loop, since Find with false returns null for a missing
    // element and its result is dereferenced at once.
    ASSERT_EQ(to->Count(), from->Count());
    for (const auto& a : *from) {
      const TTarvikRelay& b = *to->Find(a->Index, false);
      EXPECT_EQ(std::make_tuple(a->RelayType, a->OffMode, a->DelayTime, a->WorkTime, a->WiresMask),
                std::make_tuple(b.RelayType, b.OffMode, b.DelayTime, b.WorkTime, b.WiresMask))
          << "relay " << a->Index;
      EXPECT_EQ(b.TroublesMask, withTroubles ? a->TroublesMask : 0) << "relay " << a->Index;
    }
  }
  for (const auto& a : source.IntSirens) {
    const TTarvikFireIntSiren& b = *copy.IntSirens.Find(a->Index, false);
    EXPECT_EQ(std::make_tuple(a->SirenType, a->OffMode, a->WorkMode, a->WorkTime, a->WiresMask),
              std::make_tuple(b.SirenType, b.OffMode, b.WorkMode, b.WorkTime, b.WiresMask));
  }
  for (const auto& a : source.ExtSirens) {
    const TTarvikFireExtSiren& b = *copy.ExtSirens.Find(a->Index, false);
    EXPECT_EQ(std::make_tuple(a->SirenType, a->DelayTime, a->ZoneIndex),
              std::make_tuple(b.SirenType, b.DelayTime, b.ZoneIndex))
        << "siren " << a->Index;
  }
  for (const auto& a : source.Zones) {
    const TTarvikFireZone& b = *copy.Zones.Find(a->Index, false);
    EXPECT_EQ(std::make_tuple(a->ZoneType, a->OffMode, a->DelayTime, a->WorkTime, a->WiresMask),
              std::make_tuple(b.ZoneType, b.OffMode, b.DelayTime, b.WorkTime, b.WiresMask))
        << "zone " << a->Index;
  }
}

}  // namespace
