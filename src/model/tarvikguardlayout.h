#pragma once
// Byte layout of the guard panel's configuration records, shared by the decoder
// and the write list.
#include <cstdint>
#include <string>

#include "model/tarvikelements.h"

class TTarvikGuard;

constexpr int GuardWireBase = 256, GuardWireStride = 4, GuardWireCount = 256;
constexpr int GuardZoneBase = 1280, GuardZoneStride = 3, GuardZoneCount = 256;
constexpr int GuardKeyStride = 8;
constexpr int GuardRelayBase = 10496, GuardRelayStride = 37, GuardRelayCount = 64;
constexpr int GuardSirenBase = 12864, GuardSirenStride = 37, GuardSirenCount = 2, GuardSirenLength = 3;
constexpr int GuardAliceBase = 19456, GuardAliceStride = 4;

// A part of a record that travels as one item.
struct TRecordPiece {
  int Offset;
  int Length;
};

// A relay record goes as its head, the four 8-byte parts of its wire set and its troubles.
inline constexpr TRecordPiece GuardRelayPieces[] = {{0, 3}, {3, 8}, {11, 8}, {19, 8}, {27, 8}, {35, 2}};

// A system parameter byte or a module mask at the start of the configuration area.
struct TGuardSystemItem {
  int Address;
  int Length;
  uint8_t TTarvikGuard::*Parameter;  // null for a module mask
  int MaskType;
  uint32_t DecodeMask;
};

// In the order of the write list.
extern const TGuardSystemItem GuardSystemItems[13];
const TGuardSystemItem* FindGuardSystemItem(int address);
// Little-endian, cut to the item's length.
void EncodeGuardSystemItem(const TTarvikGuard& guard, const TGuardSystemItem& item, uint8_t* bytes);
void DecodeGuardSystemItem(TTarvikGuard& guard, const TGuardSystemItem& item, const uint8_t* bytes);

void EncodeGuardWire(const TTarvikWire& wire, uint8_t* record);
void DecodeGuardWire(const uint8_t* record, TTarvikWire& wire);
void EncodeGuardZone(const TTarvikGuardZone& zone, uint8_t* record);
void DecodeGuardZone(const uint8_t* record, TTarvikGuardZone& zone);
// Code bytes 0..6 least significant first, byte 7 the zone.
void EncodeGuardKey(const TTarvikKey& key, uint8_t* record);
void DecodeGuardKey(const uint8_t* record, TTarvikKey& key);
// Card digits two per byte, the even digit in the low nibble.
void EncodeAliceEntry(const std::string& cards, uint8_t* entry);
std::string DecodeAliceEntry(const uint8_t* entry);
// The whole 37-byte record.
void EncodeGuardRelay(const TTarvikRelay& relay, uint8_t* record);
// One item of a relay record starting at the given offset; offsets outside the pieces are ignored.
void DecodeGuardRelayPiece(int offset, const uint8_t* bytes, TTarvikRelay& relay);
void EncodeGuardSiren(const TTarvikGuardSiren& siren, uint8_t* record);
void DecodeGuardSiren(const uint8_t* record, TTarvikGuardSiren& siren);
