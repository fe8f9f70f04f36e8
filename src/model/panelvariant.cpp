#include "model/panelvariant.h"

TPanelVariant VariantFromName(const std::string& name) {
  if (name == "guard") return TPanelVariant::Guard;
  if (name == "fire") return TPanelVariant::Fire;
  return TPanelVariant::None;
}
