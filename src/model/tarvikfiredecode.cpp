// Decoding of single image items into the fire panel's parameters and elements.
#include <algorithm>
#include <cstring>

#include "model/tarvikfire.h"
#include "model/tarvikfirelayout.h"

namespace {

using TDecodeFn = void (*)(TTarvikFire& fire, int address, const uint8_t* bytes, int length);

void DecodeVerification(TTarvikFire& fire, int, const uint8_t* bytes, int) { fire.VerificationTime = bytes[0]; }

void DecodeBpsLink(TTarvikFire& fire, int, const uint8_t* bytes, int) { fire.BpsLinkCheck = (bytes[0] & 1) != 0; }

// Low byte first: the bytes 40 E2 01 00 (hex) give 123456.
void DecodeBpsSerial(TTarvikFire& fire, int, const uint8_t* bytes, int) {
  fire.BpsSerial = ReadLittleEndian(bytes, 4);
}

void DecodeModuleMask(TTarvikFire& fire, int address, const uint8_t* bytes, int) {
  // Addresses in the range that start no mask match nothing and change nothing. Keep trims the
  // value, so F5 (hex) at address 64 is stored as 5.
  for (const TFireMaskItem& mask : FireMaskItems)
    if (mask.Address == address)
      fire.ModuleMasks[size_t(mask.Type)] = ReadLittleEndian(bytes, mask.Length) & mask.Keep;
}

// One byte per wire; an item covers up to eight wires, never past the wire table.
void DecodeWires(TTarvikFire& fire, int address, const uint8_t* bytes, int length) {
  for (int k = 0; k < length; ++k) {
    const int index = address - FireWireBase + k;
    // An item may start anywhere in the table: eight bytes from address 508 fill wires 252 to 255
    // and the rest is dropped.
    if (index >= FireWireCount) return;
    TTarvikWire* wire = fire.Wires.Find(index, true);
    const uint8_t value = bytes[k];
    // Type in bits 0 to 2, verification in bit 3, reaction in bits 4 and 5, mode in bits 6 and 7:
    // 9A (hex) is type 2 with verification, reaction 1 and mode 2. EncodeWire must keep the same
    // layout.
    wire->WireType = value & 0x07;
    wire->Verification = (value & 0x08) != 0;
    wire->SetWireReaction((value >> 4) & 0x03);
    wire->SetWireMode(value >> 6);
  }
}

// A key slot without a level is unassigned, whatever its code bytes hold.
void DecodeKey(TTarvikFire& fire, int address, const uint8_t* bytes, int) {
  // The item has to start at a key record, because the division would also map an address inside a
  // record to that slot while its bytes were read as a record's beginning.
  TTarvikKey* key = fire.Keys.Find((address - FireKeyBase) / 8, true);
  key->Level = bytes[FireKeyLevelByte];
  key->Digits = key->Level == 0 ? std::string() : KeyCodeToDigits(bytes);
}

// Offset within a 37-byte record and whether it starts one of the wire set parts.
bool IsMaskOffset(int r) { return r >= FireMaskOffset && r <= FireTailOffset - FireMaskPart; }

// The offsets 3, 11, 19 and 27 land at bytes 0, 8, 16 and 24 of the wire set. IsMaskOffset must
// have accepted r, which keeps the copy within 32 bytes.
template <class T>
void DecodeMaskPart(T& element, int r, const uint8_t* bytes) {
  std::memcpy(element.WiresMask.data() + (r - FireMaskOffset), bytes, FireMaskPart);
}

void DecodeRelayRecord(TTarvikRelay& relay, int r, const uint8_t* bytes, bool withTroubles) {
  if (r == 0) {
    // The first byte packs two fields: 35 (hex) is type 5 with OffMode 3. Bit 7 is ignored for
    // relays.
    relay.RelayType = bytes[0] & 0x0F;
    relay.OffMode = (bytes[0] >> 4) & 0x07;
    relay.DelayTime = bytes[1];
    relay.WorkTime = bytes[2];
  } else if (IsMaskOffset(r)) {
    DecodeMaskPart(relay, r, bytes);
  } else if (r == FireTailOffset && withTroubles) {
    relay.TroublesMask = bytes[0];
  }
}

void DecodeRelay(TTarvikFire& fire, int address, const uint8_t* bytes, int) {
  // The quotient is the relay and the remainder the place in its record: address 1133 is offset
  // 109, so relay 2 and its troubles byte at 35.
  const int offset = address - FireRelayBase;
  TTarvikRelay* relay = fire.Relays.Find(offset / FireRecordSize, true);
  DecodeRelayRecord(*relay, offset % FireRecordSize, bytes, true);
}

void DecodeQdRelay(TTarvikFire& fire, int address, const uint8_t* bytes, int) {
  const int offset = address - FireQdRelayBase;
  TTarvikRelay* relay = fire.QdRelays.Find(offset / FireRecordSize, true);
  // The address range still takes in the tails of all QD records but the last, so the false is
  // what keeps them out of TroublesMask.
  DecodeRelayRecord(*relay, offset % FireRecordSize, bytes, false);
}

void DecodeIntSiren(TTarvikFire& fire, int address, const uint8_t* bytes, int) {
  const int offset = address - FireIntSirenBase;
  const int r = offset % FireRecordSize;
  TTarvikFireIntSiren* siren = fire.IntSirens.Find(offset / FireRecordSize, true);
  if (r == 0) {
    siren->SirenType = bytes[0] & 0x0F;
    siren->OffMode = (bytes[0] >> 4) & 0x07;
    // Unlike in relays and zones, bit 7 of the head is in use here. Byte 1 is skipped, as the
    // encoder puts a constant 0 there.
    siren->WorkMode = bytes[0] >> 7;
    siren->WorkTime = bytes[2];
  } else if (IsMaskOffset(r)) {
    DecodeMaskPart(*siren, r, bytes);
  }
}

void DecodeZone(TTarvikFire& fire, int address, const uint8_t* bytes, int) {
  const int offset = address - FireZoneBase;
  const int r = offset % FireRecordSize;
  TTarvikFireZone* zone = fire.Zones.Find(offset / FireRecordSize, true);
  if (r == 0) {
    zone->ZoneType = bytes[0] & 0x0F;
    zone->OffMode = (bytes[0] >> 4) & 0x07;
    zone->DelayTime = bytes[1];
    zone->WorkTime = bytes[2];
  } else if (IsMaskOffset(r)) {
    DecodeMaskPart(*zone, r, bytes);
  }
}

// Two bytes per external siren, up to four sirens per item.
void DecodeExtSirens(TTarvikFire& fire, int address, const uint8_t* bytes, int length) {
  // Only complete pairs count, so a length of 5 decodes two sirens. No index check is needed: the
  // range ends at the last block's start, which leads to siren 252 + 3 = 255 at most.
  for (int k = 0; k < 4 && 2 * k + 1 < length; ++k) {
    TTarvikFireExtSiren* siren = fire.ExtSirens.Find((address - FireExtSirenBase) / 2 + k, true);
    siren->SirenType = bytes[2 * k] & 0x0F;
    siren->DelayTime = bytes[2 * k] >> 4;
    siren->ZoneIndex = bytes[2 * k + 1];
  }
}

// Both bounds are inclusive and refer to the start address of an item, so Last is where the final
// item begins, not the area's last byte.
struct TDecodeRange {
  int First;
  int Last;
  TDecodeFn Decode;
};

// For areas whose items include the tail: the 64 relays end with the item at 1024 + 37 * 63 + 35 =
// 3390.
constexpr int LastRecordItem(int base, int count) { return base + FireRecordSize * (count - 1) + FireTailOffset; }
// For areas without tail items, the start of the last wire set part: for the zones 10752 + 37 * 63
// + 27 = 13110.
constexpr int LastMaskItem(int base, int count) {
  return base + FireRecordSize * (count - 1) + FireTailOffset - FireMaskPart;
}

// The ranges do not overlap, so their order does not affect the result. The bounds 64 and 104 are
// the lowest and highest addresses in FireMaskItems and must be widened if a mask is added outside
// them.
const TDecodeRange DecodeRanges[] = {
    {FireVerificationAddress, FireVerificationAddress, DecodeVerification},
    {FireBpsLinkAddress, FireBpsLinkAddress, DecodeBpsLink},
    {FireBpsSerialAddress, FireBpsSerialAddress, DecodeBpsSerial},
    {64, 104, DecodeModuleMask},
    {FireWireBase, FireWireBase + FireWireCount - 1, DecodeWires},
    {FireKeyBase, FireKeyBase + 8 * (FireKeyCount - 1), DecodeKey},
    {FireRelayBase, LastRecordItem(FireRelayBase, FireRelayCount), DecodeRelay},
    {FireIntSirenBase, LastMaskItem(FireIntSirenBase, FireIntSirenCount), DecodeIntSiren},
    {FireZoneBase, LastMaskItem(FireZoneBase, FireZoneCount), DecodeZone},
    {FireExtSirenBase, FireExtSirenBase + 8 * (FireExtSirenBlocks - 1), DecodeExtSirens},
    {FireQdRelayBase, LastMaskItem(FireQdRelayBase, FireQdRelayCount), DecodeQdRelay},
};

}  // namespace

void TTarvikFire::DecodeItem(int address, const uint8_t* bytes, int length) {
  // The decoders read fixed byte counts, such as four for the serial number, so a short item is
  // padded with zeros to eight bytes. A null pointer becomes length 0: single values are then set
  // to zero, while wires and external sirens stay as they are.
  uint8_t item[8] = {};
  const int count = bytes ? std::clamp(length, 0, 8) : 0;
  if (count > 0) std::memcpy(item, bytes, size_t(count));
  for (const TDecodeRange& range : DecodeRanges) {
    if (address >= range.First && address <= range.Last) {
      range.Decode(*this, address, item, count);
      return;
    }
  }
}
