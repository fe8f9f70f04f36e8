#pragma once
// A colour of the program's lists as its red, green and blue parts.
#include <cstdint>

struct TRgb {
  uint8_t R = 0, G = 0, B = 0;
  bool operator==(const TRgb&) const = default;
};
