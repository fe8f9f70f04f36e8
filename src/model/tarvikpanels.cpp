/*
 * Maps a variant number to a newly made panel object that the caller owns.
 */
#include "model/tarvikpanels.h"

#include "model/tarvikfire.h"
#include "model/tarvikguard.h"

std::unique_ptr<TTarvik> MakePanel(int variant) {
  if (variant == 1) return std::make_unique<TTarvikGuard>();
  if (variant == 2) return std::make_unique<TTarvikFire>();
  return nullptr;
}
