#pragma once
// Addresses and record shapes of the fire panel's configuration memory, shared by
// the decoder, the encoder and the stage lists.
#include <cstdint>

constexpr int FireVerificationAddress = 32;
constexpr int FireBpsLinkAddress = 34;
constexpr int FireBpsSerialAddress = 35;

constexpr int FireWireBase = 256;
constexpr int FireWireCount = 256;
constexpr int FireKeyBase = 768;
constexpr int FireKeyCount = 16;
constexpr int FireKeyLevelByte = 7;
constexpr int FireRelayBase = 1024;
constexpr int FireRelayCount = 64;
constexpr int FireIntSirenBase = 10496;
constexpr int FireIntSirenCount = 2;
constexpr int FireZoneBase = 10752;
constexpr int FireZoneCount = 64;
constexpr int FireExtSirenBase = 13312;
constexpr int FireExtSirenCount = 256;
constexpr int FireExtSirenBlocks = 64;  // four sirens of two bytes per block
constexpr int FireQdRelayBase = 13824;
constexpr int FireQdRelayCount = 96;

// Relays, QD relays, internal sirens and zones share one 37-byte record: a 3-byte head,
// the wire set in four 8-byte parts, and (relays only) the troubles byte and a 0.
constexpr int FireRecordSize = 37;
constexpr int FireHeadSize = 3;
constexpr int FireMaskOffset = 3;
constexpr int FireMaskPart = 8;
constexpr int FireMaskParts = 4;
constexpr int FireTailOffset = 35;
constexpr int FireTailSize = 2;

// A module address mask in the image, in the order the panel's lists use.
// Keep holds the bits that decoding takes over.
struct TFireMaskItem {
  int Address;
  int Length;
  int Type;
  uint32_t Keep;
};

inline constexpr TFireMaskItem FireMaskItems[] = {
    {64, 1, 0, 0x0F},         {80, 4, 4, 0xFFFFFFFF}, {84, 4, 5, 0xFFFFFFFF}, {88, 1, 1, 0xFFFFFFFF},
    {89, 2, 2, 0xFFFFFFFF},   {100, 4, 11, 0xFFFFFFFF}, {92, 4, 8, 0xFFFFFFFF}, {91, 1, 3, 0x0F},
    {104, 4, 12, 0xFFFFFFFF}, {96, 4, 9, 0xFFFFFFFF},
};

// Little-endian numbers of 1..4 bytes.
inline uint32_t ReadLittleEndian(const uint8_t* bytes, int length) {
  uint32_t value = 0;
  for (int i = length - 1; i >= 0; --i) value = (value << 8) | bytes[i];
  return value;
}

inline void WriteLittleEndian(uint32_t value, uint8_t* bytes, int length) {
  for (int i = 0; i < length; ++i) bytes[i] = uint8_t(value >> (8 * i));
}
