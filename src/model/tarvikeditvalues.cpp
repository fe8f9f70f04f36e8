#include "model/tarvikeditvalues.h"

#include <algorithm>
#include <bitset>
#include <charconv>
#include <string_view>

#include "model/tarvikutils.h"

// Eight texts for the eight bits of a uint8_t mask. An entry inserted in the middle would put the
// wrong text on each bit after it.
const std::vector<std::string> RelayTroubleTexts = {
    "Тампер прибора или внешнего модуля открыт",
    "Авария любого СЗО в системе",
    "Потеря связи с любым модулем по одному из каналов",
    "Потеря связи с любым модулем по двум каналам",
    "Неисправность любого светодиода УД в системе",
    "Отсутствие сети 220 В на приборе или любом QF-1",
    "Разряд или отсутствие АКБ в приборе или любом QF-1",
    "Отсутствие одной из линий питания 12В на выносных модулях",
};

namespace {

// A card number fills the upper six bytes of the key record; the lowest is padding.
constexpr size_t CardDigits = 12;
constexpr std::string_view RecordPadding = "00";
constexpr uint8_t MinutesBit = 0x80;

// The -1 keeps a non-digit apart from the digit 0, which the callers treat differently.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

char HexDigit(int value) { return "0123456789ABCDEF"[value & 0x0F]; }

// The early return is needed because substr throws when the start is npos.
std::string Trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

bool HasCode(const TTarvikKey& key) { return !Trimmed(key.Digits).empty(); }

const TTarvikKey* HozKey(const TTarvikKeyList& keys, int number) {
  for (const auto& key : keys)
    if (key->Level == 0 && key->Index == number - 1) return key.get();
  return nullptr;
}

}  // namespace

TTimePair DecodeTimeByte(uint8_t value) {
  if (value & MinutesBit) return {value & TimeByteMax, 0};
  return {0, value};
}

// Minutes win when both are given: (2, 30) gives 0x82 and the 30 seconds are dropped, while (0,
// 200) gives 127 seconds.
uint8_t EncodeTimeByte(int minutes, int seconds) {
  if (minutes >= 1) return uint8_t(MinutesBit | std::min(minutes, TimeByteMax));
  return uint8_t(std::clamp(seconds, 0, TimeByteMax));
}

std::string DallasToWiegand(const std::string& text) {
  if (Trimmed(text).empty()) return {};
  std::string digits;
  for (const char c : text)
    if (HexValue(c) >= 0 && digits.size() < KeyCodeDigitsMax) digits += c;
  std::string record = PadKeyDigits(digits);
  if (record.ends_with(RecordPadding)) record.resize(CardDigits);
  uint64_t value = 0;
  for (const char c : record) value = value << 4 | uint64_t(HexValue(c));
  return std::to_string(value);
}

std::string WiegandToDallas(const std::string& text) {
  const std::string trimmed = Trimmed(text);
  if (trimmed.empty()) return {};
  uint64_t value = 0;
  const char* end = trimmed.data() + trimmed.size();
  const auto [stop, error] = std::from_chars(trimmed.data(), end, value);
  if (error != std::errc() || stop != end) value = 0;
  std::string hex;
  for (; value; value >>= 4) hex.insert(hex.begin(), HexDigit(int(value & 0x0F)));
  const size_t width = hex.size() <= CardDigits ? CardDigits : std::max(hex.size(), KeyCodeDigitsMax);
  hex.insert(0, width - hex.size(), '0');
  return hex;
}

std::string ConvertKeyText(const std::string& text, TKeyFormat from, TKeyFormat to) {
  const std::string trimmed = Trimmed(text);
  if (from == to) return trimmed;
  return to == kfWiegand ? DallasToWiegand(trimmed) : WiegandToDallas(trimmed);
}

int FindDuplicateHozKey(const TTarvikKeyList& keys, const std::string& digits, int except) {
  const std::string code = Trimmed(digits);
  if (code.empty()) return 0;
  const std::string stored = PadKeyDigits(code);
  for (int number = 1; number <= HozKeyCount; ++number) {
    if (number == except) continue;
    const TTarvikKey* key = HozKey(keys, number);
    if (key && HasCode(*key) && PadKeyDigits(Trimmed(key->Digits)) == stored) return number;
  }
  return 0;
}

int FindAliceNumberUser(const TTarvikKeyList& keys, int number, int except) {
  // Digit 0 in AliceCards means no number, so searching for 0 would match keys that have none.
  if (number <= 0 || number > AliceNumberMax) return 0;
  for (int i = 1; i <= HozKeyCount; ++i) {
    if (i == except) continue;
    const TTarvikKey* key = HozKey(keys, i);
    if (!key) continue;
    for (const char c : key->AliceCards)
      if (HexValue(c) == number) return i;
  }
  return 0;
}

int AliceCardNumber(const std::string& cards, int k) {
  if (k < 0 || size_t(k) >= cards.size()) return 0;
  return std::max(HexValue(cards[size_t(k)]), 0);
}

// Keys are taken in rising number, so 1..15 have claimed their own numbers before a higher key
// looks for a free one.
bool AutoSortAliceCards(const TTarvikWireList& wires, TTarvikKeyList& keys) {
  std::bitset<AliceNumberMax + 1> given;
  bool complete = true;
  for (int number = 1; number <= HozKeyCount; ++number) {
    TTarvikKey* key = keys.FindByLevel(0, number - 1, false);
    if (!key || !HasCode(*key)) continue;
    std::bitset<AliceCardCount> cardsNeeded;
    for (const auto& wire : wires) {
      const int wireNumber = wire->Index + 1;
      // Wire 9 falls on bit 1, the second card. Wires above 64 are left out, which keeps the bit
      // index in range.
      if (wire->WireType != 0 && wire->ZoneIndex == key->ZoneIndex && wireNumber <= 8 * AliceCardCount)
        cardsNeeded.set(size_t((wireNumber - 1) / 8));
    }
    std::string cards;
    for (int card = 0; card < AliceCardCount; ++card) {
      int givenNumber = 0;
      if (cardsNeeded.test(size_t(card))) {
        if (number <= AliceNumberMax) {
          givenNumber = number;
        } else {
          for (int free = 1; free <= AliceNumberMax && !givenNumber; ++free)
            if (!given.test(size_t(free))) givenNumber = free;
          if (!givenNumber) complete = false;
        }
      }
      // Marked after each card, so a key above 15 gets a different number per card: with 1..3
      // given, key 16 on two cards takes 4 and 5.
      if (givenNumber) given.set(size_t(givenNumber));
      cards += HexDigit(givenNumber);
    }
    key->AliceCards = cards;
  }
  return complete;
}
