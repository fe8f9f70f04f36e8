#pragma once
// In-memory INI text: ordered sections of ordered "key=value" lines. Section and
// key names compare without regard to ASCII case. Texts are UTF-8. Sections and keys
// are found through hash indexes, so parsing and lookups stay linear in the text's
// size however many sections it holds.
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

class TIniFile {
public:
  void Clear();
  // Replaces the content by parsing the text (any line ends).
  void SetText(const std::string& text);
  // The content with CRLF line ends.
  std::string GetText() const;

  bool SectionExists(const std::string& section) const;
  bool ValueExists(const std::string& section, const std::string& key) const;
  std::vector<std::string> SectionNames() const;
  // The key=value pairs of a section in file order; empty for a missing section.
  std::vector<std::pair<std::string, std::string>> SectionValues(const std::string& section) const;

  std::string ReadString(const std::string& section, const std::string& key, const std::string& def) const;
  // Decimal, or hexadecimal after "$" or "0x"; text that is not such a number gives the default.
  int64_t ReadInt64(const std::string& section, const std::string& key, int64_t def) const;
  // The number when the value is one, nothing when it is missing or not a number.
  std::optional<int64_t> ReadNumber(const std::string& section, const std::string& key) const;

  // Line breaks in the value become spaces, so that the text reads back as one line.
  void WriteString(const std::string& section, const std::string& key, const std::string& value);
  void WriteInteger(const std::string& section, const std::string& key, int64_t value);

private:
  struct TEntry {
    std::string Key, Value;
  };
  // Positions by name folded to lower case.
  using TIndex = std::unordered_map<std::string, size_t>;
  // A section's keys are indexed only once it has more than a few of them.
  static constexpr size_t KeysWithoutIndex = 8;
  struct TSection {
    std::string Name;
    std::vector<TEntry> Entries;
    TIndex KeyIndex;
  };
  const TSection* FindSection(const std::string& name) const;
  const TEntry* FindEntry(const std::string& section, const std::string& key) const;
  // The section of that name, added at the end when missing.
  TSection& SectionFor(const std::string& name);
  // Sets the key's value in place, or appends the key.
  static void SetEntry(TSection& section, const std::string& key, std::string value);
  static const TEntry* FindKey(const TSection& section, const std::string& key);
  std::vector<TSection> Sections;
  TIndex SectionIndex;
  // The section found last: readers take a section's keys one after another, and
  // that spares them a hash lookup each. Checked by name, so never stale. (Lookups
  // of one object are therefore not to run on several threads at once.)
  mutable size_t RecentSection = 0;
};
