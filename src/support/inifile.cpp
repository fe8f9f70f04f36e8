/*
 * Parses INI text into ordered sections of ordered entries, answers lookups and edits, and writes
 * the text back with CRLF line ends. Reads go through FindSection and FindKey; parsing and writes
 * go through SectionFor and SetEntry, which append what is missing and keep the vectors and their
 * indexes in step. Index values are positions in those vectors, so they stay valid when a vector
 * grows, and entries are not removed singly: Clear empties everything at once. Comments and other
 * lines that do not parse are not stored, so GetText does not return them.
 */
#include "support/inifile.h"

#include <algorithm>
#include <limits>
#include <string_view>

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The result is a view into the argument's bytes and must not outlive them; all-blank text gives
// an empty view.
std::string_view Trim(std::string_view text) {
  size_t begin = 0, end = text.size();
  while (begin < end && IsBlank(text[begin])) ++begin;
  while (end > begin && IsBlank(text[end - 1])) --end;
  return text.substr(begin, end - begin);
}

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameName(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  if (a == b) return true;  // the usual case, settled in one comparison of the bytes
  for (size_t i = 0; i < a.size(); ++i)
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  return true;
}

// Must fold exactly as SameName does, or an index lookup and a linear scan would disagree on which
// names are equal.
std::string Folded(const std::string& name) {
  std::string folded = name;
  for (char& c : folded) c = LowerAscii(c);
  return folded;
}

// Calls line(text) for each line, whatever its line end (CR LF, LF or CR). The next
// CR and the next LF are each searched for in one scan of the bytes rather than
// with a test of every byte against both.
template <class Line>
void ForEachLine(std::string_view text, Line line) {
  constexpr size_t none = std::string_view::npos;
  size_t start = 0, cr = text.find('\r'), lf = text.find('\n');
  while (start < text.size()) {
    // A position is searched again only once it lies behind start, and npos is final, so each
    // search passes over the text once. In "a\r\nb" both positions, 1 and 2, fall behind start 3
    // after the first line.
    if (cr != none && cr < start) cr = text.find('\r', start);
    if (lf != none && lf < start) lf = text.find('\n', start);
    const size_t end = std::min(cr, lf);
    if (end == none) {
      line(text.substr(start));
      return;
    }
    line(text.substr(start, end - start));
    start = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
  }
}

bool IsSectionHeader(std::string_view line) { return line.size() >= 2 && line.front() == '[' && line.back() == ']'; }

// Uses the same test as SetText. Repeated names are counted too, so the result is an upper bound
// on the sections made.
size_t CountSectionHeaders(std::string_view text) {
  size_t headers = 0;
  ForEachLine(text, [&](std::string_view line) { headers += IsSectionHeader(Trim(line)); });
  return headers;
}

int DigitValue(char c, int base) {
  // Starting at base marks "not a digit": a character that matches no range fails the final test
  // and gives -1.
  int value = base;
  if (c >= '0' && c <= '9') value = c - '0';
  if (base == 16 && c >= 'a' && c <= 'f') value = c - 'a' + 10;
  if (base == 16 && c >= 'A' && c <= 'F') value = c - 'A' + 10;
  return value < base ? value : -1;
}

// Optional sign, then decimal digits or hex digits after "$" or "0x"; nothing
// else, and the value must fit a signed 64-bit number.
std::optional<int64_t> ParseNumber(const std::string& raw) {
  const std::string_view text = Trim(raw);
  size_t pos = 0;
  const bool negative = pos < text.size() && text[pos] == '-';
  if (pos < text.size() && (text[pos] == '-' || text[pos] == '+')) ++pos;
  int base = 10;
  if (pos < text.size() && text[pos] == '$') {
    base = 16;
    pos += 1;
  } else if (text.compare(pos, 2, "0x") == 0 || text.compare(pos, 2, "0X") == 0) {
    base = 16;
    pos += 2;
  }
  // Empty text, a lone sign and a bare prefix such as "$" all end here.
  if (pos == text.size()) return std::nullopt;
  // A negative number may reach one further than a positive one, to 2^63.
  const uint64_t limit = negative ? uint64_t(1) << 63 : uint64_t(std::numeric_limits<int64_t>::max());
  uint64_t magnitude = 0;
  for (; pos < text.size(); ++pos) {
    const int digit = DigitValue(text[pos], base);
    // Tested before multiplying, so the next magnitude cannot pass limit or wrap. For a positive
    // decimal, 922337203685477580 may still take the digit 7 but not 8, because (limit - 8) / 10
    // is 922337203685477579.
    if (digit < 0 || magnitude > (limit - digit) / base) return std::nullopt;
    magnitude = magnitude * base + digit;
  }
  // Negating as unsigned lets a magnitude of 2^63 become the smallest int64_t without signed
  // overflow.
  return negative ? static_cast<int64_t>(0 - magnitude) : static_cast<int64_t>(magnitude);
}

std::string OneLine(std::string value) {
  for (char& c : value)
    if (c == '\r' || c == '\n') c = ' ';
  return value;
}

}  // namespace

void TIniFile::Clear() {
  Sections.clear();
  SectionIndex.clear();
}

void TIniFile::SetText(const std::string& text) {
  Clear();
  // Sized once, so that a text of very many sections is not rehashed as it grows.
  const size_t headers = CountSectionHeaders(text);
  Sections.reserve(headers);
  SectionIndex.reserve(headers);
  TSection* current = nullptr;
  ForEachLine(text, [&](std::string_view raw) {
    const std::string_view line = Trim(raw);
    if (line.empty() || line[0] == ';') return;
    if (IsSectionHeader(line)) {
      // A repeated header leads back to the section made earlier, so their keys merge. Headers are
      // tested before '=', so "[a=b]" is a section.
      current = &SectionFor(std::string(Trim(line.substr(1, line.size() - 2))));
      return;
    }
    // The first '=' splits the line: "a=b=c" gives key "a" and value "b=c". Lines before the first
    // header or without '=' are dropped.
    const size_t equals = line.find('=');
    if (!current || equals == std::string_view::npos) return;
    const std::string key(Trim(line.substr(0, equals)));
    // A repeated key keeps its first place and spelling but takes the last value.
    if (!key.empty()) SetEntry(*current, key, std::string(Trim(line.substr(equals + 1))));
  });
}

std::string TIniFile::GetText() const {
  size_t size = 0;
  for (const TSection& section : Sections) {
    // The 4 covers the brackets and CRLF; the 3 below covers '=' and CRLF.
    size += section.Name.size() + 4;
    for (const TEntry& entry : section.Entries) size += entry.Key.size() + entry.Value.size() + 3;
  }
  std::string text;
  text.reserve(size);
  for (const TSection& section : Sections) {
    text.append("[").append(section.Name).append("]\r\n");
    for (const TEntry& entry : section.Entries) text.append(entry.Key).append("=").append(entry.Value).append("\r\n");
  }
  return text;
}

bool TIniFile::SectionExists(const std::string& section) const { return FindSection(section) != nullptr; }

bool TIniFile::ValueExists(const std::string& section, const std::string& key) const {
  return FindEntry(section, key) != nullptr;
}

std::vector<std::string> TIniFile::SectionNames() const {
  std::vector<std::string> names;
  for (const TSection& section : Sections) names.push_back(section.Name);
  return names;
}

std::vector<std::pair<std::string, std::string>> TIniFile::SectionValues(const std::string& section) const {
  std::vector<std::pair<std::string, std::string>> values;
  if (const TSection* found = FindSection(section))
    for (const TEntry& entry : found->Entries) values.emplace_back(entry.Key, entry.Value);
  return values;
}

std::string TIniFile::ReadString(const std::string& section, const std::string& key, const std::string& def) const {
  const TEntry* entry = FindEntry(section, key);
  // A key that is present with an empty value gives the empty string, not def.
  return entry ? entry->Value : def;
}

int64_t TIniFile::ReadInt64(const std::string& section, const std::string& key, int64_t def) const {
  return ReadNumber(section, key).value_or(def);
}

std::optional<int64_t> TIniFile::ReadNumber(const std::string& section, const std::string& key) const {
  const TEntry* entry = FindEntry(section, key);
  return entry ? ParseNumber(entry->Value) : std::nullopt;
}

void TIniFile::WriteString(const std::string& section, const std::string& key, const std::string& value) {
  SetEntry(SectionFor(section), key, OneLine(value));
}

void TIniFile::WriteInteger(const std::string& section, const std::string& key, int64_t value) {
  SetEntry(SectionFor(section), key, std::to_string(value));
}

const TIniFile::TSection* TIniFile::FindSection(const std::string& name) const {
  // The bounds test is needed because Clear leaves RecentSection as it was, possibly past the end
  // of Sections.
  if (RecentSection < Sections.size() && SameName(Sections[RecentSection].Name, name))
    return &Sections[RecentSection];
  const auto found = SectionIndex.find(Folded(name));
  if (found == SectionIndex.end()) return nullptr;
  RecentSection = found->second;
  return &Sections[found->second];
}

const TIniFile::TEntry* TIniFile::FindEntry(const std::string& section, const std::string& key) const {
  const TSection* found = FindSection(section);
  return found ? FindKey(*found, key) : nullptr;
}

const TIniFile::TEntry* TIniFile::FindKey(const TSection& section, const std::string& key) {
  // SetEntry leaves the index empty up to KeysWithoutIndex entries, so this scan stays short.
  if (section.KeyIndex.empty()) {
    for (const TEntry& entry : section.Entries)
      if (SameName(entry.Key, key)) return &entry;
    return nullptr;
  }
  const auto entry = section.KeyIndex.find(Folded(key));
  return entry == section.KeyIndex.end() ? nullptr : &section.Entries[entry->second];
}

TIniFile::TSection& TIniFile::SectionFor(const std::string& name) {
  // Writers fill one section after another: the last one is tried before the index.
  if (!Sections.empty() && SameName(Sections.back().Name, name)) return Sections.back();
  // For a new name, Sections.size() is the position that push_back then fills; for a known one,
  // emplace changes nothing. Adding a section may move the others, so a reference returned earlier
  // must not be kept across this call.
  const auto [position, added] = SectionIndex.emplace(Folded(name), Sections.size());
  if (added) Sections.push_back({name, {}, {}});
  return Sections[position->second];
}

void TIniFile::SetEntry(TSection& section, const std::string& key, std::string value) {
  if (!section.KeyIndex.empty()) {
    // One emplace both looks the key up and registers it at the position the new entry takes.
    const auto [position, added] = section.KeyIndex.emplace(Folded(key), section.Entries.size());
    if (added)
      section.Entries.push_back({key, std::move(value)});
    else
      section.Entries[position->second].Value = std::move(value);
    return;
  }
  // Casting const away is valid because section itself is not const here.
  if (TEntry* entry = const_cast<TEntry*>(FindKey(section, key))) {
    entry->Value = std::move(value);
    return;
  }
  // Room for the keys of an element section, so that its entries are not moved as it fills.
  if (section.Entries.empty()) section.Entries.reserve(KeysWithoutIndex);
  section.Entries.push_back({key, std::move(value)});
  // The ninth key triggers indexing of all nine entries; from then on the branch at the top keeps
  // the index complete.
  if (section.Entries.size() == KeysWithoutIndex + 1)
    for (size_t i = 0; i < section.Entries.size(); ++i) section.KeyIndex.emplace(Folded(section.Entries[i].Key), i);
}
