#include "model/tarvikpanels.h"

#include "model/tarvikfire.h"
#include "model/tarvikguard.h"

std::unique_ptr<TTarvik> MakePanel(TPanelVariant variant) {
  if (variant == TPanelVariant::Guard) return std::make_unique<TTarvikGuard>();
  if (variant == TPanelVariant::Fire) return std::make_unique<TTarvikFire>();
  return nullptr;
}
