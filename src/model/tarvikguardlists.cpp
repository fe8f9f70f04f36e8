/*
 * Prepares the three work lists of a configuration exchange with the panel. The read list covers
 * whole memory areas in chunks, the decode list names the single records by the addresses and
 * lengths DecodeItem recognises, and the write list encodes the model's elements and hands their
 * bytes to QueueIfChanged. A stage is always added before its items. A new kind of record needs a
 * place in all three lists and a branch in DecodeItem.
 */
#include "model/tarvikguard.h"

#include <algorithm>
#include <string>

#include "model/tarvikguardlayout.h"

namespace {

constexpr int ReadChunk = 64;

// A read stage covers one contiguous area in requests of up to 64 bytes.
struct TReadArea {
  const char* Text;
  int Address;
  int Bytes;
};

// Together the areas must cover every address in the decode list. The key rows follow from the
// slot counts at eight bytes a slot: 14 slots at 10368 make 112 bytes.
constexpr TReadArea GuardReadAreas[] = {
    {"*Загрузка конфигурации модулей...", 32, 128},
    {"*Загрузка шлейфов...", GuardWireBase, GuardWireStride * GuardWireCount},
    {"*Загрузка ключей ХОЗ...", 2048, 2048},
    {"*Загрузка ключей ГЗ...", 10240, 128},
    {"*Загрузка ключей МОНТЕР...", 10368, 112},
    {"*Загрузка ключей МАСТЕР...", 10480, 16},
    {"*Загрузка транслятора ключей Алеси...", GuardAliceBase, 1024},
    {"*Загрузка зон ШС...", GuardZoneBase, GuardZoneStride * GuardZoneCount},
    {"*Загрузка внутренних СЗО...", GuardSirenBase, GuardSirenStride * GuardSirenCount},
    {"*Загрузка реле...", GuardRelayBase, GuardRelayStride * GuardRelayCount},
};

// The system items are decoded in another order than they are written.
constexpr int GuardSystemDecodeOrder[] = {33, 32, 36, 37, 64, 80, 84, 88, 89, 108, 91, 104, 96};

// Indexed by key level, so the order must be that of TGuardKeyLevel.
const char* const GuardKeyWriteTexts[] = {"*Сохранение ключей ХОЗ...", "*Сохранение ключей ГЗ...",
                                          "*Сохранение ключей МОНТЕР...", "*Сохранение ключей МАСТЕР..."};

}  // namespace

void TTarvikGuard::BuildReadList() {
  for (const TReadArea& area : GuardReadAreas) {
    // Rounds up to the number of requests added below: the sirens' 2 * 37 = 74 bytes need (74 +
    // 63) / 64 = 2, one of 64 bytes and one of 10.
    AddReadStage((area.Bytes + ReadChunk - 1) / ReadChunk, area.Text);
    for (int offset = 0; offset < area.Bytes; offset += ReadChunk)
      AddReadItem(area.Address + offset, std::min(ReadChunk, area.Bytes - offset));
  }
}

// Records are listed apart from the read requests because chunks ignore record borders: zone index
// 21 starts at 1343, the last byte of the first zone chunk, and runs on into the next.
void TTarvikGuard::BuildDecodeList() {
  const auto records = [this](int base, int stride, int count, int length) {
    for (int i = 0; i < count; ++i) AddDecodeItem(base + stride * i, length);
  };
  // Each address in the order must have a row in GuardSystemItems, as the lookup result is
  // dereferenced at once.
  for (int address : GuardSystemDecodeOrder) AddDecodeItem(address, FindGuardSystemItem(address)->Length);
  records(GuardWireBase, GuardWireStride, GuardWireCount, GuardWireStride);
  for (int level = gklHoz; level <= gklMaster; ++level)
    records(GuardKeyBase(level), GuardKeyStride, GuardKeySlots(level), GuardKeyStride);
  records(GuardAliceBase, GuardAliceStride, GuardKeySlots(gklHoz), GuardAliceStride);
  for (int i = 0; i < GuardRelayCount; ++i)
    for (const TRecordPiece& piece : GuardRelayPieces)
      AddDecodeItem(GuardRelayBase + GuardRelayStride * i + piece.Offset, piece.Length);
  records(GuardSirenBase, GuardSirenStride, GuardSirenCount, GuardSirenLength);
  records(GuardZoneBase, GuardZoneStride, GuardZoneCount, GuardZoneStride);
}

void TTarvikGuard::BuildWriteList() {
  // Sized for a relay, the longest record, and reused by all stages. Bytes left over from a longer
  // record do no harm, since the queue calls pass the length of the current one.
  uint8_t buffer[GuardRelayStride] = {};

  AddWriteStage(11, "*Сохранение конфигурации модулей...");
  for (const TGuardSystemItem& item : GuardSystemItems) {
    EncodeGuardSystemItem(*this, item, buffer);
    QueueIfChanged(item.Address, buffer, item.Length);
  }

  AddWriteStage(GuardWireCount, "*Сохранение шлейфов...");
  for (int i = 0; i < GuardWireCount; ++i) {
    EncodeGuardWire(*Wires.Find(i, true), buffer);
    QueueIfChanged(GuardWireBase + GuardWireStride * i, buffer, GuardWireStride);
  }

  AddWriteStage(GuardZoneCount, "*Сохранение  зон ШС...");
  for (int i = 0; i < GuardZoneCount; ++i) {
    EncodeGuardZone(*Zones.Find(i, true), buffer);
    QueueIfChanged(GuardZoneBase + GuardZoneStride * i, buffer, GuardZoneStride);
  }

  for (int level = gklHoz; level <= gklMaster; ++level) {
    AddWriteStage(GuardKeySlots(level), GuardKeyWriteTexts[level]);
    for (int i = 0; i < GuardKeySlots(level); ++i) {
      EncodeGuardKey(*Keys.FindByLevel(level, i, true), buffer);
      QueueIfChanged(GuardKeyBase(level) + GuardKeyStride * i, buffer, GuardKeyStride);
    }
  }

  AddWriteStage(GuardKeySlots(gklHoz), "*Сохранение транслятора ключей Алеси...");
  for (int i = 0; i < GuardKeySlots(gklHoz); ++i) {
    EncodeAliceEntry(Keys.FindByLevel(gklHoz, i, true)->AliceCards, buffer);
    QueueIfChanged(GuardAliceBase + GuardAliceStride * i, buffer, GuardAliceStride);
  }

  // 64 relays of six pieces each make 384 items.
  AddWriteStage(384, "*Сохранение реле...");
  for (int i = 0; i < GuardRelayCount; ++i) {
    const int address = GuardRelayBase + GuardRelayStride * i;
    WriteQueue.push_back(std::to_string(address));  // marks the record; sends nothing
    EncodeGuardRelay(*Relays.Find(i, true), buffer);
    // The pieces are offered separately, so QueueIfChanged judges each part of a relay on its own.
    for (const TRecordPiece& piece : GuardRelayPieces)
      QueueIfChanged(address + piece.Offset, buffer + piece.Offset, piece.Length);
  }

  AddWriteStage(10, "*Сохранение внутренних СЗО...");
  for (int i = 0; i < GuardSirenCount; ++i) {
    EncodeGuardSiren(*Sirens.Find(i, true), buffer);
    QueueIfChanged(GuardSirenBase + GuardSirenStride * i, buffer, GuardSirenLength);
  }

  WriteQueue.push_back("0");
}
