#pragma once
// Reading a configuration INI into the panel object: every value defaults to the
// field's current value; a byte field out of 0..255, an index past the panel's
// elements and a key code the panel cannot hold stop the load with a message that
// names the file, the section and the key.
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "files/configfile.h"
#include "model/tarvikutils.h"
#include "support/inifile.h"

class TIniReader {
public:
  TIniReader(const TIniFile& ini, const std::string& path);

  // A number that fits 32 bits; missing, not a number or wider gives the default.
  int ReadInt(const std::string& section, const std::string& key, int def) const;
  // A non-negative index, or nothing when it is missing, not a number or negative (the
  // section is then skipped).
  std::optional<int64_t> ReadIndex(const std::string& section, const std::string& key) const;
  // An index of one of count elements: nothing as ReadIndex gives nothing, a failure at
  // count or above (the panel has no such element).
  bool ReadElementIndex(const std::string& section, const std::string& key, int count, std::optional<int>& index);
  // Keeps the low 8 bits of the number; missing or not a number keeps the field.
  void ReadLow8(const std::string& section, const std::string& key, uint8_t& field) const;
  // Keeps the low 32 bits of the number; missing or not a number keeps the field.
  void ReadLow32(const std::string& section, const std::string& key, uint32_t& field) const;
  // A yes/no value written as 1 or 0, any other number reads as yes; missing or not a
  // number keeps the field.
  void ReadFlag(const std::string& section, const std::string& key, bool& field) const;
  // Accepts 0..255; missing or not a number keeps the field; false after a failure.
  bool ReadByte(const std::string& section, const std::string& key, uint8_t& field);
  void ReadText(const std::string& section, const std::string& key, std::string& field) const;
  // A key code: empty when missing, a failure when it is not up to 14 hex digits (the
  // panel's key record holds no more).
  bool ReadKeyCode(const std::string& section, const std::string& key, std::string& digits);
  // 64 hex digits; a missing or empty value clears the set.
  void ReadWireSet(const std::string& section, const std::string& key, TWireSet& set) const;
  // The numbers n in 1..count of the sections "<prefix><n>" present, ascending.
  std::vector<int> NumberedSections(const std::string& prefix, int count) const;

  // Stops the load for a number that the key does not take; returns false.
  bool RefuseValue(const std::string& section, const std::string& key, int64_t value);

  const TIniFile& Source() const { return Ini; }
  const TFileResult& Result() const { return Outcome; }

private:
  bool InByteRange(const std::string& section, const std::string& key, int64_t value);
  bool Refuse(const std::string& section, const std::string& key, const std::string& what);

  const TIniFile& Ini;
  std::string Path;
  TFileResult Outcome;
  // The numbers of the sections "<prefix><n>" by prefix in lower case, ascending;
  // gathered in one pass, however many element kinds are read.
  std::unordered_map<std::string, std::vector<int>> SectionNumbers;
};
