/*
 * Turns the text values of an INI into typed panel fields and decides which bad values are
 * tolerated. The constructor indexes the numbered sections once, and NumberedSections then answers
 * from that index for each element kind. Lenient reads fall back to a default or cut the number
 * down, while strict ones end in Refuse, which records the status and message and returns false
 * for callers to pass up.
 */
#include "files/inireader.h"

#include <algorithm>
#include <limits>

namespace {

// Only ASCII letters change; other bytes pass through as they are. Prefixes are lowered both when
// stored and when looked up.
std::string LowerCase(const std::string& text) {
  std::string lower = text;
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return lower;
}

// The number of a section name suffix written the way the save writes it: decimal
// digits without a leading zero, short enough for 32 bits.
std::optional<int64_t> SectionNumber(const std::string& suffix) {
  // Ten digits at most keep the sum below far inside 64 bits. Refusing a leading zero also rules
  // out 0 itself, so section numbers start at 1.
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

// The INI is held by reference and must outlive the reader.
TIniReader::TIniReader(const TIniFile& ini, const std::string& path) : Ini(ini), Path(path) {
  for (const std::string& name : Ini.SectionNames()) {
    // A name without digits, such as "System", gives npos, which min turns into the name's length;
    // substr would throw on npos. The suffix is then empty and the section is not indexed.
    const size_t digits = std::min(name.find_first_of("0123456789"), name.size());
    const std::optional<int64_t> number = SectionNumber(name.substr(digits));
    if (number && FitsInt(*number)) SectionNumbers[LowerCase(name.substr(0, digits))].push_back(int(*number));
  }
  // NumberedSections does a binary search, which needs ascending order, and a file may list Wire10
  // before Wire2.
  for (auto& [prefix, numbers] : SectionNumbers) std::sort(numbers.begin(), numbers.end());
}

int TIniReader::ReadInt(const std::string& section, const std::string& key, int def) const {
  const std::optional<int64_t> value = Ini.ReadNumber(section, key);
  return value && FitsInt(*value) ? int(*value) : def;
}

std::optional<int64_t> TIniReader::ReadIndex(const std::string& section, const std::string& key) const {
  const std::optional<int64_t> value = Ini.ReadNumber(section, key);
  if (!value || *value < 0) return std::nullopt;
  return value;
}

bool TIniReader::ReadElementIndex(const std::string& section, const std::string& key, int count,
                                  std::optional<int>& index) {
  // Cleared first, so that true with an empty index always means "skip this section".
  index.reset();
  const std::optional<int64_t> value = ReadIndex(section, key);
  if (!value) return true;
  // Compared at 64 bits before narrowing, so 4294967296 is refused and does not wrap to 0.
  if (*value >= count) return RefuseValue(section, key, *value);
  index = int(*value);
  return true;
}

void TIniReader::ReadLow8(const std::string& section, const std::string& key, uint8_t& field) const {
  // 256 becomes 0 and -1 becomes 255.
  field = uint8_t(Ini.ReadInt64(section, key, field) & 0xFF);
}

void TIniReader::ReadLow32(const std::string& section, const std::string& key, uint32_t& field) const {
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

// A key code is a secret: the message says where it is, not what it is.
bool TIniReader::ReadKeyCode(const std::string& section, const std::string& key, std::string& digits) {
  // Read into a local, so a refused code leaves digits unchanged.
  std::string text = Ini.ReadString(section, key, "");
  if (!IsKeyCodeText(text)) return Refuse(section, key, "not a key code of up to 14 hex digits");
  digits = std::move(text);
  return true;
}

// Unlike the number reads, a missing key does not keep the current value here.
void TIniReader::ReadWireSet(const std::string& section, const std::string& key, TWireSet& set) const {
  const std::string text = Ini.ReadString(section, key, "");
  if (text.empty())
    ClearSet(set);
  else
    set = HexToSet(text);
}

std::vector<int> TIniReader::NumberedSections(const std::string& prefix, int count) const {
  const auto found = SectionNumbers.find(LowerCase(prefix));
  if (found == SectionNumbers.end()) return {};
  const std::vector<int>& numbers = found->second;
  // upper_bound finds the first number above count: from 1, 2, 5, 9 with count 5 it returns 1, 2,
  // 5.
  return {numbers.begin(), std::upper_bound(numbers.begin(), numbers.end(), count)};
}

bool TIniReader::InByteRange(const std::string& section, const std::string& key, int64_t value) {
  // RefuseValue runs only for a value outside the range, and its false becomes the result.
  return (value >= 0 && value <= 255) || RefuseValue(section, key, value);
}

bool TIniReader::RefuseValue(const std::string& section, const std::string& key, int64_t value) {
  return Refuse(section, key, "value " + std::to_string(value) + " out of range");
}

bool TIniReader::Refuse(const std::string& section, const std::string& key, const std::string& what) {
  // A later refusal would overwrite this one, so callers stop at the first false.
  Outcome.Status = TFileStatus::BadValue;
  Outcome.Message = Path + ": " + what + " in section " + section + " key " + key;
  return false;
}
