#pragma once
// The settings of each element kind, listed once: what the user edits of an element,
// without its number and what the panel reports of it (the state of a wire or zone, a
// relay being on, the wires counted into a zone). The record of an edit, the copy of
// an element onto a selection and the element tables are all made from these lists.
#include <cstdint>
#include <span>
#include <string>
#include <type_traits>

#include "model/panelvariant.h"
#include "model/tarvikelements.h"

// The variants whose copy onto a selection takes a setting over.
enum TCopiedIn : uint8_t { ciNone = 0, ciGuard = 1, ciFire = 2, ciBoth = ciGuard | ciFire };

// A setting kept behind accessors; the setter ignores the values it does not take.
template <class T>
struct TSettingAccessors {
  uint8_t (T::*Get)() const;
  void (T::*Put)(int);
};

template <class T, class V>
const V& SettingValue(const T& element, V T::*member) {
  return element.*member;
}

template <class T>
uint8_t SettingValue(const T& element, const TSettingAccessors<T>& accessors) {
  return (element.*accessors.Get)();
}

// Stores value, converted to the member's type (a number other than 0 is a set flag).
template <class T, class V, class U>
void SetSettingValue(T& element, V T::*member, const U& value) {
  element.*member = static_cast<V>(value);
}

template <class T>
void SetSettingValue(T& element, const TSettingAccessors<T>& accessors, int value) {
  (element.*accessors.Put)(value);
}

template <class T>
struct TSetting {
  const char* Name;  // the archive's field name, also the header of its element table column
  // Where the element keeps it: exactly one of these is set.
  uint8_t T::*Byte = nullptr;
  int T::*Int = nullptr;
  bool T::*Flag = nullptr;
  TWireSet T::*Set = nullptr;
  std::string T::*Text = nullptr;
  TSettingAccessors<T> Accessors{};
  TCopiedIn CopiedIn = ciBoth;

  bool CopiedInVariant(TPanelVariant variant) const {
    const TCopiedIn in = variant == TPanelVariant::Guard ? ciGuard : variant == TPanelVariant::Fire ? ciFire : ciNone;
    return (CopiedIn & in) != 0;
  }
  // Calls visit with the member pointer, or the accessors, the setting is kept in.
  template <class F>
  decltype(auto) Visit(F&& visit) const {
    if (Byte) return visit(Byte);
    if (Int) return visit(Int);
    if (Flag) return visit(Flag);
    if (Set) return visit(Set);
    if (Text) return visit(Text);
    return visit(Accessors);
  }
  bool Same(const T& a, const T& b) const {
    return Visit([&](const auto& place) { return SettingValue(a, place) == SettingValue(b, place); });
  }
  void Copy(const T& from, T& to) const {
    Visit([&](const auto& place) { SetSettingValue(to, place, SettingValue(from, place)); });
  }
};

inline constexpr TSetting<TTarvikWire> WireSettings[] = {
    {.Name = "WireType", .Byte = &TTarvikWire::WireType},
    {.Name = "WireReaction", .Accessors = {&TTarvikWire::WireReaction, &TTarvikWire::SetWireReaction}},
    {.Name = "WireMode", .Accessors = {&TTarvikWire::WireMode, &TTarvikWire::SetWireMode}},
    {.Name = "ZoneIndex", .Byte = &TTarvikWire::ZoneIndex},
    {.Name = "DelayIn", .Byte = &TTarvikWire::DelayIn},
    {.Name = "DelayOut", .Byte = &TTarvikWire::DelayOut},
    {.Name = "Verification", .Flag = &TTarvikWire::Verification},
};

// A guard key gives only its zone, a fire key only its level: a code is the key's own.
inline constexpr TSetting<TTarvikKey> KeySettings[] = {
    {.Name = "KeyLevel", .Byte = &TTarvikKey::Level, .CopiedIn = ciFire},
    {.Name = "Digits", .Text = &TTarvikKey::Digits, .CopiedIn = ciNone},
    {.Name = "ZoneIndex", .Int = &TTarvikKey::ZoneIndex, .CopiedIn = ciGuard},
    {.Name = "AliceCards", .Text = &TTarvikKey::AliceCards, .CopiedIn = ciNone},
};

inline constexpr TSetting<TTarvikRelay> RelaySettings[] = {
    {.Name = "RelayType", .Byte = &TTarvikRelay::RelayType},
    {.Name = "OffMode", .Byte = &TTarvikRelay::OffMode},
    {.Name = "DelayTime", .Byte = &TTarvikRelay::DelayTime},
    {.Name = "WorkTime", .Byte = &TTarvikRelay::WorkTime},
    {.Name = "WiresMask", .Set = &TTarvikRelay::WiresMask},
    {.Name = "TroublesMask", .Byte = &TTarvikRelay::TroublesMask},
};

inline constexpr TSetting<TTarvikGuardZone> GuardZoneSettings[] = {
    {.Name = "AckTime", .Byte = &TTarvikGuardZone::AckTime},
    {.Name = "AckButtonIndex", .Byte = &TTarvikGuardZone::AckButtonIndex},
    {.Name = "BypassWireIndex", .Byte = &TTarvikGuardZone::BypassWireIndex},
};

inline constexpr TSetting<TTarvikGuardSiren> GuardSirenSettings[] = {
    {.Name = "SirenType", .Byte = &TTarvikGuardSiren::SirenType},
    {.Name = "DelayTime", .Byte = &TTarvikGuardSiren::DelayTime},
    {.Name = "WorkTime", .Byte = &TTarvikGuardSiren::WorkTime},
    {.Name = "TroublesMask", .Byte = &TTarvikGuardSiren::TroublesMask},
    {.Name = "WiresMask", .Set = &TTarvikGuardSiren::WiresMask},
};

inline constexpr TSetting<TTarvikFireZone> FireZoneSettings[] = {
    {.Name = "ZoneType", .Byte = &TTarvikFireZone::ZoneType},
    {.Name = "OffMode", .Byte = &TTarvikFireZone::OffMode},
    {.Name = "DelayTime", .Byte = &TTarvikFireZone::DelayTime},
    {.Name = "WorkTime", .Byte = &TTarvikFireZone::WorkTime},
    {.Name = "TroublesMask", .Byte = &TTarvikFireZone::TroublesMask},
    {.Name = "WiresMask", .Set = &TTarvikFireZone::WiresMask},
};

inline constexpr TSetting<TTarvikFireIntSiren> FireIntSirenSettings[] = {
    {.Name = "SirenType", .Byte = &TTarvikFireIntSiren::SirenType},
    {.Name = "OffMode", .Byte = &TTarvikFireIntSiren::OffMode},
    {.Name = "WorkMode", .Byte = &TTarvikFireIntSiren::WorkMode},
    {.Name = "WorkTime", .Byte = &TTarvikFireIntSiren::WorkTime},
    {.Name = "WiresMask", .Set = &TTarvikFireIntSiren::WiresMask},
    {.Name = "TroublesMask", .Byte = &TTarvikFireIntSiren::TroublesMask},
};

// The delay of an external siren stays its own when it is copied onto others.
inline constexpr TSetting<TTarvikFireExtSiren> FireExtSirenSettings[] = {
    {.Name = "SirenType", .Byte = &TTarvikFireExtSiren::SirenType},
    {.Name = "DelayTime", .Byte = &TTarvikFireExtSiren::DelayTime, .CopiedIn = ciNone},
    {.Name = "ZoneIndex", .Byte = &TTarvikFireExtSiren::ZoneIndex},
};

// The settings of an element kind.
template <class T>
constexpr std::span<const TSetting<T>> SettingsOf() {
  if constexpr (std::is_same_v<T, TTarvikWire>) return WireSettings;
  else if constexpr (std::is_same_v<T, TTarvikKey>) return KeySettings;
  else if constexpr (std::is_same_v<T, TTarvikRelay>) return RelaySettings;
  else if constexpr (std::is_same_v<T, TTarvikGuardZone>) return GuardZoneSettings;
  else if constexpr (std::is_same_v<T, TTarvikGuardSiren>) return GuardSirenSettings;
  else if constexpr (std::is_same_v<T, TTarvikFireZone>) return FireZoneSettings;
  else if constexpr (std::is_same_v<T, TTarvikFireIntSiren>) return FireIntSirenSettings;
  else return FireExtSirenSettings;
}

// The setting of that name; nullptr when the kind has none.
template <class T>
const TSetting<T>* SettingNamed(const std::string& name) {
  for (const TSetting<T>& setting : SettingsOf<T>())
    if (name == setting.Name) return &setting;
  return nullptr;
}

template <class T>
bool SameSettings(const T& a, const T& b) {
  for (const TSetting<T>& setting : SettingsOf<T>())
    if (!setting.Same(a, b)) return false;
  return true;
}

// Copies the settings that the variant's copy onto a selection takes over.
template <class T>
void CopySettings(TPanelVariant variant, const T& from, T& to) {
  for (const TSetting<T>& setting : SettingsOf<T>())
    if (setting.CopiedInVariant(variant)) setting.Copy(from, to);
}
