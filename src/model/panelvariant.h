#pragma once
// The two kinds of panel: the guard panel "Тарвик" and the fire panel "Тарвик-Ф".
#include <cstdint>
#include <string>

// The numbers are those files, settings and the command line store the variant as.
enum class TPanelVariant : uint8_t { None = 0, Guard = 1, Fire = 2 };

// The number a variant is stored as: 1 guard, 2 fire, 0 none.
constexpr int VariantNumber(TPanelVariant variant) { return int(variant); }

// The variant a stored number stands for; None for any number but 1 and 2.
constexpr TPanelVariant VariantOfNumber(int number) {
  if (number == VariantNumber(TPanelVariant::Guard)) return TPanelVariant::Guard;
  if (number == VariantNumber(TPanelVariant::Fire)) return TPanelVariant::Fire;
  return TPanelVariant::None;
}

// "guard" -> Guard, "fire" -> Fire, anything else None.
TPanelVariant VariantFromName(const std::string& name);
