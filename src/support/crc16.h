#pragma once
// CRC-16/CCITT-FALSE: polynomial 0x1021, initial 0xFFFF, no reflection, no final XOR.
#include <cstddef>
#include <cstdint>

uint16_t Crc16(const uint8_t* bytes, size_t count);
