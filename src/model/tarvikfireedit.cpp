/*
 * Converts between stored fields and what the editor controls show, without keeping any state. The
 * serial number functions share one reader that limits the magnitude while parsing: one judges a
 * digit before it is typed, one normalizes the text after a change, and one yields the number to
 * store.
 */
#include "model/tarvikfireedit.h"

#include <algorithm>
#include <optional>

// Type 7 shows as item 5, and storing that item back turns it into 15.
int FireRelayTypeItem(uint8_t relayType) { return std::min<int>(relayType, FireRelayResetItem); }

uint8_t FireRelayTypeOfItem(int item) {
  return item >= FireRelayResetItem ? FireRelayResetType : uint8_t(std::max(item, 0));
}

int ExtSirenDelaySeconds(uint8_t delayTime) { return delayTime * ExtSirenDelayStep; }

int RoundExtSirenDelay(int seconds) {
  // Clamping precedes the integer division, which rounds down: 100 gives 90 and 500 gives 450.
  return std::clamp(seconds, 0, ExtSirenDelayMaxSeconds) / ExtSirenDelayStep * ExtSirenDelayStep;
}

uint8_t ExtSirenDelayTime(int seconds) { return uint8_t(RoundExtSirenDelay(seconds) / ExtSirenDelayStep); }

namespace {

// Stands for any larger number. Capping at it after every digit also keeps the multiplication by
// 10 far from overflowing 64 bits.
constexpr uint64_t Above = BpsSerialBound + 1;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A decimal number with an optional sign and surrounding spaces; a magnitude past
// the bound reads as one above it, however many digits it has.
struct TReadNumber {
  bool Negative = false;
  uint64_t Magnitude = 0;
};

std::optional<TReadNumber> ReadNumber(const std::string& text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return std::nullopt;
  const size_t last = text.find_last_not_of(' ');
  size_t at = first;
  TReadNumber number;
  if (text[at] == '+' || text[at] == '-') number.Negative = text[at++] == '-';
  // A sign with nothing behind it is not a number.
  if (at > last) return std::nullopt;
  for (; at <= last; ++at) {
    if (!IsDigit(text[at])) return std::nullopt;
    number.Magnitude = std::min(number.Magnitude * 10 + uint64_t(text[at] - '0'), Above);
  }
  return number;
}

}  // namespace

bool BpsSerialDigitAccepted(const std::string& text, int start, int length, char digit) {
  if (!IsDigit(digit)) return false;
  // Start and length are forced into the text, since replace throws for a position past the end.
  const size_t from = std::min(size_t(std::max(start, 0)), text.size());
  const size_t count = std::min(size_t(std::max(length, 0)), text.size() - from);
  std::string result = text;
  result.replace(from, count, 1, digit);
  const std::optional<TReadNumber> number = ReadNumber(result);
  return number && !number->Negative && number->Magnitude <= BpsSerialBound;
}

std::string NormalBpsSerialText(const std::string& text) {
  const std::optional<TReadNumber> number = ReadNumber(text);
  // "-0" passes this test and becomes "0".
  if (!number || (number->Negative && number->Magnitude > 0)) return {};
  return std::to_string(std::min(number->Magnitude, BpsSerialBound));
}

uint32_t BpsSerialOfText(const std::string& text) {
  const std::optional<TReadNumber> number = ReadNumber(text);
  if (!number || number->Negative) return 0;
  return uint32_t(std::min(number->Magnitude, BpsSerialBound));
}
