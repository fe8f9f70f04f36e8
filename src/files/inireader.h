#pragma once
// Reading a configuration INI into the panel object: every value defaults to the
// field's current value, and a byte field out of 0..255 stops the load with a
// message that names the file, the section and the key.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "files/configfile.h"
#include "model/tarvikutils.h"
#include "support/inifile.h"

class TIniReader {
public:
  TIniReader(const TIniFile& ini, const std::string& path) : Ini(ini), Path(path) {}

  // A number that fits 32 bits; missing, not a number or wider gives the default.
  int ReadInt(const std::string& section, const std::string& key, int def) const;
  // A non-negative index of 32 bits, or nothing (the section is then skipped).
  std::optional<int> ReadIndex(const std::string& section, const std::string& key) const;
  // A byte index: nothing when missing or negative, a failure above 255.
  bool ReadByteIndex(const std::string& section, const std::string& key, std::optional<int>& index);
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
  // 64 hex digits; a missing or empty value clears the set.
  void ReadWireSet(const std::string& section, const std::string& key, TWireSet& set) const;
  // The numbers n in 1..count of the sections "<prefix><n>" present, ascending.
  std::vector<int> NumberedSections(const std::string& prefix, int count) const;

  const TIniFile& Source() const { return Ini; }
  const TFileResult& Result() const { return Outcome; }

private:
  bool InByteRange(const std::string& section, const std::string& key, int64_t value);

  const TIniFile& Ini;
  std::string Path;
  TFileResult Outcome;
};
