/*
 * Stores logged CAN frames in a bounded list and gives the texts and colour of their rows.
 * TCanLogItem::Of packs a frame into a fixed-size item, from which CanLogText builds a column's
 * text on request. The list drops items from the front and advances First by the same number, so
 * an item's sequence number stays the same while its index shifts.
 */
#include "model/canlogitems.h"

#include <algorithm>
#include <cstring>

#include "model/tarvikcommands.h"
#include "support/rfutils.h"

namespace {

constexpr TRgb LightYellow{255, 255, 192};
constexpr TRgb LightRed{255, 192, 192};
constexpr TRgb SkyBlue{166, 202, 240};
constexpr TRgb GreyGreen{200, 220, 200};
constexpr TRgb MoneyGreen{192, 220, 192};
constexpr TRgb Lavender{192, 192, 240};

struct TCommandColour {
  uint16_t Command;  // the identifier's upper 16 bits
  TRgb Colour;
};

// Searched from the top by CommandColour; a command not listed gets no colour of its own.
constexpr TCommandColour CommandColours[] = {
    {0x0001, LightYellow}, {0x0002, LightYellow}, {0x0003, LightYellow}, {0x1060, LightYellow},
    {0x1061, LightYellow}, {0x1862, LightYellow}, {0x186C, LightYellow}, {0x186D, LightYellow},
    {0x0833, LightRed},    {0x0836, LightRed},    {0x1870, LightRed},    {0x1871, LightRed},
    {0x1872, LightRed},    {0x1873, LightRed},    {0x1874, LightRed},    {0x1875, LightRed},
    {0x1876, LightRed},    {0x1877, LightRed},    {0x0840, SkyBlue},     {0x0841, SkyBlue},
    {0x0843, SkyBlue},     {0x0850, GreyGreen},   {0x0851, GreyGreen},   {0x0854, GreyGreen},
    {0x0855, GreyGreen},   {0x0080, MoneyGreen},  {0x0081, MoneyGreen},  {0x0082, MoneyGreen},
    {0x0084, MoneyGreen},  {0x0857, MoneyGreen},  {0x1400, MoneyGreen},  {0x1500, MoneyGreen},
    {0x1520, MoneyGreen},  {0x1890, Lavender},    {0x1891, Lavender},    {0x1892, Lavender},
    {0x1893, Lavender},    {0x1894, Lavender},    {0x1895, Lavender},
};

}  // namespace

TCanLogItem TCanLogItem::Of(uint32_t id, const uint8_t* data, int length) {
  TCanLogItem item;
  item.Top = uint8_t(id >> 24);
  item.Id = id;
  // Null data counts as length 0 whatever length says; a negative length becomes 0 and 12 becomes
  // 8.
  const int count = data ? std::clamp(length, 0, 8) : 0;
  item.Data[0] = uint8_t(count);
  if (count > 0) std::memcpy(item.Data.data() + 1, data, size_t(count));
  return item;
}

void TCanLogItemList::Add(const TCanLogItem& item) {
  Items.push_back(item);
  // With a limit of 10000, 11000 items are still kept; the next one makes 11001 and the oldest
  // 1001 go. A limit below 10 leaves no slack, so every addition past it trims.
  if (Items.size() > Limit + Limit / 10) TrimToLimit();
}

void TCanLogItemList::TrimToLimit() {
  if (Items.size() <= Limit) return;
  const size_t excess = Items.size() - Limit;
  Items.erase(Items.begin(), Items.begin() + std::ptrdiff_t(excess));
  First += excess;
}

void TCanLogItemList::Clear() {
  // Numbers of cleared items aren't given out again, so an old number finds nothing rather than a
  // newer frame.
  First += Items.size();
  Items.clear();
}

const TCanLogItem* TCanLogItemList::BySequence(uint64_t sequence) const {
  // The first test also keeps the unsigned subtraction from wrapping. With First at 1001, sequence
  // 1500 is index 499.
  if (sequence < First || sequence - First >= Items.size()) return nullptr;
  return &Items[size_t(sequence - First)];
}

const char* CanLogCaption(int column) {
  static const char* const captions[CanLogColumnCount] = {"P-S", "CMD", "DATA", "Описание"};
  return column >= 0 && column < CanLogColumnCount ? captions[column] : "";
}

std::string CanLogText(const TCanLogItem& item, int column) {
  switch (column) {
    case ccClass: return CanClassText(item.Id);
    case ccCommand: return CanIdText(item.Id);
    case ccData: return HexDump(item.Bytes(), size_t(item.Length()));
    case ccDescription: return CommandName(item.Id, item.Bytes(), item.Length());
    default: return {};
  }
}

std::optional<TRgb> CommandColour(uint32_t id) {
  // Identifier 0x08510305 gives command 0x0851, which is GreyGreen; the lower 16 bits play no
  // part.
  const auto command = uint16_t(id >> 16);
  for (const TCommandColour& entry : CommandColours)
    if (entry.Command == command) return entry.Colour;
  return std::nullopt;
}
