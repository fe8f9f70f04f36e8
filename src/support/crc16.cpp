/*
 * Computes the checksum one byte at a time from a 256-entry table that is built at compile time.
 */
#include "support/crc16.h"

#include <array>

namespace {

constexpr std::array<uint16_t, 256> MakeTable() {
  std::array<uint16_t, 256> table{};
  for (unsigned n = 0; n < 256; ++n) {
    uint16_t crc = static_cast<uint16_t>(n << 8);
    // For n = 1, seven shifts bring 0x0100 to 0x8000 and the eighth leaves 0x1021.
    for (int bit = 0; bit < 8; ++bit) crc = static_cast<uint16_t>((crc & 0x8000) ? (crc << 1) ^ 0x1021 : crc << 1);
    table[n] = crc;
  }
  return table;
}

constexpr std::array<uint16_t, 256> Table = MakeTable();

}  // namespace

uint16_t Crc16(const uint8_t* bytes, size_t count) {
  uint16_t crc = 0xFFFF;
  for (size_t i = 0; i < count; ++i) crc = static_cast<uint16_t>((crc << 8) ^ Table[((crc >> 8) ^ bytes[i]) & 0xFF]);
  return crc;
}
