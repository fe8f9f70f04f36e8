// Encoding of the fire panel's configuration into the image and the write queue.
#include <algorithm>
#include <array>

#include "model/tarvikfire.h"
#include "model/tarvikfirelayout.h"

namespace {

using TFireRecord = std::array<uint8_t, FireRecordSize>;

// Fields are cut to their widths so that an out-of-range value cannot spill into
// its neighbours.
uint8_t EncodeWire(const TTarvikWire& wire) {
  // Type 2 with verification, reaction 1 and mode 2 gives 9A (hex), which DecodeWires takes apart
  // again.
  return uint8_t((wire.WireType & 0x07) | (wire.Verification ? 0x08 : 0) | ((wire.WireReaction() & 0x03) << 4) |
                 ((wire.WireMode() & 0x03) << 6));
}

// Bit 7 stays clear; internal sirens add their WorkMode there.
uint8_t RecordHead(uint8_t type, uint8_t offMode) { return uint8_t((type & 0x0F) | ((offMode & 0x07) << 4)); }

TFireRecord MakeRecord(uint8_t head, uint8_t delayTime, uint8_t workTime, const TWireSet& mask, uint8_t troubles) {
  // The zero initialization also supplies the record's last byte, which is not set below. The wire
  // set may hold at most 32 bytes, or the copy would run into the tail.
  TFireRecord record{};
  record[0] = head;
  record[1] = delayTime;
  record[2] = workTime;
  std::copy(mask.begin(), mask.end(), record.begin() + FireMaskOffset);
  record[FireTailOffset] = troubles;
  return record;
}

uint8_t EncodeExtSiren(const TTarvikFireExtSiren& siren) {
  // DelayTime 5 with type 2 gives 52 (hex). A DelayTime of 16 would be cut to 0, so values have to
  // stay within 0 to 15.
  return uint8_t(((siren.DelayTime & 0x0F) << 4) | (siren.SirenType & 0x0F));
}

}  // namespace

// Uses the same cuts as AddRecordDecodeItems. Each part is compared on its own, so a change to one
// wire in the set queues 8 bytes and not the whole record.
void TTarvikFire::QueueRecord(int address, const uint8_t* record, bool withTail) {
  QueueIfChanged(address, record, FireHeadSize);
  for (int j = 0; j < FireMaskParts; ++j) {
    const int offset = FireMaskOffset + FireMaskPart * j;
    QueueIfChanged(address + offset, record + offset, FireMaskPart);
  }
  if (withTail) QueueIfChanged(address + FireTailOffset, record + FireTailOffset, FireTailSize);
}

void TTarvikFire::QueueParameters() {
  AddWriteStage(11, "*Сохранение конфигурации модулей...");
  // One buffer serves all values in turn, so QueueIfChanged must be done with the bytes when it
  // returns.
  uint8_t bytes[4] = {VerificationTime};
  QueueIfChanged(FireVerificationAddress, bytes, 1);
  bytes[0] = BpsLinkCheck ? 1 : 0;
  QueueIfChanged(FireBpsLinkAddress, bytes, 1);
  WriteLittleEndian(BpsSerial, bytes, 4);
  QueueIfChanged(FireBpsSerialAddress, bytes, 4);
  for (const TFireMaskItem& mask : FireMaskItems) {
    // Only the lowest Length bytes are written, so a one-byte mask loses whatever its value holds
    // above bit 7.
    WriteLittleEndian(ModuleMasks[size_t(mask.Type)], bytes, mask.Length);
    QueueIfChanged(mask.Address, bytes, mask.Length);
  }
}

void TTarvikFire::QueueWires() {
  AddWriteStage(32, "*Сохранение шлейфов...");
  for (int i = 0; i < FireWireCount / 8; ++i) {
    uint8_t block[8];
    // Find gets true so that a wire not yet in the list still yields an entry and the block is
    // complete. Wire 10 is byte 2 of block 1.
    for (int k = 0; k < 8; ++k) block[k] = EncodeWire(*Wires.Find(8 * i + k, true));
    QueueIfChanged(FireWireBase + 8 * i, block, 8);
  }
}

// The padded code stays in the key, so the editor shows what the panel holds. A key
// without a code is unassigned whatever its level: its record stays all zero, as it
// is after a save, which leaves such keys out, and fourteen zeros would make it look
// assigned in the views and in saved files.
void TTarvikFire::QueueKeys() {
  AddWriteStage(16, "*Сохранение ключей...");
  for (int i = 0; i < FireKeyCount; ++i) {
    TTarvikKey* key = Keys.Find(i, true);
    // Padding an empty code would turn an unassigned key into one with a code, hence the test.
    if (!key->Digits.empty()) key->Digits = PadKeyDigits(key->Digits);
    uint8_t record[8] = {};
    DigitsToKeyCode(key->Digits, record);
    // The level is stored after the code conversion, so byte 7 ends up holding the level in any
    // case. Level 0 is what DecodeKey takes for an unassigned slot.
    record[FireKeyLevelByte] = key->Digits.empty() ? 0 : key->Level;
    QueueIfChanged(FireKeyBase + 8 * i, record, 8);
  }
}

// Opens no write stage itself, because the two relay lists have stages of their own; the caller
// must do so first. Without the tail, TroublesMask is put into the record but not queued.
void TTarvikFire::QueueRelays(TTarvikRelayList& list, int base, int count, bool withTail) {
  for (int i = 0; i < count; ++i) {
    const TTarvikRelay& relay = *list.Find(i, true);
    const TFireRecord record = MakeRecord(RecordHead(relay.RelayType, relay.OffMode), relay.DelayTime,
                                          relay.WorkTime, relay.WiresMask, relay.TroublesMask);
    QueueRecord(base + FireRecordSize * i, record.data(), withTail);
  }
}

void TTarvikFire::QueueIntSirens() {
  AddWriteStage(10, "*Сохранение внутренних СЗО...");
  for (int i = 0; i < FireIntSirenCount; ++i) {
    const TTarvikFireIntSiren& siren = *IntSirens.Find(i, true);
    // Type 2, OffMode 1 and WorkMode 1 give 92 (hex). The delay byte after it is a constant 0,
    // since these sirens have no delay.
    const uint8_t head = uint8_t(RecordHead(siren.SirenType, siren.OffMode) | ((siren.WorkMode & 1) << 7));
    const TFireRecord record = MakeRecord(head, 0, siren.WorkTime, siren.WiresMask, 0);
    QueueRecord(FireIntSirenBase + FireRecordSize * i, record.data(), false);
  }
}

void TTarvikFire::QueueExtSirens() {
  AddWriteStage(64, "*Сохранение выносных СЗО...");
  for (int i = 0; i < FireExtSirenBlocks; ++i) {
    uint8_t block[8];
    for (int k = 0; k < 4; ++k) {
      // Four sirens share a block: siren 9 is k = 1 of block 2, so its two bytes are at 13312 + 16
      // + 2 = 13330.
      const TTarvikFireExtSiren& siren = *ExtSirens.Find(4 * i + k, true);
      block[2 * k] = EncodeExtSiren(siren);
      block[2 * k + 1] = siren.ZoneIndex;
    }
    QueueIfChanged(FireExtSirenBase + 8 * i, block, 8);
  }
}

void TTarvikFire::QueueZones() {
  // The stage size is the most that can be queued, five parts for each of the 64 zones; unchanged
  // parts make the real number smaller.
  AddWriteStage(320, "*Сохранение зон оповещения...");
  for (int i = 0; i < FireZoneCount; ++i) {
    const TTarvikFireZone& zone = *Zones.Find(i, true);
    const TFireRecord record =
        MakeRecord(RecordHead(zone.ZoneType, zone.OffMode), zone.DelayTime, zone.WorkTime, zone.WiresMask, 0);
    QueueRecord(FireZoneBase + FireRecordSize * i, record.data(), false);
  }
}

// Every stage is opened even when nothing in it has changed. Each one has to be opened before its
// parts are queued, which the functions called here do themselves except for QueueRelays.
void TTarvikFire::BuildWriteList() {
  QueueParameters();
  QueueWires();
  QueueKeys();
  // Relays have six parts each with the tail, so 64 * 6 = 384; QD relays have five, so 96 * 5 =
  // 480.
  AddWriteStage(384, "*Сохранение реле...");
  QueueRelays(Relays, FireRelayBase, FireRelayCount, true);
  AddWriteStage(480, "*Сохранение реле QD...");
  QueueRelays(QdRelays, FireQdRelayBase, FireQdRelayCount, false);
  QueueIntSirens();
  QueueExtSirens();
  QueueZones();
  WriteQueue.push_back("0");
}
