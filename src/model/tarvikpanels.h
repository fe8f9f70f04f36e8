#pragma once
// Making the panel object of a variant.
#include <memory>

#include "model/tarvik.h"

// A TTarvikGuard for Guard, a TTarvikFire for Fire, nothing for None.
std::unique_ptr<TTarvik> MakePanel(TPanelVariant variant);
