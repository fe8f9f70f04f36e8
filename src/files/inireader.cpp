/*
 * Converts INI values into typed fields, with two ways to treat a number that does not fit. The
 * tolerant readers cut it down or fall back to a default, while ReadByte and ReadByteIndex refuse
 * it through InByteRange, which records the failure in Outcome. A caller must stop at the first
 * false and take the message from Result(). NumberedSections supplies the section numbers that
 * loading loops over.
 */
#include "files/inireader.h"

#include <algorithm>
#include <limits>

namespace {

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

bool StartsWithNoCase(const std::string& text, const std::string& prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (LowerAscii(text[i]) != LowerAscii(prefix[i])) return false;
  return true;
}

// The number of a section name suffix written the way the save writes it: decimal
// digits without a leading zero, short enough for 32 bits.
std::optional<int64_t> SectionNumber(const std::string& suffix) {
  // Ten digits at most keep the sum below far inside 64 bits. Refusing a leading zero means Key01
  // is not taken for Key1.
  if (suffix.empty() || suffix.size() > 10 || suffix[0] == '0') return std::nullopt;
  int64_t value = 0;
  for (char c : suffix) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

bool FitsInt(int64_t value) {
  return value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max();
}

}  // namespace

int TIniReader::ReadInt(const std::string& section, const std::string& key, int def) const {
  const std::optional<int64_t> value = Ini.ReadNumber(section, key);
  return value && FitsInt(*value) ? int(*value) : def;
}

std::optional<int> TIniReader::ReadIndex(const std::string& section, const std::string& key) const {
  // The default of -1 makes a missing, malformed, too wide or negative index all end as nothing.
  const int index = ReadInt(section, key, -1);
  if (index < 0) return std::nullopt;
  return index;
}

bool TIniReader::ReadByteIndex(const std::string& section, const std::string& key, std::optional<int>& index) {
  index.reset();
  const std::optional<int64_t> value = Ini.ReadNumber(section, key);
  // True with an empty index means there was nothing to take; false is kept for a value above 255.
  if (!value || *value < 0) return true;
  if (!InByteRange(section, key, *value)) return false;
  index = int(*value);
  return true;
}

void TIniReader::ReadLow8(const std::string& section, const std::string& key, uint8_t& field) const {
  // 300 is stored as 44 and -1 as 255.
  field = uint8_t(Ini.ReadInt64(section, key, field) & 0xFF);
}

void TIniReader::ReadLow32(const std::string& section, const std::string& key, uint32_t& field) const {
  // The conversion to unsigned wraps modulo 2^32, so -1 becomes 4294967295.
  field = uint32_t(Ini.ReadInt64(section, key, field));
}

void TIniReader::ReadFlag(const std::string& section, const std::string& key, bool& field) const {
  if (const std::optional<int64_t> value = Ini.ReadNumber(section, key)) field = *value != 0;
}

bool TIniReader::ReadByte(const std::string& section, const std::string& key, uint8_t& field) {
  const std::optional<int64_t> value = Ini.ReadNumber(section, key);
  if (!value) return true;
  if (!InByteRange(section, key, *value)) return false;
  field = uint8_t(*value);
  return true;
}

void TIniReader::ReadText(const std::string& section, const std::string& key, std::string& field) const {
  field = Ini.ReadString(section, key, field);
}

void TIniReader::ReadWireSet(const std::string& section, const std::string& key, TWireSet& set) const {
  const std::string text = Ini.ReadString(section, key, "");
  if (text.empty())
    ClearSet(set);
  else
    set = HexToSet(text);
}

std::vector<int> TIniReader::NumberedSections(const std::string& prefix, int count) const {
  std::vector<int> numbers;
  for (const std::string& name : Ini.SectionNames()) {
    if (!StartsWithNoCase(name, prefix)) continue;
    // The number test also separates prefixes that begin alike: for "Relay" the section RelayQd3
    // leaves "Qd3", which is no number.
    const std::optional<int64_t> number = SectionNumber(name.substr(prefix.size()));
    // The comparison with count comes before the narrowing: ten digits can exceed an int, but a
    // number up to count cannot.
    if (number && *number <= count) numbers.push_back(int(*number));
  }
  // Prefixes match without regard to case, so Key1 and key1 would both give 1. std::unique drops
  // only neighbouring duplicates and therefore needs the sorted order.
  std::sort(numbers.begin(), numbers.end());
  numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
  return numbers;
}

bool TIniReader::InByteRange(const std::string& section, const std::string& key, int64_t value) {
  if (value >= 0 && value <= 255) return true;
  Outcome.Status = TFileStatus::BadValue;
  Outcome.Message =
      Path + ": value " + std::to_string(value) + " out of range in section " + section + " key " + key;
  return false;
}
