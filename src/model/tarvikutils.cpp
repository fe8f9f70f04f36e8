#include "model/tarvikutils.h"

#include <sys/stat.h>

#include <bit>
#include <cstdlib>

namespace {

const char HexDigits[] = "0123456789ABCDEF";
constexpr size_t KeyDigitCount = KeyCodeDigitsMax;
constexpr int KeyCodeBytes = 7;

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string ByteToHex(uint8_t byte) { return {HexDigits[byte >> 4], HexDigits[byte & 0x0F]}; }

// Two characters from pos (fewer at the end of the text).
std::string PairAt(const std::string& text, size_t pos) {
  // substr throws when pos is past the end, so short text gives an empty pair here.
  return pos < text.size() ? text.substr(pos, 2) : std::string();
}

bool IsFolder(const std::string& path) {
  struct stat info {};
  // stat follows symbolic links, so a link to a folder counts as one.
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::string(value) : std::string();
}

}  // namespace

// Bit 10 is bit 2 of byte 1. A negative n reads as false and changes nothing in BitSet and
// BitClear, but there is no upper check: the caller keeps n within the array.
bool BitTest(const uint8_t* bytes, int n) { return n >= 0 && (bytes[n / 8] >> (n % 8)) & 1; }

void BitSet(uint8_t* bytes, int n) {
  if (n >= 0) bytes[n / 8] = static_cast<uint8_t>(bytes[n / 8] | (1u << (n % 8)));
}

void BitClear(uint8_t* bytes, int n) {
  if (n >= 0) bytes[n / 8] = static_cast<uint8_t>(bytes[n / 8] & ~(1u << (n % 8)));
}

int BitCount(uint32_t value) { return std::popcount(value); }

int BitCount(const TWireSet& set) {
  int count = 0;
  for (const uint8_t byte : set) count += std::popcount(byte);
  return count;
}

std::string SetToHex(const TWireSet& set) {
  std::string text;
  for (const uint8_t byte : set) text += ByteToHex(byte);
  return text;
}

TWireSet HexToSet(const std::string& text) {
  TWireSet set{};
  // Short text leaves the remaining bytes 0, and characters after the 64th are ignored.
  for (size_t i = 0; i < set.size(); ++i) set[i] = HexPairToByte(PairAt(text, 2 * i));
  return set;
}

uint8_t HexPairToByte(const std::string& pair) {
  if (pair.empty()) return 0;
  const int high = HexValue(pair[0]);
  const int low = pair.size() > 1 ? HexValue(pair[1]) : -1;
  // A single digit is the high half: "A" gives 0xA0, while "G5" gives 0x05.
  return static_cast<uint8_t>((high < 0 ? 0 : high << 4) + (low < 0 ? 0 : low));
}

std::string SetToNumberList(const TWireSet& set) {
  std::string list;
  for (int n = 0; n < 256; ++n) {
    if (!BitTest(set.data(), n)) continue;
    if (!list.empty()) list += ", ";
    list += std::to_string(n + 1);
  }
  return list;
}

void ClearSet(TWireSet& set) { set.fill(0); }

std::string EnteredKeyText(const std::string& typed) {
  const std::string last = typed.size() > KeyDigitCount ? typed.substr(typed.size() - KeyDigitCount) : typed;
  return PadKeyDigits(last);
}

// Dropping zeros at both ends makes a padded key equal to its unpadded form: "0010200" and "1020"
// both give "102". Inner zeros stay, and a text of zeros alone gives an empty string.
std::string KeyDigitsForCompare(const std::string& text) {
  std::string digits;
  for (const char c : text)
    if (c >= '0' && c <= '9') digits += c;
  const size_t first = digits.find_first_not_of('0');
  if (first == std::string::npos) return std::string();
  return digits.substr(first, digits.find_last_not_of('0') - first + 1);
}

// The environment setting wins, then an existing Documents folder under the home folder, then the
// home folder itself. The result is empty when neither variable is set.
std::string DocumentsFolder() {
  const std::string documents = Environment("XDG_DOCUMENTS_DIR");
  if (!documents.empty()) return documents;
  const std::string home = Environment("HOME");
  if (!home.empty() && IsFolder(home + "/Documents")) return home + "/Documents";
  return home;
}

std::string KeyCodeToDigits(const uint8_t* code) {
  std::string digits;
  for (int i = KeyCodeBytes - 1; i >= 0; --i) digits += ByteToHex(code[i]);
  return digits;
}

void DigitsToKeyCode(const std::string& digits, uint8_t* code) {
  // Padding first guarantees that all seven pairs exist; digits after the 14th are not used.
  const std::string padded = PadKeyDigits(digits);
  for (int k = 0; k < KeyCodeBytes; ++k) code[KeyCodeBytes - 1 - k] = HexPairToByte(padded.substr(2 * k, 2));
}

// Never shortens: text of 14 or more characters comes back whole.
std::string PadKeyDigits(const std::string& digits) {
  return digits.size() < KeyDigitCount ? digits + std::string(KeyDigitCount - digits.size(), '0') : digits;
}

bool IsKeyCodeText(const std::string& text) {
  if (text.size() > KeyCodeDigitsMax) return false;
  for (const char c : text)
    if (HexValue(c) < 0) return false;
  return true;
}
