#pragma once
// Making the panel object of a variant.
#include <memory>

#include "model/tarvik.h"

// A TTarvikGuard for 1, a TTarvikFire for 2, nothing for any other value.
std::unique_ptr<TTarvik> MakePanel(int variant);
