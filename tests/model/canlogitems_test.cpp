// The CAN traffic log's frame list and row texts.
#include <gtest/gtest.h>

#include "model/canlogitems.h"

namespace {

// The vector is gone when this returns, so the tests that read the item afterwards need it to hold
// its own bytes. An empty list gives length 0.
TCanLogItem Frame(uint32_t id, std::initializer_list<uint8_t> bytes) {
  const std::vector<uint8_t> data(bytes);
  return TCanLogItem::Of(id, data.data(), int(data.size()));
}

TEST(CanLogItems, ModuleReplyRowOfTheExample) {
  const TCanLogItem item = Frame(0x08510305, {0x03, 0x05});
  EXPECT_EQ(CanLogText(item, ccClass), "1-0");
  EXPECT_EQ(CanLogText(item, ccCommand), "08510305");
  EXPECT_EQ(CanLogText(item, ccData), "[03 05]");
  EXPECT_EQ(CanLogText(item, ccDescription), "(М) Ответ модулей");
  EXPECT_EQ(CommandColour(item.Id), (TRgb{200, 220, 200}));
}

// Twelve bytes are offered and the first eight are kept, so the row ends at 08.
TEST(CanLogItems, LengthAboveEightCountsAsEightAndNoDataIsEmptyBrackets) {
  const uint8_t bytes[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  const TCanLogItem item = TCanLogItem::Of(0x18700020, bytes, 12);
  EXPECT_EQ(item.Length(), 8);
  EXPECT_EQ(CanLogText(item, ccData), "[01 02 03 04 05 06 07 08]");
  EXPECT_EQ(CanLogText(Frame(0x00010000, {}), ccData), "[]");
  EXPECT_EQ(CanLogText(Frame(0x14080123, {}), ccClass), "2-4");
  EXPECT_EQ(CanLogText(Frame(0x14080123, {}), ccDescription), "(П) Данные микропрограммы модуля");
}

// Some commands append their data to the name: 0x02 becomes the hex text "02", and 0x186D0001
// shows its bytes as characters. The fault text skips its first two bytes and reads 0xCE 0xE1 as
// Windows-1251 "Об". An unknown command gives an empty text.
TEST(CanLogItems, DescriptionsWithTheirDataAndUnknownCommands) {
  EXPECT_EQ(CanLogText(Frame(0x186C0000, {0x02}), ccDescription), "(М) Кнопка КП: 02");
  EXPECT_EQ(CanLogText(Frame(0x186D0001, {'A', 'B', 'C'}), ccDescription), "(П) Текст КП: ABC");
  EXPECT_EQ(CanLogText(Frame(0x18620000, {0, 0, 0xCE, 0xE1}), ccDescription), "(П) Текст неисправности: Об");
  EXPECT_EQ(CanLogText(Frame(0x1F000000, {}), ccDescription), "");
}

// The colour goes by command, so 0x186D0003 is found despite its parameter 3. Commands without a
// colour give nullopt, not a default colour.
TEST(CanLogItems, ColoursByCommand) {
  const struct {
    uint32_t Id;
    std::optional<TRgb> Colour;
  } cases[] = {
      {0x00020000, TRgb{255, 255, 192}}, {0x186D0003, TRgb{255, 255, 192}}, {0x18730000, TRgb{255, 192, 192}},
      {0x08360000, TRgb{255, 192, 192}}, {0x08430000, TRgb{166, 202, 240}}, {0x08550000, TRgb{200, 220, 200}},
      {0x15200000, TRgb{192, 220, 192}}, {0x00840000, TRgb{192, 220, 192}}, {0x18950000, TRgb{192, 192, 240}},
      {0x00000000, std::nullopt},        {0x08130000, std::nullopt},        {0x10160000, std::nullopt},
      {0x18180000, std::nullopt},        {0x14080123, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(CommandColour(c.Id), c.Colour) << std::hex << c.Id;
}

// Here the Id equals the sequence number, which makes the trim visible. The 11001st frame cuts the
// list to 10000, dropping numbers 0 to 1000, so index 0 holds 1001.
TEST(CanLogItems, TheFrameAfterElevenThousandTrimsToTheNewestTenThousand) {
  TCanLogItemList list;
  for (uint32_t i = 0; i < 11000; ++i) list.Add(TCanLogItem::Of(i, nullptr, 0));
  EXPECT_EQ(list.Count(), 11000u);
  EXPECT_EQ(list.FirstSequence(), 0u);
  list.Add(TCanLogItem::Of(11000, nullptr, 0));
  ASSERT_EQ(list.Count(), 10000u);
  EXPECT_EQ(list[0].Id, 1001u);
  EXPECT_EQ(list[9999].Id, 11000u);
  EXPECT_EQ(list.FirstSequence(), 1001u);
  EXPECT_EQ(list.BySequence(1001)->Id, 1001u);
  EXPECT_EQ(list.BySequence(1000), nullptr);
  EXPECT_EQ(list.BySequence(11001), nullptr);
  // Clearing does not restart the numbering: the next frame would be 11001, so an old sequence
  // number cannot come to mean a new frame.
  list.Clear();
  EXPECT_EQ(list.Count(), 0u);
  EXPECT_EQ(list.FirstSequence(), 11001u);
}

}  // namespace
