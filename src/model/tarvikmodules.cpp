#include "model/tarvikmodules.h"

#include <charconv>

#include "support/cp1251.h"

namespace {

// Names of the module types by type code; an empty name is a type the variant has not.
struct TModuleNames {
  const char* General;
  const char* Guard;
  const char* Fire;
  uint8_t GuardAddresses;
  uint8_t FireAddresses;
};

// The position of a row is the module type code, so rows must not be reordered.
constexpr TModuleNames ModuleNames[14] = {
    {"QL-1", "QL-1", "QL-1", 4, 4},
    {"QT-1(П)", "QT-1", "QT-3", 8, 8},
    {"QT-2(П)", "QT-2", "QT-4", 16, 16},
    {"QG-1", "QG-1", "QG-1", 4, 8},
    {"QL-2", "QL-2", "QL-2", 32, 32},
    {"QR-2", "QR-2", "QR-2", 32, 32},
    {"QP-1", "", "QP-1", 0, 0},
    {"QI-1", "", "QI-1", 0, 0},
    {"QD-1", "", "QD-1", 0, 32},
    {"QF-1", "QF-1", "QF-1", 32, 32},
    {"QE-1", "QE-1", "", 32, 0},
    {"QB-1", "QB-1", "QB-1", 0, 32},
    {"QX-1", "QX-1", "QX-1", 32, 32},
    {"QL-3", "QL-3", "QL-3", 0, 0},
};

constexpr int FirstAddress = 1;
constexpr int LastAddress = 98;
constexpr uint8_t NoAddress = 99;
constexpr uint8_t SerialAddressedType = 13;

// The member pointer selects which name column to copy, so one function builds all three tables.
TModuleTable MakeTable(const char* TModuleNames::*column) {
  TModuleTable table;
  for (size_t i = 0; i < table.size(); ++i) {
    table[i].Code = uint8_t(i);
    table[i].Name = ModuleNames[i].*column;
  }
  return table;
}

// Low byte first: the bytes 0x34, 0x12 give 0x1234.
uint16_t Word(const uint8_t* bytes) { return uint16_t(bytes[0] | bytes[1] << 8); }

// Skips n UTF-8 characters; the rest of the text, or empty when it is shorter.
std::string DropCharacters(const std::string& text, int n) {
  size_t pos = 0;
  for (int i = 0; i < n && pos < text.size(); ++i) {
    // Bytes of the form 10xxxxxx continue a UTF-8 character, so they are skipped together with its
    // first byte.
    ++pos;
    while (pos < text.size() && (uint8_t(text[pos]) & 0xC0) == 0x80) ++pos;
  }
  return text.substr(pos);
}

bool ParseNumber(const std::string& text, int& value) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  // The whole text must be a number: "12" is accepted, while "12a", " 12" and an empty text are
  // refused.
  return ec == std::errc() && ptr == end && !text.empty();
}

}  // namespace

const TModuleTable& GeneralModuleTable() {
  static const TModuleTable table = MakeTable(&TModuleNames::General);
  return table;
}

const TModuleTable& GuardModuleTable() {
  static const TModuleTable table = MakeTable(&TModuleNames::Guard);
  return table;
}

const TModuleTable& FireModuleTable() {
  static const TModuleTable table = MakeTable(&TModuleNames::Fire);
  return table;
}

const TModuleTable& VariantModuleTable(TPanelVariant variant) {
  return variant == TPanelVariant::Fire ? FireModuleTable() : GuardModuleTable();
}

int ModuleAddressCount(TPanelVariant variant, int type) {
  if (type < 0 || type >= 14) return 0;
  if (variant == TPanelVariant::Guard) return ModuleNames[type].GuardAddresses;
  if (variant == TPanelVariant::Fire) return ModuleNames[type].FireAddresses;
  return 0;
}

TTarvikModule TTarvikModule::FromPayload(const uint8_t* payload) {
  TTarvikModule module;
  module.Type = payload[0];
  module.Address = payload[1];
  module.CanErrors = payload[2];
  module.StateFlags = Word(payload + 3);
  module.Extra = Word(payload + 5);
  module.Version = payload[7];
  return module;
}

TModuleCollection::TModuleCollection() : Types(GuardModuleTable()) {}

void TModuleCollection::SetTable(int table) {
  // Any value other than 1 selects the guard table.
  Selector = table == 1 ? 1 : 0;
  Types = Selector == 1 ? FireModuleTable() : GuardModuleTable();
}

bool TModuleCollection::Update(const TTarvikModule& record) {
  // The identity of a record is decided by IndexOf; the address of an entry already in the list is
  // never changed here.
  const int i = IndexOf(record);
  TTarvikModule* module;
  bool changed;
  if (i < 0) {
    auto added = std::make_unique<TTarvikModule>();
    added->Type = record.Type;
    added->Address = record.Address;
    added->Serial = record.Serial;
    // A module of this type that has no address yet gets the lowest free one. If none is free it
    // stays at 99.
    if (record.Type == SerialAddressedType && record.Address == NoAddress) {
      const int address = FreeAddress(SerialAddressedType);
      if (address != -1) added->Address = uint8_t(address);
    }
    module = added.get();
    Modules.push_back(std::move(added));
    changed = true;
  } else {
    module = Modules[size_t(i)].get();
    // UpdateTime is left out of the comparison, otherwise every periodic reply would be reported
    // as a change.
    changed = module->CanErrors != record.CanErrors || module->StateFlags != record.StateFlags ||
              module->Extra != record.Extra || module->Version != record.Version ||
              module->LoaderData != record.LoaderData || module->LoaderMode != record.LoaderMode;
  }
  if (changed) {
    module->CanErrors = record.CanErrors;
    module->StateFlags = record.StateFlags;
    module->Extra = record.Extra;
    module->Version = record.Version;
    module->LoaderData = record.LoaderData;
    module->LoaderMode = record.LoaderMode;
  }
  // Refreshed even when nothing changed, because the age of the entry is measured from it.
  module->UpdateTime = record.UpdateTime;
  return changed;
}

int TModuleCollection::IndexOf(const TTarvikModule& record) const {
  // Without an address, modules of this type can only be told apart by serial number. The stored
  // entry may already have been given an address, so comparing addresses would miss it and add the
  // module again.
  const bool bySerial = record.Type == SerialAddressedType && record.Address == NoAddress;
  for (size_t i = 0; i < Modules.size(); ++i) {
    const TTarvikModule& m = *Modules[i];
    if (m.Type != record.Type) continue;
    if (bySerial ? m.Serial == record.Serial : m.Address == record.Address) return int(i);
  }
  return -1;
}

TTarvikModule* TModuleCollection::FindModule(int type, int address) const {
  for (const auto& m : Modules)
    if (m->Type == type && m->Address == address) return m.get();
  return nullptr;
}

int TModuleCollection::FreeAddress(int type) const {
  for (int address = FirstAddress; address <= LastAddress; ++address)
    if (!FindModule(type, address)) return address;
  return -1;
}

// Steps through the modules of one type in list order, not by numeric address. Pass -1 to get the
// first, then each returned address to get the next; -1 comes back after the last one and also for
// an address that is not in the list.
int TModuleCollection::NextAddress(int type, int address) const {
  bool takeNext = address == -1;
  for (const auto& m : Modules) {
    if (m->Type != type) continue;
    if (takeNext) return m->Address;
    takeNext = m->Address == address;
  }
  return -1;
}

TTarvikModule* TModuleCollection::FindByName(const std::string& typeName, const std::string& caption) const {
  int type = 0;
  for (const TModuleType& entry : Types)
    if (entry.Name == typeName) type = entry.Code;
  int address = 0;
  // The caption carries a two-character prefix before the address: "№ 12" gives 12. Characters are
  // counted, not bytes, since "№" takes three bytes in UTF-8.
  if (!ParseNumber(DropCharacters(caption, 2), address)) return nullptr;
  return FindModule(type, address);
}

std::string TModuleCollection::TypeName(int type) const {
  // Type 0 is named as the panel itself here, although row 0 of the tables holds "QL-1".
  if (type == 0) return "ПКП";
  return type > 0 && type <= 13 ? Types[size_t(type)].Name : std::string();
}

TTarvikModule* TModuleCollection::Items(int i) const {
  return i >= 0 && i < Count() ? Modules[size_t(i)].get() : nullptr;
}

void TTroubleList::Add(const uint8_t* record) {
  // A zero word in bytes 2 and 3 adds no trouble and only resets the last module to 255, 255.
  if (Word(record + 2) == 0) {
    LastModuleType = 255;
    LastModuleAddress = 255;
    return;
  }
  const uint16_t number = Word(record + 4);
  // A trouble is identified by module type, address and number, so a repeated frame adds no second
  // entry and leaves the stored code as it was.
  if (!Find(record[0], record[1], number)) {
    auto trouble = std::make_unique<TTarvikTrouble>();
    trouble->ModuleType = record[0];
    trouble->ModuleAddress = record[1];
    trouble->Number = number;
    trouble->Code = record[6];
    Troubles.push_back(std::move(trouble));
  }
  // Set for repeated troubles too, so that the text parts that follow reach the entry already in
  // the list.
  LastModuleType = record[0];
  LastModuleAddress = record[1];
}

TTarvikTrouble* TTroubleList::Find(int type, int address, int number) const {
  for (const auto& t : Troubles)
    if (t->ModuleType == type && t->ModuleAddress == address && t->Number == number) return t.get();
  return nullptr;
}

TTarvikTrouble* TTroubleList::Items(int i) const {
  return i >= 0 && i < Count() ? Troubles[size_t(i)].get() : nullptr;
}

void TTroubleList::Clear() { Troubles.clear(); }

void TTroubleList::SetText(int part, const uint8_t* data) {
  if (part < 0 || part > 2) return;
  // Only part 0 carries the trouble number in its first two bytes; parts 1 and 2 use the number
  // kept from it.
  if (part == 0) TextNumber = Word(data);
  TTarvikTrouble* trouble = Find(LastModuleType, LastModuleAddress, TextNumber);
  if (!trouble) return;
  // Part 0 starts the text afresh, so a text sent again replaces the old one instead of being
  // appended to it.
  if (part == 0) trouble->Text.clear();
  std::string chars;
  // Each part holds up to six characters in bytes 2 to 7, so three parts give at most 18. The
  // first byte of 16 or less ends the part.
  for (int i = 2; i < 8 && data[i] > 16; ++i) chars += char(data[i]);
  trouble->Text += Cp1251ToUtf8(chars);
}
