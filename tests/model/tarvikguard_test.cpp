#include "model/tarvikguard.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Searching backwards from position 0 can match only at the start of the line, which makes this a
// prefix test.
bool IsStage(const std::string& line) { return line.rfind("Stage", 0) == 0; }

std::vector<std::string> Lines(const TRequestQueue& queue) { return {queue.begin(), queue.end()}; }

// Item lines, i.e. lines that send something: no stage lines, no address-only markers.
std::vector<std::string> SentItems(const TRequestQueue& queue) {
  std::vector<std::string> items;
  // Both conditions are needed: a stage line contains asterisks too, and a bare relay address such
  // as 10496 is no stage line but has none.
  for (const std::string& line : queue)
    if (!IsStage(line) && line.find('*') != std::string::npos) items.push_back(line);
  return items;
}

std::vector<uint8_t> ImageBytes(const TTarvik& panel, int address, int length) {
  return {panel.Image.begin() + address, panel.Image.begin() + address + length};
}

void Decode(TTarvikGuard& guard, int address, std::vector<uint8_t> bytes) {
  // Zero padding lets a test name just the leading bytes it cares about, while DecodeItem is still
  // told that 8 bytes are readable. Input longer than 8 would be cut.
  bytes.resize(8);
  guard.DecodeItem(address, bytes.data(), 8);
}

// A fresh panel object that decodes what the given one left in its image.
std::unique_ptr<TTarvikGuard> Reread(const TTarvikGuard& source) {
  auto copy = std::make_unique<TTarvikGuard>();
  // DecodeImage reads this panel's own Image, so the copy has to come first.
  copy->Image = source.Image;
  copy->DecodeImage();
  return copy;
}

// The filled lists are what lets the tests dereference Find(..., false) without a null check.
std::unique_ptr<TTarvikGuard> NewGuard() {
  auto guard = std::make_unique<TTarvikGuard>();
  guard->NewConfiguration();
  return guard;
}

TEST(TarvikGuardTimeCorrection, SignAndMagnitudeInTenths) {
  const struct {
    double Seconds;
    uint8_t Stored;
  } cases[] = {{0, 0}, {0.1, 1}, {-0.5, 133}, {12.7, 127}, {-12.7, 255}, {3.04, 30}, {-3.06, 159}, {20, 127}, {-99, 255}};
  for (const auto& c : cases) EXPECT_EQ(EncodeTimeCorrection(c.Seconds), c.Stored) << c.Seconds;

  EXPECT_DOUBLE_EQ(DecodeTimeCorrection(0x85), -0.5);
  EXPECT_DOUBLE_EQ(DecodeTimeCorrection(127), 12.7);
  EXPECT_DOUBLE_EQ(DecodeTimeCorrection(255), -12.7);
  EXPECT_DOUBLE_EQ(DecodeTimeCorrection(0), 0);
}

// The GZ, MONTER and MASTER areas lie back to back in 8-byte records: 10240 + 16 * 8 = 10368,
// 10368 + 14 * 8 = 10480, and 10480 + 2 * 8 = 10496 is where the relays begin. An unknown level
// yields 0 slots and base 0.
TEST(TarvikGuardKeys, SlotsAndBasesByLevel) {
  const struct {
    int Level, Slots, Base;
  } cases[] = {{gklHoz, 256, 2048}, {gklGz, 16, 10240}, {gklMonter, 14, 10368}, {gklMaster, 2, 10480}, {4, 0, 0}, {-1, 0, 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(GuardKeySlots(c.Level), c.Slots) << c.Level;
    EXPECT_EQ(GuardKeyBase(c.Level), c.Base) << c.Level;
  }
}

TEST(TarvikGuardNew, DefaultsOfEveryListTwiceWithoutDuplicates) {
  TTarvikGuard guard;
  EXPECT_EQ(guard.Variant, TPanelVariant::Guard);
  EXPECT_EQ(guard.ModelName(), "Тарвик");
  guard.NewConfiguration();
  guard.TypePCN = 3;
  guard.TimeCorrection = 9;
  guard.AliceLine = 200;
  guard.AliceCard = 8;
  guard.Zones.Find(7, false)->AckTime = 30;
  guard.Relays.Find(63, false)->WiresMask[31] = 1;
  TTarvikGuardSiren* siren = guard.Sirens.Find(1, false);
  siren->SirenType = 5;
  siren->DelayTime = 12;
  siren->TroublesMask = 3;
  guard.Keys.FindByLevel(gklHoz, 4, false)->AliceCards = "12345678";
  guard.Keys.FindByLevel(gklGz, 2, false)->Digits = "AB";
  guard.Keys.FindByLevel(gklMaster, 0, false)->Digits = "1234";

  guard.NewConfiguration();

  EXPECT_EQ(guard.TypePCN, 0);
  EXPECT_EQ(guard.TimeCorrection, 0);
  EXPECT_EQ(guard.AliceLine, 1);
  EXPECT_EQ(guard.AliceCard, 1);
  EXPECT_EQ(guard.Wires.Count(), 256);
  EXPECT_EQ(guard.Zones.Count(), 256);
  EXPECT_EQ(guard.Relays.Count(), 64);
  EXPECT_EQ(guard.Sirens.Count(), 2);
  EXPECT_EQ(guard.Keys.Count(), 256 + 16 + 14 + 2);
  EXPECT_EQ(guard.Zones.Find(7, false)->AckTime, 0);
  EXPECT_EQ(guard.Relays.Find(63, false)->WiresMask, TWireSet{});
  EXPECT_EQ(siren->SirenType, 0);
  EXPECT_EQ(siren->DelayTime, 12);  // kept: not part of the image
  EXPECT_EQ(siren->TroublesMask, 3);
  for (const auto& key : guard.Keys) {
    EXPECT_EQ(key->AliceCards, key->Level == gklHoz ? "00000000" : "");
    EXPECT_EQ(key->ZoneIndex, 0);
    const bool master0 = key->Level == gklMaster && key->Index == 0;
    EXPECT_EQ(key->Digits, master0 ? "0593" : "");
  }
  EXPECT_EQ(guard.Image, TImage{});
}

// The image starts as zeros, so only non-zero defaults are sent: the two bytes at 36 and 37, both
// 1, and the default MASTER key record. Stage lines appear even when nothing follows them. Each
// relay also contributes its bare address, and a final 0 closes the siren stage, whether or not
// data is sent.
TEST(TarvikGuardWrite, NewConfigurationQueuesItsNonZeroItemsInStageOrder) {
  auto guard = NewGuard();
  guard->EncodeForWrite();

  std::vector<std::string> expected = {"Stage11**Сохранение конфигурации модулей...",
                                       "36*1",
                                       "37*1",
                                       "Stage256**Сохранение шлейфов...",
                                       "Stage256**Сохранение  зон ШС...",
                                       "Stage256**Сохранение ключей ХОЗ...",
                                       "Stage16**Сохранение ключей ГЗ...",
                                       "Stage14**Сохранение ключей МОНТЕР...",
                                       "Stage2**Сохранение ключей МАСТЕР...",
                                       "10480*8",
                                       "Stage256**Сохранение транслятора ключей Алеси...",
                                       "Stage384**Сохранение реле..."};
  for (int i = 0; i < 64; ++i) expected.push_back(std::to_string(10496 + 37 * i));
  expected.push_back("Stage10**Сохранение внутренних СЗО...");
  expected.push_back("0");
  EXPECT_EQ(Lines(guard->WriteQueue), expected);

  // The key text is stored from offset 6 downwards, two digits to a byte, with the zone in byte 7.
  EXPECT_EQ(ImageBytes(*guard, 32, 6), (std::vector<uint8_t>{0, 0, 0, 0, 1, 1}));
  EXPECT_EQ(ImageBytes(*guard, 10480, 8), (std::vector<uint8_t>{0, 0, 0, 0, 0, 0x93, 0x05, 0}));
}

// The first EncodeForWrite brings the image level with the lists, so an unchanged configuration
// then produces no items, just 10 stage lines, 64 relay addresses and the closing 0. A later edit
// sends the whole item that contains the changed byte, not the byte alone.
TEST(TarvikGuardWrite, SecondWriteQueuesOnlyWhatChanged) {
  auto guard = NewGuard();
  guard->TypePCN = 2;
  guard->Wires.Find(10, false)->DelayIn = 30;
  guard->Relays.Find(2, false)->RelayType = 1;
  guard->Keys.FindByLevel(gklHoz, 9, false)->AliceCards = "01020304";
  guard->EncodeForWrite();
  guard->WriteQueue.clear();

  guard->BuildWriteList();
  EXPECT_TRUE(SentItems(guard->WriteQueue).empty());
  EXPECT_EQ(guard->WriteQueue.size(), 10u + 64u + 1u);

  // Each edit maps to one item. Zone 255 is at 1280 + 3 * 255 = 2045. Relay 2 starts at 10496 + 74
  // = 10570 and its wire mask at 10573; mask byte 12 falls in the second 8-byte piece, hence
  // 10581*8. Siren 1 is at 12864 + 37 = 12901.
  guard->ModuleMasks[12] = 0x100;
  guard->Zones.Find(255, false)->BypassWireIndex = 4;
  guard->Keys.FindByLevel(gklGz, 3, false)->Digits = "77";
  guard->Relays.Find(2, false)->WiresMask[12] = 0x40;
  guard->Sirens.Find(1, false)->WorkTime = 0x81;
  guard->WriteQueue.clear();
  guard->BuildWriteList();
  EXPECT_EQ(SentItems(guard->WriteQueue),
            (std::vector<std::string>{"104*4", "2045*3", "10264*8", "10581*8", "12901*3"}));
  // Building the list also stores the new bytes in the image, so the next comparison starts from
  // them.
  EXPECT_EQ(guard->Image[10496 + 74 + 3 + 12], 0x40);
}

// Digits is the text put in, Record the eight image bytes expected from it, and Decoded the text a
// second panel reads from those bytes. Decoded may differ from Digits, since the record holds a
// fixed 14 digits.
struct TKeyCase {
  int Level, Index;
  std::string Digits;
  int ZoneIndex;
  std::vector<uint8_t> Record;
  std::string Decoded;
};

// The first pair goes to byte 6 and later pairs go down to byte 0, so at most 14 digits fit and
// the sixteen-digit case loses its last pair. A character that is not a hex digit counts as 0:
// 12G4 is stored as 0x12, 0x04. Short codes read back padded with zeros and lower case reads back
// as upper case. The zone keeps its low byte only, 300 becoming 44.
TEST(TarvikGuardWrite, KeyRecordsMostSignificantPairFirst) {
  const TKeyCase cases[] = {
      {gklHoz, 255, "0123456789AB", 7, {0x00, 0xAB, 0x89, 0x67, 0x45, 0x23, 0x01, 7}, "0123456789AB00"},
      {gklHoz, 0, "", 0, {0, 0, 0, 0, 0, 0, 0, 0}, ""},
      {gklGz, 0, "", 3, {0, 0, 0, 0, 0, 0, 0, 0}, ""},  // no code: unassigned, zone left out
      {gklGz, 15, "12G4", 300, {0, 0, 0, 0, 0, 0x04, 0x12, 300 & 0xFF}, "12040000000000"},
      {gklMonter, 13, "abcdef", 0, {0, 0, 0, 0, 0xEF, 0xCD, 0xAB, 0}, "ABCDEF00000000"},
      {gklMaster, 1, "0123456789ABCDEF", 1, {0xCD, 0xAB, 0x89, 0x67, 0x45, 0x23, 0x01, 1}, "0123456789ABCD"},
  };
  auto guard = NewGuard();
  for (const TKeyCase& c : cases) {
    TTarvikKey* key = guard->Keys.FindByLevel(c.Level, c.Index, false);
    key->Digits = c.Digits;
    key->ZoneIndex = c.ZoneIndex;
  }
  guard->EncodeForWrite();
  auto copy = Reread(*guard);
  for (const TKeyCase& c : cases) {
    SCOPED_TRACE(c.Digits);
    EXPECT_EQ(ImageBytes(*guard, GuardKeyBase(c.Level) + 8 * c.Index, 8), c.Record);
    // Encoding must leave the source text as typed; the normalised form appears only in the panel
    // that decodes the image.
    EXPECT_EQ(guard->Keys.FindByLevel(c.Level, c.Index, false)->Digits, c.Digits);
    const TTarvikKey* read = copy->Keys.FindByLevel(c.Level, c.Index, false);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->Digits, c.Decoded);
    EXPECT_EQ(read->ZoneIndex, std::string(c.Decoded).empty() ? 0 : c.ZoneIndex & 0xFF);
  }
}

// Unlike the key records, these entries run forwards with the nibbles swapped: 5A is stored as
// 0xA5. Each entry is 4 bytes at 19456 + 4 * index. Characters that are not hex count as 0 but
// keep their place, so in ZZ3 the 3 lands in the low nibble of the second byte and reads back as
// 00300000.
TEST(TarvikGuardWrite, TranslatorEntriesEvenDigitInLowNibble) {
  const struct {
    int Index;
    std::string Cards;
    std::vector<uint8_t> Entry;
    std::string Decoded;
  } cases[] = {
      {0, "5A6B7C8D", {0xA5, 0xB6, 0xC7, 0xD8}, "5A6B7C8D"},
      {1, "12", {0x21, 0, 0, 0}, "12000000"},
      {2, "ZZ3", {0, 0x03, 0, 0}, "00300000"},
      {3, "abcdef01", {0xBA, 0xDC, 0xFE, 0x10}, "ABCDEF01"},
      {255, "FFFFFFFF", {0xFF, 0xFF, 0xFF, 0xFF}, "FFFFFFFF"},
  };
  auto guard = NewGuard();
  for (const auto& c : cases) guard->Keys.FindByLevel(gklHoz, c.Index, false)->AliceCards = c.Cards;
  guard->EncodeForWrite();
  auto copy = Reread(*guard);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Cards);
    EXPECT_EQ(ImageBytes(*guard, 19456 + 4 * c.Index, 4), c.Entry);
    EXPECT_EQ(guard->Keys.FindByLevel(gklHoz, c.Index, false)->AliceCards, c.Cards);
    EXPECT_EQ(copy->Keys.FindByLevel(gklHoz, c.Index, false)->AliceCards, c.Decoded);
  }
}

// The low bits of each mask go into an item of fixed width: one byte for types 0, 1 and 3, two for
// type 2, four for types 4, 5, 9, 10 and 12. The other types listed here have no item and read
// back as 0.
TEST(TarvikGuardWrite, ModuleMasksAreCutToTheirItems) {
  const struct {
    int Type;
    uint32_t Mask;
    uint32_t Decoded;
  } cases[] = {{0, 0xFFFFFFF7, 0x07},       {1, 0x123456AB, 0xAB},       {2, 0x1234ABCD, 0xABCD},
               {3, 0xFFFFFFFE, 0x0E},       {4, 0x89ABCDEF, 0x89ABCDEF}, {5, 0x01234567, 0x01234567},
               {9, 0xFEDCBA98, 0xFEDCBA98}, {10, 0x13579BDF, 0x13579BDF}, {12, 0x2468ACE0, 0x2468ACE0},
               {6, 0xFFFFFFFF, 0},          {7, 0xFFFFFFFF, 0},          {8, 0xFFFFFFFF, 0},
               {11, 0xFFFFFFFF, 0},         {13, 0xFFFFFFFF, 0},         {15, 0xFFFFFFFF, 0}};
  auto guard = NewGuard();
  for (const auto& c : cases) guard->ModuleMasks[size_t(c.Type)] = c.Mask;
  guard->EncodeForWrite();
  // For types 0 and 3 the full low byte is stored and the cut happens on decoding: 0xF7 reads back
  // as 0x07 and 0xFE as 0x0E.
  EXPECT_EQ(guard->Image[64], 0xF7);
  EXPECT_EQ(guard->Image[91], 0xFE);
  // Type 1 takes byte 88 and type 2 the next two bytes, low byte first, so 0xABCD is laid out as
  // 0xCD, 0xAB.
  EXPECT_EQ(ImageBytes(*guard, 88, 3), (std::vector<uint8_t>{0xAB, 0xCD, 0xAB}));
  auto copy = Reread(*guard);
  for (const auto& c : cases) EXPECT_EQ(copy->ModuleMasks[size_t(c.Type)], c.Decoded) << "type " << c.Type;
}

// In the head byte 0xF3 the two lowest bits give type 3 and the high part gives off mode 7. The
// second item, 0x0C, has only bits 2 and 3 set, and these must not leak into the type. The delay
// byte is kept whole, including its top bit.
TEST(TarvikGuardDecode, RelayHeadKeepsTwoTypeBitsAndThreeOffBits) {
  TTarvikGuard guard;
  Decode(guard, 10496 + 37 * 5, {0xF3, 0x85, 0x0A});
  Decode(guard, 10496 + 37 * 63, {0x0C});
  const TTarvikRelay* relay = guard.Relays.Find(5, false);
  ASSERT_NE(relay, nullptr);
  EXPECT_EQ(relay->RelayType, 3);
  EXPECT_EQ(relay->OffMode, 7);
  EXPECT_EQ(relay->DelayTime, 0x85);
  EXPECT_EQ(relay->WorkTime, 10);
  EXPECT_EQ(guard.Relays.Find(63, false)->RelayType, 0);
}

// An item is recognised by its exact start address. Several addresses tried here lie one byte
// inside a valid record, such as 4089 in the last HOZ key at 4088 or 20477 in the last translator
// entry at 20476; they must neither create an entry nor change a field.
TEST(TarvikGuardDecode, AddressesOutsideTheLayoutAndShortItemsAreHarmless) {
  TTarvikGuard guard;
  for (int address : {0, 34, 35, 38, 65, 92, 112, 2046, 4089, 10361, 10473, 10489, 12863, 12902, 20477, 32767})
    Decode(guard, address, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF});
  EXPECT_EQ(guard.Wires.Count() + guard.Zones.Count() + guard.Keys.Count() + guard.Relays.Count() +
                guard.Sirens.Count(),
            0);
  EXPECT_EQ(guard.TypePCN, 0);
  EXPECT_EQ(guard.TimeCorrection, 0);
  // NewConfiguration was not called, so these ones come from construction, and the 0xFF bytes have
  // not replaced them.
  EXPECT_EQ(guard.AliceLine, 1);
  EXPECT_EQ(guard.AliceCard, 1);
  EXPECT_EQ(guard.ModuleMasks, (std::array<uint32_t, 16>{}));

  // Only one byte is readable here, so the decoder has to respect the length of 1 and leave the
  // fields of the absent bytes at 0. The byte 0x1B is binary 00011011: the low three bits give
  // type 3, the next one verification, and the pair above it reaction 1.
  const uint8_t one = 0x1B;
  guard.DecodeItem(256 + 4 * 255, &one, 1);
  const TTarvikWire* wire = guard.Wires.Find(255, false);
  ASSERT_NE(wire, nullptr);
  EXPECT_EQ(wire->WireType, 3);
  EXPECT_TRUE(wire->Verification);
  EXPECT_EQ(wire->WireReaction(), 1);
  EXPECT_EQ(wire->ZoneIndex, 0);
  EXPECT_EQ(wire->DelayOut, 0);
}

// The decode list names one line per item: 13 configuration items, 256 wires, 288 keys, 256
// translator entries, 6 lines for each of 64 relays, 2 sirens and 256 zones. The offsets below are
// running sums of these counts, so a change in the order or number of items shifts them.
TEST(TarvikGuardLists, DecodeImageCreatesEverySlotInPanelOrder) {
  TTarvikGuard guard;
  guard.BuildDecodeList();
  const std::vector<std::string> lines = Lines(guard.ReadQueue);
  ASSERT_EQ(lines.size(), 13u + 256u + 288u + 256u + 64u * 6u + 2u + 256u);
  const std::vector<std::string> head(lines.begin(), lines.begin() + 14);
  EXPECT_EQ(head, (std::vector<std::string>{"33*1", "32*1", "36*1", "37*1", "64*1", "80*4", "84*4", "88*1", "89*2",
                                            "108*4", "91*1", "104*4", "96*4", "256*4"}));
  const size_t relays = 13 + 256 + 288 + 256;
  EXPECT_EQ(lines[relays - 1], "20476*4");
  // A relay takes 37 bytes, split as 3 + 4 * 8 + 2 because no item is longer than 8. The seventh
  // line shows that the next relay starts at 10496 + 37 = 10533.
  const std::vector<std::string> relay0(lines.begin() + relays, lines.begin() + relays + 7);
  EXPECT_EQ(relay0, (std::vector<std::string>{"10496*3", "10499*8", "10507*8", "10515*8", "10523*8", "10531*2",
                                              "10533*3"}));
  const size_t sirens = relays + 64 * 6;
  EXPECT_EQ(lines[sirens], "12864*3");
  EXPECT_EQ(lines[sirens + 1], "12901*3");
  EXPECT_EQ(lines[sirens + 2], "1280*3");
  EXPECT_EQ(lines.back(), "2045*3");

  // Emptied first so that the check after DecodeImage proves it leaves no lines behind.
  guard.ReadQueue.clear();
  guard.DecodeImage();
  EXPECT_TRUE(guard.ReadQueue.empty());
  EXPECT_EQ(guard.Wires.Count(), 256);
  EXPECT_EQ(guard.Zones.Count(), 256);
  EXPECT_EQ(guard.Relays.Count(), 64);
  EXPECT_EQ(guard.Sirens.Count(), 2);
  int perLevel[4] = {};
  for (const auto& key : guard.Keys) {
    // Must stop the test before the increment, because the level is used as an index into four
    // counters.
    ASSERT_LE(key->Level, 3);
    ++perLevel[key->Level];
    EXPECT_EQ(key->Digits, "");
    EXPECT_EQ(key->AliceCards, key->Level == gklHoz ? "00000000" : "");
  }
  EXPECT_EQ(std::vector<int>(perLevel, perLevel + 4), (std::vector<int>{256, 16, 14, 2}));
}

// The number in a stage line is the count of read lines that follow it. Those reads must join
// without gaps, carry 1 to 64 bytes each and end exactly at the end of the area: the relays need
// 2368 / 64 = 37 reads. The second half checks that each byte the decoder asks for was fetched by
// one of them.
TEST(TarvikGuardLists, ReadStagesCoverEveryDecodedByte) {
  const struct {
    int Size;
    std::string Text;
    int Address, Bytes;
  } stages[] = {{2, "*Загрузка конфигурации модулей...", 32, 128},
                {16, "*Загрузка шлейфов...", 256, 1024},
                {32, "*Загрузка ключей ХОЗ...", 2048, 2048},
                {2, "*Загрузка ключей ГЗ...", 10240, 128},
                {2, "*Загрузка ключей МОНТЕР...", 10368, 112},
                {1, "*Загрузка ключей МАСТЕР...", 10480, 16},
                {16, "*Загрузка транслятора ключей Алеси...", 19456, 1024},
                {12, "*Загрузка зон ШС...", 1280, 768},
                {2, "*Загрузка внутренних СЗО...", 12864, 74},
                {37, "*Загрузка реле...", 10496, 2368}};
  TTarvikGuard guard;
  guard.BuildReadList();
  const std::vector<std::string> lines = Lines(guard.ReadQueue);
  std::vector<bool> covered(ImageSize, false);
  size_t at = 0;
  for (const auto& stage : stages) {
    SCOPED_TRACE(stage.Text);
    ASSERT_LT(at, lines.size());
    EXPECT_EQ(lines[at++], "Stage" + std::to_string(stage.Size) + "*" + stage.Text);
    int next = stage.Address;
    for (int i = 0; i < stage.Size; ++i) {
      ASSERT_LT(at, lines.size());
      const std::string& line = lines[at++];
      // The part before the asterisk is the address and the part after it the byte count.
      const int address = QueueNumber(QueueName(line)), count = QueueNumber(QueueValue(line));
      EXPECT_EQ(address, next);
      EXPECT_GT(count, 0);
      EXPECT_LE(count, 64);
      for (int b = address; b < address + count; ++b) covered[size_t(b)] = true;
      next = address + count;
    }
    EXPECT_EQ(next, stage.Address + stage.Bytes);
  }
  // Nothing may follow the last stage.
  EXPECT_EQ(at, lines.size());

  guard.ReadQueue.clear();
  guard.BuildDecodeList();
  for (const std::string& line : guard.ReadQueue) {
    const int address = QueueNumber(QueueName(line)), length = QueueNumber(QueueValue(line));
    for (int b = address; b < address + length; ++b) EXPECT_TRUE(covered[size_t(b)]) << line;
  }
}

// Gives every field of every record kind a value that differs between neighbours.
void FillVaried(TTarvikGuard& guard) {
  guard.TypePCN = 3;
  guard.TimeCorrection = EncodeTimeCorrection(-0.5);
  guard.AliceLine = 200;
  guard.AliceCard = 8;
  // The remainders keep values within their packed fields: type below 8, reaction and mode below
  // 4. Reaction follows i and mode follows i / 4, so the first 16 wires go through the 16
  // combinations of both. The casts wrap larger products to a byte.
  for (int i = 0; i < 256; ++i) {
    TTarvikWire* wire = guard.Wires.Find(i, false);
    wire->WireType = uint8_t(i % 8);
    wire->Verification = i % 3 == 0;
    wire->SetWireReaction(i % 4);
    wire->SetWireMode(i / 4 % 4);
    wire->ZoneIndex = uint8_t(255 - i);
    wire->DelayIn = uint8_t(i);
    wire->DelayOut = uint8_t(i * 7);
    TTarvikGuardZone* zone = guard.Zones.Find(i, false);
    zone->AckTime = uint8_t(i + 1);
    zone->AckButtonIndex = uint8_t(i % 33);
    zone->BypassWireIndex = uint8_t(255 - i);
  }
  for (int i = 0; i < 64; ++i) {
    TTarvikRelay* relay = guard.Relays.Find(i, false);
    relay->RelayType = uint8_t(i % 4);
    relay->OffMode = uint8_t(i % 8);
    relay->DelayTime = uint8_t(0x80 | i);
    relay->WorkTime = uint8_t(i * 3 + 1);
    for (size_t j = 0; j < 32; ++j) relay->WiresMask[j] = uint8_t(i + j * 7 + 1);
    relay->TroublesMask = uint8_t(i ^ 0x5A);
  }
  guard.Sirens.Find(0, false)->SirenType = 0x1F;
  guard.Sirens.Find(0, false)->WorkTime = 0x85;
  guard.Sirens.Find(1, false)->SirenType = 0x0A;
  guard.Sirens.Find(1, false)->WorkTime = 30;
  static const char hex[] = "0123456789ABCDEF";
  for (const auto& key : guard.Keys) {
    const int n = key->Level * 256 + key->Index;
    if (n % 5 == 4) continue;  // some slots stay unassigned
    key->Digits.clear();
    // Exactly 14 upper-case digits, so the text fills the record and comes back unchanged; a
    // shorter or lower-case text would be normalised and fail the comparison.
    for (int d = 0; d < 14; ++d) key->Digits += hex[(n + d * 3 + 1) % 16];
    key->ZoneIndex = (n * 11) % 256;
    if (key->Level != gklHoz) continue;
    key->AliceCards.clear();
    for (int d = 0; d < 8; ++d) key->AliceCards += hex[(n + d * 5) % 16];
  }
}

// Two checks in a row: each field survives encoding and decoding, and encoding the decoded panel
// gives the same bytes. The field checks name the field that went wrong, the image check also
// covers bytes nobody compares by name.
TEST(TarvikGuardRoundTrip, WrittenImageDecodesToTheSameConfiguration) {
  auto guard = NewGuard();
  FillVaried(*guard);
  // With a zero image the bytes read back can come only from the BuildWriteList call below.
  guard->Image.fill(0);
  guard->BuildWriteList();
  auto copy = Reread(*guard);

  EXPECT_EQ(copy->TypePCN, 3);
  EXPECT_EQ(copy->TimeCorrection, 133);
  EXPECT_DOUBLE_EQ(DecodeTimeCorrection(copy->TimeCorrection), -0.5);
  EXPECT_EQ(copy->AliceLine, 200);
  EXPECT_EQ(copy->AliceCard, 8);
  for (int i = 0; i < 256; ++i) {
    const TTarvikWire &a = *guard->Wires.Find(i, false), &b = *copy->Wires.Find(i, false);
    EXPECT_EQ(b.WireType, a.WireType) << i;
    EXPECT_EQ(b.Verification, a.Verification) << i;
    EXPECT_EQ(b.WireReaction(), a.WireReaction()) << i;
    EXPECT_EQ(b.WireMode(), a.WireMode()) << i;
    EXPECT_EQ(b.ZoneIndex, a.ZoneIndex) << i;
    EXPECT_EQ(b.DelayIn, a.DelayIn) << i;
    EXPECT_EQ(b.DelayOut, a.DelayOut) << i;
    const TTarvikGuardZone &za = *guard->Zones.Find(i, false), &zb = *copy->Zones.Find(i, false);
    EXPECT_EQ(zb.AckTime, za.AckTime) << i;
    EXPECT_EQ(zb.AckButtonIndex, za.AckButtonIndex) << i;
    EXPECT_EQ(zb.BypassWireIndex, za.BypassWireIndex) << i;
  }
  for (int i = 0; i < 64; ++i) {
    const TTarvikRelay &a = *guard->Relays.Find(i, false), &b = *copy->Relays.Find(i, false);
    EXPECT_EQ(b.RelayType, a.RelayType) << i;
    EXPECT_EQ(b.OffMode, a.OffMode) << i;
    EXPECT_EQ(b.DelayTime, a.DelayTime) << i;
    EXPECT_EQ(b.WorkTime, a.WorkTime) << i;
    EXPECT_EQ(b.WiresMask, a.WiresMask) << i;
    EXPECT_EQ(b.TroublesMask, a.TroublesMask) << i;
  }
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(copy->Sirens.Find(i, false)->SirenType, guard->Sirens.Find(i, false)->SirenType) << i;
    EXPECT_EQ(copy->Sirens.Find(i, false)->WorkTime, guard->Sirens.Find(i, false)->WorkTime) << i;
  }
  ASSERT_EQ(copy->Keys.Count(), guard->Keys.Count());
  for (const auto& key : guard->Keys) {
    // Keys are paired by level and index, so the order of the two lists does not matter.
    const TTarvikKey* read = copy->Keys.FindByLevel(key->Level, key->Index, false);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->Digits, key->Digits) << int(key->Level) << "/" << key->Index;
    EXPECT_EQ(read->ZoneIndex, key->ZoneIndex) << int(key->Level) << "/" << key->Index;
    EXPECT_EQ(read->AliceCards, key->AliceCards) << int(key->Level) << "/" << key->Index;
  }

  // The copy already holds the same image, so a difference afterwards means that some decoded
  // field encodes to other bytes.
  copy->EncodeForWrite();
  EXPECT_EQ(copy->Image, guard->Image);
}

}  // namespace
