#include "model/tarvik.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "support/crc16.h"

TTarvik::TTarvik(TPanelVariant variant) : Variant(variant), OwnVariant(variant) {
  EventsLog.Capacity = 1536;
  EventsLog.AttachPanel(this);
  Modules.SetTable(Variant == TPanelVariant::Fire ? 1 : 0);
  ObjectName = "Новый объект";
  ObjectAddress = "Адрес объекта";
  CreationDate = Today();
}

void TTarvik::DecodeItem(int, const uint8_t*, int) {}

std::string TTarvik::ModelName() const { return "Тарвик"; }

void TTarvik::NewConfiguration() {
  Image.fill(0);
  HasConfig = true;
  ObjectName = "Новый объект";
  ObjectAddress = "Адрес объекта";
  CreationDate = Today();
  ModuleMasks.fill(0);
  for (int i = 0; i < 256; ++i) {
    // The wire is used without a null check, so Find has to supply one for every index from 0 to
    // 255.
    TTarvikWire* wire = Wires.Find(i, true);
    wire->WireType = 0;
    wire->SetWireReaction(0);
    wire->SetWireMode(0);
    wire->ZoneIndex = 0;
    wire->DelayIn = 0;
    wire->DelayOut = 0;
  }
}

namespace {

// The decode list that DecodeImage is building and the panel object it is for:
// AddDecodeItem hands that object's items here as numbers instead of queueing them
// as text lines to be parsed back. BuildDecodeList called on its own still fills
// ReadQueue.
struct TDecodeItems {
  const TTarvik* Panel = nullptr;
  std::vector<std::pair<int, int>> Items;
};
thread_local TDecodeItems* DecodeItems = nullptr;

}  // namespace

void TTarvik::DecodeImage() {
  ReadQueue.clear();
  TDecodeItems items{this, {}};
  TDecodeItems* const outer = DecodeItems;
  DecodeItems = &items;
  BuildDecodeList();
  DecodeItems = outer;
  for (const auto& [address, count] : items.Items) {
    const int length = std::clamp(count, 0, 8);
    uint8_t buffer[8] = {};
    if (address >= 0 && address + length <= ImageSize)
      std::memcpy(buffer, Image.data() + address, size_t(length));
    DecodeItem(address, buffer, length);
  }
  ReadQueue.clear();
}

void TTarvik::EncodeForWrite() {
  // With the image zeroed first, QueueIfChanged leaves out items whose bytes are all zero.
  Image.fill(0);
  WriteQueue.clear();
  BuildWriteList();
}

uint16_t TTarvik::ImageCrc() const {
  return Crc16(Image.data() + ConfigAreaStart, size_t(ConfigAreaEnd - ConfigAreaStart + 1));
}

std::string TTarvik::ModuleTypeName(int type) const {
  return type >= 0 && type <= 13 ? Modules.Table()[size_t(type)].Name : std::string();
}

void TTarvik::AddWriteStage(int size, const std::string& text) { WriteQueue.push_back(StageLine(size, text)); }

void TTarvik::QueueIfChanged(int address, const uint8_t* bytes, int length) {
  if (address < 0 || length <= 0 || address + length > ImageSize) return;
  uint8_t* target = Image.data() + address;
  if (std::memcmp(target, bytes, size_t(length)) == 0) return;
  std::memcpy(target, bytes, size_t(length));
  // The line carries only place and length, not the data, so the image must already hold the new
  // bytes.
  WriteQueue.push_back(ItemLine(address, length));
}

void TTarvik::AddDecodeItem(int address, int length) {
  if (DecodeItems && DecodeItems->Panel == this)
    DecodeItems->Items.emplace_back(address, length);
  else
    ReadQueue.push_back(ItemLine(address, length));
}

void TTarvik::AddReadStage(int size, const std::string& text) { ReadQueue.push_back(StageLine(size, text)); }

void TTarvik::AddReadItem(int address, int count) { ReadQueue.push_back(ItemLine(address, count)); }

namespace {

const char* GuardLevelText(int level) {
  static const char* const texts[] = {"Ключ ХОЗ", "Ключ ГЗ", "Ключ МОНТЕР", "Ключ МАСТЕР"};
  return level >= 0 && level <= 3 ? texts[level] : "Ключ ???";
}

const char* FireLevelText(int level) {
  static const char* const texts[] = {"Уровень доступа 1", "Уровень доступа 2", "Уровень доступа 3"};
  return level >= 1 && level <= 3 ? texts[level - 1] : "Уровень не задан";
}

const char* const NoSerial = "Cерийный номер не задан";  // the first letter is a Latin C

}  // namespace

TPanelVariant DetectVariant(uint32_t id, const uint8_t* data, int length) {
  if (id != 0) return TPanelVariant::None;
  const bool guard = length > 3 && (data[3] & 0x40) != 0;
  return guard ? TPanelVariant::Guard : TPanelVariant::Fire;
}

std::string KeyDescription(const TTarvikKey& key, TPanelVariant variant) {
  const std::string number = std::to_string(key.Index + 1);
  if (variant == TPanelVariant::Guard) {
    std::string text = std::string(GuardLevelText(key.Level)) + " №" + number + "\r\r";
    text += key.Digits.empty() ? NoSerial : key.Digits;
    if (key.Level == 0) text += "\rЗона " + std::to_string(key.ZoneIndex + 1);
    return text;
  }
  if (variant == TPanelVariant::Fire) {
    std::string text = "Ключ №"
 + number + "\r\r";
    if (key.Digits.empty()) return text + NoSerial;
    return text + key.Digits + "\r" + FireLevelText(key.Level);
  }
  return {};
}
