/*
 * Fills a fire panel with the defaults of a new configuration and builds the two address lists
 * used when its memory is read. The read list fetches each area in 64-byte blocks without regard
 * to record borders. The decode list then cuts the same areas into items that follow the record
 * shapes. Both rest on the layout constants, but the block counts of the read stages are written
 * out by hand, so a changed base, count or record size must be checked against them.
 */
#include "model/tarvikfire.h"

#include "model/tarvikfirelayout.h"

TTarvikFire::TTarvikFire() : TTarvik(TPanelVariant::Fire) {}

std::string TTarvikFire::ModelName() const { return "Тарвик-Ф"; }

namespace {

// Serves both relay lists, as relays and QD relays have the same element type.
void ResetRelay(TTarvikRelay& relay) {
  relay.RelayType = 0;
  relay.OffMode = 0;
  relay.DelayTime = 0;
  relay.WorkTime = 0;
  relay.WiresMask.fill(0);
  relay.TroublesMask = 0;
}

}  // namespace

void TTarvikFire::NewConfiguration() {
  TTarvik::NewConfiguration();
  VerificationTime = 60;
  BpsLinkCheck = false;
  BpsSerial = 123456;
  for (int i = 0; i < FireZoneCount; ++i) {
    // The result is used without a null check, here and in the loops below, so Find() with true
    // has to yield an element for every index in range.
    TTarvikFireZone* zone = Zones.Find(i, true);
    zone->ZoneType = 0;
    zone->OffMode = 0;
    zone->DelayTime = 0;
    zone->WorkTime = 0;
    zone->WiresMask.fill(0);
  }
  for (int i = 0; i < FireRelayCount; ++i) ResetRelay(*Relays.Find(i, true));
  for (int i = 0; i < FireQdRelayCount; ++i) ResetRelay(*QdRelays.Find(i, true));
  for (int i = 0; i < FireIntSirenCount; ++i) {
    TTarvikFireIntSiren* siren = IntSirens.Find(i, true);
    siren->SirenType = 0;
    siren->OffMode = 0;
    siren->WorkMode = 0;
    siren->WorkTime = 0;
    siren->WiresMask.fill(0);
  }
  for (int i = 0; i < FireExtSirenCount; ++i) {
    TTarvikFireExtSiren* siren = ExtSirens.Find(i, true);
    siren->SirenType = 0;
    siren->DelayTime = 0;
    siren->ZoneIndex = 0;
  }
  // Keys are dropped and made anew instead of being reset field by field, so apart from the last
  // one they keep the values a fresh element starts with.
  Keys.Clear();
  for (int i = 0; i < FireKeyCount; ++i) Keys.Find(i, true);
  // Looks up slot 15 with false, so it relies on the loop above having made all the slots.
  TTarvikKey* master = Keys.Find(FireKeyCount - 1, false);
  master->Level = 3;
  master->Digits = "0862";  // default level-3 code of a new configuration
}

namespace {

// A read stage asks for Size blocks of 64 bytes from Address on, then Tail bytes more.
struct TFireReadStage {
  int Size;
  const char* Text;
  int Address;
  int Tail;
};

constexpr int ReadBlock = 64;

// Size times 64 plus Tail must cover the whole area. The 64 relay records of 37 bytes take 2368
// bytes, exactly 37 blocks; the 96 QD relay records take 3552, which is 55 blocks and a tail of
// 32.
const TFireReadStage FireReadStages[] = {
    {2, "*Загрузка конфигурации модулей...", FireVerificationAddress, 0},
    {4, "*Загрузка шлейфов...", FireWireBase, 0},
    {2, "*Загрузка ключей...", FireKeyBase, 0},
    {37, "*Загрузка реле...", FireRelayBase, 0},
    {55, "*Загрузка реле QD...", FireQdRelayBase, 32},
    {2, "*Загрузка внутренних СЗО...", FireIntSirenBase, 0},
    {8, "*Загрузка выносных СЗО...", FireExtSirenBase, 0},
    {37, "*Загрузка зон оповещения...", FireZoneBase, 0},
};

}  // namespace

void TTarvikFire::BuildReadList() {
  for (const TFireReadStage& stage : FireReadStages) {
    AddReadStage(stage.Size, stage.Text);
    for (int k = 0; k < stage.Size; ++k) AddReadItem(stage.Address + ReadBlock * k, ReadBlock);
    // The tail starts where the last full block ends: for the QD relays at 13824 + 64 * 55 =
    // 17344.
    if (stage.Tail > 0) AddReadItem(stage.Address + ReadBlock * stage.Size, stage.Tail);
  }
}

void TTarvikFire::AddRecordDecodeItems(int base, int count, bool withTail) {
  for (int i = 0; i < count; ++i) {
    // Relay 1 starts at 1024 + 37 = 1061. Its head is the item at 1061, its wire set parts are at
    // 1064, 1072, 1080 and 1088, and its tail is at 1096.
    const int record = base + FireRecordSize * i;
    AddDecodeItem(record, FireHeadSize);
    for (int j = 0; j < FireMaskParts; ++j) AddDecodeItem(record + FireMaskOffset + FireMaskPart * j, FireMaskPart);
    if (withTail) AddDecodeItem(record + FireTailOffset, FireTailSize);
  }
}

void TTarvikFire::BuildDecodeList() {
  AddDecodeItem(FireVerificationAddress, 1);
  AddDecodeItem(FireBpsLinkAddress, 1);
  AddDecodeItem(FireBpsSerialAddress, 4);
  for (const TFireMaskItem& mask : FireMaskItems) AddDecodeItem(mask.Address, mask.Length);
  // A wire takes one byte here, so an item carries eight wires and 32 items cover all 256.
  for (int i = 0; i < FireWireCount / 8; ++i) AddDecodeItem(FireWireBase + 8 * i, 8);
  for (int i = 0; i < FireKeyCount; ++i) AddDecodeItem(FireKeyBase + 8 * i, 8);
  AddRecordDecodeItems(FireRelayBase, FireRelayCount, true);
  AddRecordDecodeItems(FireQdRelayBase, FireQdRelayCount, false);
  AddRecordDecodeItems(FireIntSirenBase, FireIntSirenCount, false);
  for (int i = 0; i < FireExtSirenBlocks; ++i) AddDecodeItem(FireExtSirenBase + 8 * i, 8);
  AddRecordDecodeItems(FireZoneBase, FireZoneCount, false);
}
