#pragma once
// The element sections of a configuration INI, described once per element kind:
// the section prefix, the index key and the field keys in file order. The same
// description writes the sections and reads them back.
#include <optional>
#include <span>
#include <string>

#include "files/inireader.h"
#include "model/tarvikelements.h"
#include "support/inifile.h"

template <class T>
struct TFieldKey {
  const char* Key;
  uint8_t T::*Byte = nullptr;  // a byte field, 0..255 when read
  TWireSet T::*Set = nullptr;  // a wire set, 64 hex digits
  bool T::*Flag = nullptr;     // a yes/no field, 1 or 0
  // A field behind a setter that ignores the values it does not take.
  uint8_t (T::*Get)() const = nullptr;
  void (T::*Put)(int) = nullptr;
};

template <class T>
struct TSectionSchema {
  const char* Prefix;
  const char* IndexKey;
  int IndexCount;  // the panel's elements of the kind: an index past them stops the load
  std::span<const TFieldKey<T>> Fields;
};

template <class T>
void WriteFields(TIniFile& ini, const std::string& section, const T& element, std::span<const TFieldKey<T>> fields) {
  for (const TFieldKey<T>& field : fields) {
    if (field.Byte) ini.WriteInteger(section, field.Key, element.*field.Byte);
    if (field.Set) ini.WriteString(section, field.Key, SetToHex(element.*field.Set));
    if (field.Flag) ini.WriteInteger(section, field.Key, element.*field.Flag ? 1 : 0);
    if (field.Get) ini.WriteInteger(section, field.Key, (element.*field.Get)());
  }
}

template <class T>
bool ReadFields(TIniReader& reader, const std::string& section, T& element, std::span<const TFieldKey<T>> fields) {
  for (const TFieldKey<T>& field : fields) {
    if (field.Byte && !reader.ReadByte(section, field.Key, element.*field.Byte)) return false;
    if (field.Set) reader.ReadWireSet(section, field.Key, element.*field.Set);
    if (field.Flag) reader.ReadFlag(section, field.Key, element.*field.Flag);
    if (field.Put) (element.*field.Put)(reader.ReadInt(section, field.Key, (element.*field.Get)()));
  }
  return true;
}

// Writes one section per element in list order, numbered from firstNumber on;
// returns the number of sections written.
template <class T>
int WriteSections(TIniFile& ini, const TSectionSchema<T>& schema, const TElementList<T>& list, int firstNumber = 1) {
  int number = firstNumber;
  for (const auto& element : list) {
    const std::string section = schema.Prefix + std::to_string(number++);
    ini.WriteInteger(section, schema.IndexKey, element->Index);
    WriteFields(ini, section, *element, schema.Fields);
  }
  return list.Count();
}

// Reads the sections 1..count that exist; a section without a non-negative index
// is skipped, the others fill the element of that index, found or created.
template <class T>
bool ReadSections(TIniReader& reader, const TSectionSchema<T>& schema, TElementList<T>& list, int count) {
  for (int number : reader.NumberedSections(schema.Prefix, count)) {
    const std::string section = schema.Prefix + std::to_string(number);
    std::optional<int> index;
    if (!reader.ReadElementIndex(section, schema.IndexKey, schema.IndexCount, index)) return false;
    if (index && !ReadFields(reader, section, *list.Find(*index, true), schema.Fields)) return false;
  }
  return true;
}

// The fields of the element kinds that both panel variants save the same way.
inline constexpr TFieldKey<TTarvikWire> WireFields[] = {
    {.Key = "WireType", .Byte = &TTarvikWire::WireType},
    {.Key = "WireReaction", .Get = &TTarvikWire::WireReaction, .Put = &TTarvikWire::SetWireReaction},
    {.Key = "WireMode", .Get = &TTarvikWire::WireMode, .Put = &TTarvikWire::SetWireMode},
    {.Key = "ZoneIndex", .Byte = &TTarvikWire::ZoneIndex},
    {.Key = "DelayIn", .Byte = &TTarvikWire::DelayIn},
    {.Key = "DelayOut", .Byte = &TTarvikWire::DelayOut},
    // Added after the first files were written: files without it keep the wire's value.
    {.Key = "Verification", .Flag = &TTarvikWire::Verification},
};

inline constexpr TFieldKey<TTarvikRelay> RelayFields[] = {
    {.Key = "RelayType", .Byte = &TTarvikRelay::RelayType},
    {.Key = "OffMode", .Byte = &TTarvikRelay::OffMode},
    {.Key = "DelayTime", .Byte = &TTarvikRelay::DelayTime},
    {.Key = "WorkTime", .Byte = &TTarvikRelay::WorkTime},
    {.Key = "WiresMask", .Set = &TTarvikRelay::WiresMask},
    {.Key = "TroublesMask", .Byte = &TTarvikRelay::TroublesMask},
};
