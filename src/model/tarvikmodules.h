#pragma once
// Modules seen on the CAN bus, their type tables and texts, and the panel's trouble list.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/panelvariant.h"
#include "support/datetime.h"

struct TModuleType {
  uint8_t Code = 0;
  std::string Name;
};

using TModuleTable = std::array<TModuleType, 14>;

const TModuleTable& GeneralModuleTable();
const TModuleTable& GuardModuleTable();
const TModuleTable& FireModuleTable();
// The module type names of the variant (the guard table for None).
const TModuleTable& VariantModuleTable(TPanelVariant variant);
// Addresses the object editors offer for a type (0 = none).
int ModuleAddressCount(TPanelVariant variant, int type);

// The 8 payload bytes of a module reply and what the PC keeps with them.
struct TTarvikModule {
  uint8_t Type = 0;
  uint8_t Address = 0;  // 99 = no address yet
  uint8_t CanErrors = 0;
  uint16_t StateFlags = 0;
  uint16_t Extra = 0;
  uint8_t Version = 0;  // major = div 100, minor = mod 100
  TDateTime UpdateTime = 0;
  uint32_t Serial = 0;
  uint8_t LoaderData = 0;
  uint8_t LoaderMode = 0;

  // Type, address, CAN errors, flags, extra and version from a reply payload.
  static TTarvikModule FromPayload(const uint8_t* payload);
};

class TModuleCollection {
public:
  TModuleCollection();
  void SetTable(int table);  // 0 guard, 1 fire (the selector, not the variant)
  int TableSelector() const { return Selector; }
  const TModuleTable& Table() const { return Types; }

  // Adds or refreshes a module; true when something changed.
  bool Update(const TTarvikModule& record);
  int IndexOf(const TTarvikModule& record) const;
  TTarvikModule* FindModule(int type, int address) const;
  // Lowest free address 1..98 of the type, -1 when all are used.
  int FreeAddress(int type) const;
  int NextAddress(int type, int address) const;
  TTarvikModule* FindByName(const std::string& typeName, const std::string& caption) const;
  std::string TypeName(int type) const;

  int Count() const { return int(Modules.size()); }
  TTarvikModule* Items(int i) const;
  void Clear() { Modules.clear(); }

private:
  std::vector<std::unique_ptr<TTarvikModule>> Modules;
  int Selector = 0;
  TModuleTable Types;
};

struct TTarvikTrouble {
  uint8_t ModuleType = 0;
  uint8_t ModuleAddress = 0;
  uint16_t Number = 0;
  uint8_t Code = 0;
  std::string Text;
};

class TTroubleList {
public:
  uint8_t LastModuleType = 255;
  uint8_t LastModuleAddress = 255;
  uint16_t TextNumber = 0;

  // From the 8 data bytes of a trouble frame.
  void Add(const uint8_t* record);
  TTarvikTrouble* Find(int type, int address, int number) const;
  TTarvikTrouble* Items(int i) const;
  int Count() const { return int(Troubles.size()); }
  void Clear();
  // Text part p (0..2) with the 8 data bytes of its frame; the characters are Windows-1251.
  void SetText(int part, const uint8_t* data);

private:
  std::vector<std::unique_ptr<TTarvikTrouble>> Troubles;
};

// n jumper digits of address a, least significant bit first; empty when a or n is 0.
std::string JumperText(int address, int digits);
// Lines separated by CR LF.
std::string ModuleDescription(int type, int address);
// Report lines "name: value" (value marked "+", "*" or "!"); false when there are none.
bool ModuleStateLines(const TModuleCollection& modules, const TTarvikModule& module,
                      std::vector<std::string>& lines);
