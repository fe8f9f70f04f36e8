/*
 * Converts the guard panel's configuration between its memory image and the model's elements. Each
 * kind of record has an encoder and a decoder that must agree on every byte and bit position.
 * DecodeItem() is the way in for data read from the panel: it finds the area an address lies in,
 * works out the element's index from the area's base and stride, and hands the bytes to the
 * matching decoder. The areas do not overlap, so an address belongs to one kind of record at most.
 */
#include "model/tarvikguardlayout.h"

#include <algorithm>
#include <cstring>

#include "model/tarvikguard.h"
#include "model/tarvikutils.h"

// A row with a Parameter is a single byte, and its mask type and decode mask are not used. The
// other rows pick an entry of ModuleMasks by type.
const TGuardSystemItem GuardSystemItems[13] = {
    {32, 1, &TTarvikGuard::TypePCN, 0, 0xFF},
    {33, 1, &TTarvikGuard::TimeCorrection, 0, 0xFF},
    {36, 1, &TTarvikGuard::AliceLine, 0, 0xFF},
    {37, 1, &TTarvikGuard::AliceCard, 0, 0xFF},
    {64, 1, nullptr, 0, 0x0F},
    {80, 4, nullptr, 4, 0xFFFFFFFF},
    {84, 4, nullptr, 5, 0xFFFFFFFF},
    {88, 1, nullptr, 1, 0xFF},
    {89, 2, nullptr, 2, 0xFFFF},
    {108, 4, nullptr, 10, 0xFFFFFFFF},
    {91, 1, nullptr, 3, 0x0F},
    {104, 4, nullptr, 12, 0xFFFFFFFF},
    {96, 4, nullptr, 9, 0xFFFFFFFF},
};

// Matches the first address of an item only: 80 finds a mask, 81 gives null.
const TGuardSystemItem* FindGuardSystemItem(int address) {
  for (const TGuardSystemItem& item : GuardSystemItems)
    if (item.Address == address) return &item;
  return nullptr;
}

void EncodeGuardSystemItem(const TTarvikGuard& guard, const TGuardSystemItem& item, uint8_t* bytes) {
  if (item.Parameter) {
    bytes[0] = guard.*item.Parameter;
    return;
  }
  const uint32_t mask = guard.ModuleMasks[size_t(item.MaskType)];
  // A two-byte mask of 0x1234 goes out as 34 12; higher bits are dropped.
  for (int i = 0; i < item.Length; ++i) bytes[i] = uint8_t(mask >> (8 * i));
}

void DecodeGuardSystemItem(TTarvikGuard& guard, const TGuardSystemItem& item, const uint8_t* bytes) {
  if (item.Parameter) {
    guard.*item.Parameter = bytes[0];
    return;
  }
  uint32_t mask = 0;
  for (int i = 0; i < item.Length; ++i) mask |= uint32_t(bytes[i]) << (8 * i);
  // Bits outside DecodeMask are discarded: a byte of 0xF5 at address 64 leaves 0x05.
  guard.ModuleMasks[size_t(item.MaskType)] = mask & item.DecodeMask;
}

void EncodeGuardWire(const TTarvikWire& wire, uint8_t* record) {
  // Type 5 with verification, reaction 2 and mode 1 gives 0x05 | 0x08 | 0x20 | 0x40 = 0x6D.
  // DecodeGuardWire() takes the byte apart by the same positions.
  record[0] = uint8_t((wire.WireType & 0x07) | (wire.Verification ? 0x08 : 0) | ((wire.WireReaction() & 3) << 4) |
                      ((wire.WireMode() & 3) << 6));
  record[1] = wire.ZoneIndex;
  record[2] = wire.DelayIn;
  record[3] = wire.DelayOut;
}

void DecodeGuardWire(const uint8_t* record, TTarvikWire& wire) {
  wire.WireType = record[0] & 0x07;
  wire.Verification = (record[0] & 0x08) != 0;
  wire.SetWireReaction((record[0] >> 4) & 3);
  wire.SetWireMode((record[0] >> 6) & 3);
  wire.ZoneIndex = record[1];
  wire.DelayIn = record[2];
  wire.DelayOut = record[3];
}

void EncodeGuardZone(const TTarvikGuardZone& zone, uint8_t* record) {
  record[0] = zone.AckTime;
  record[1] = zone.AckButtonIndex;
  record[2] = zone.BypassWireIndex;
}

void DecodeGuardZone(const uint8_t* record, TTarvikGuardZone& zone) {
  zone.AckTime = record[0];
  zone.AckButtonIndex = record[1];
  zone.BypassWireIndex = record[2];
}

// A key without a code is unassigned: its record stays all zero, zone included, as
// it is after a save, which leaves such keys out.
void EncodeGuardKey(const TTarvikKey& key, uint8_t* record) {
  // Most slots hold no key, and no digits pad to a code of zeros.
  if (key.Digits.empty()) {
    std::fill(record, record + GuardKeyStride, uint8_t(0));
    return;
  }
  DigitsToKeyCode(key.Digits, record);
  // Set after the code, so that byte 7 ends up holding the zone. Only the low 8 bits of the index
  // are kept.
  record[7] = uint8_t(key.ZoneIndex);
}

void DecodeGuardKey(const uint8_t* record, TTarvikKey& key) {
  // Only the seven code bytes decide. A record with a zero code and a nonzero zone gives empty
  // digits but keeps the zone.
  const bool blank = std::all_of(record, record + 7, [](uint8_t b) { return b == 0; });
  key.Digits = blank ? std::string() : KeyCodeToDigits(record);
  key.ZoneIndex = record[7];
}

void EncodeAliceEntry(const std::string& cards, uint8_t* entry) {
  // The first eight digits, zeros for the missing ones; a byte holds the later digit of its pair high.
  const auto digit = [&](size_t at) { return at < cards.size() ? cards[at] : '0'; };
  // Cards "1234" become 21 43 00 00.
  for (size_t k = 0; k < 4; ++k) entry[k] = HexPairToByte({digit(2 * k + 1), digit(2 * k)});
}

std::string DecodeAliceEntry(const uint8_t* entry) {
  static const char hex[] = "0123456789ABCDEF";
  std::string cards;
  for (int k = 0; k < 4; ++k) {
    // Low nibble first, the reverse of the encoder: 0x21 gives "12". The result is eight digits
    // long in every case, so "1234" comes back as "12340000".
    cards += hex[entry[k] & 0x0F];
    cards += hex[entry[k] >> 4];
  }
  return cards;
}

void EncodeGuardRelay(const TTarvikRelay& relay, uint8_t* record) {
  record[0] = uint8_t((relay.RelayType & 0x0F) | ((relay.OffMode & 0x07) << 4));
  record[1] = relay.DelayTime;
  record[2] = relay.WorkTime;
  // The wire set has to be 32 bytes long to fill bytes 3 to 34 and end just before the troubles
  // byte.
  std::memcpy(record + 3, relay.WiresMask.data(), relay.WiresMask.size());
  record[35] = relay.TroublesMask;
  record[36] = 0;
}

void DecodeGuardRelayPiece(int offset, const uint8_t* bytes, TTarvikRelay& relay) {
  if (offset == 0) {
    relay.RelayType = bytes[0] & 0x03;
    relay.OffMode = (bytes[0] >> 4) & 0x07;
    relay.DelayTime = bytes[1];
    relay.WorkTime = bytes[2];
  } else if (offset >= 3 && offset <= 27) {
    // Offset 11 fills bytes 8 to 15 of the set. The bound of 27 keeps the last copy at bytes 24 to
    // 31.
    std::memcpy(relay.WiresMask.data() + (offset - 3), bytes, 8);
  } else if (offset == 35) {
    relay.TroublesMask = bytes[0];
  }
}

void EncodeGuardSiren(const TTarvikGuardSiren& siren, uint8_t* record) {
  record[0] = siren.SirenType & 0x1F;
  // Byte 1 is written as 0 and ignored when decoding.
  record[1] = 0;
  record[2] = siren.WorkTime;
}

void DecodeGuardSiren(const uint8_t* record, TTarvikGuardSiren& siren) {
  siren.SirenType = record[0] & 0x1F;
  siren.WorkTime = record[2];
}

namespace {

// Both ends belong to the range.
bool InRange(int address, int first, int last) { return address >= first && address <= last; }

}  // namespace

void TTarvikGuard::DecodeItem(int address, const uint8_t* bytes, int length) {
  uint8_t item[8] = {};
  // The decoders take no length and may read up to 8 bytes, so they get this zero-filled copy.
  // Missing bytes, a null pointer or a negative length read as zeros, and anything past 8 bytes is
  // cut off.
  if (bytes) std::memcpy(item, bytes, size_t(std::clamp(length, 0, 8)));

  if (const TGuardSystemItem* system = FindGuardSystemItem(address)) {
    DecodeGuardSystemItem(*this, *system, item);
  } else if (InRange(address, GuardWireBase, GuardWireBase + GuardWireStride * GuardWireCount - 1)) {
    // Address 264 is wire (264 - 256) / 4 = 2.
    DecodeGuardWire(item, *Wires.Find((address - GuardWireBase) / GuardWireStride, true));
  } else if (InRange(address, GuardZoneBase, GuardZoneBase + GuardZoneStride * (GuardZoneCount - 1))) {
    DecodeGuardZone(item, *Zones.Find((address - GuardZoneBase) / GuardZoneStride, true));
  } else if (InRange(address, GuardRelayBase, GuardRelayBase + GuardRelayStride * (GuardRelayCount - 1) + 35)) {
    // Address 10544 lies 48 bytes into the area: relay 1, offset 11, the second part of its wire
    // set.
    const int index = (address - GuardRelayBase) / GuardRelayStride;
    DecodeGuardRelayPiece(address - GuardRelayBase - GuardRelayStride * index, item, *Relays.Find(index, true));
  } else if (InRange(address, GuardSirenBase, GuardSirenBase + GuardSirenStride * (GuardSirenCount - 1))) {
    DecodeGuardSiren(item, *Sirens.Find((address - GuardSirenBase) / GuardSirenStride, true));
  } else if (InRange(address, GuardAliceBase, GuardAliceBase + GuardAliceStride * (GuardKeySlots(gklHoz) - 1))) {
    const int index = (address - GuardAliceBase) / GuardAliceStride;
    Keys.FindByLevel(gklHoz, index, true)->AliceCards = DecodeAliceEntry(item);
  } else {
    DecodeKeyItem(address, item);
  }
}

void TTarvikGuard::DecodeKeyItem(int address, const uint8_t* item) {
  for (int level = gklHoz; level <= gklMaster; ++level) {
    const int base = GuardKeyBase(level);
    // The range ends at the start of the level's last slot. Address 10376 falls to level 2, slot
    // (10376 - 10368) / 8 = 1.
    if (InRange(address, base, base + GuardKeyStride * (GuardKeySlots(level) - 1))) {
      DecodeGuardKey(item, *Keys.FindByLevel(level, (address - base) / GuardKeyStride, true));
      return;
    }
  }
}
