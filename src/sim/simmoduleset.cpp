// The set of reprogrammable modules of a simulated installation, and the text that
// names them with their fault switches.
#include <sstream>

#include "sim/simmodules.h"

namespace {

// Records with this address stay with the panel in TakeFrom, and ParseSimModules stops at 98, so
// text can't name them either.
constexpr uint8_t UnaddressedModule = 99;
constexpr int FirstModuleType = 1, LastModuleType = 13;
constexpr uint8_t DefaultVersion = 100;

// getline yields no part after a final separator: "3:12," gives one entry, while "3:12,,4:5" gives
// an empty middle one, which ParseSimModules refuses for having no fields.
std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::string part;
  std::istringstream stream(text);
  while (std::getline(stream, part, separator)) parts.push_back(part);
  return parts;
}

bool ParseNumber(const std::string& text, long low, long high, long& value) {
  // Nine digits at most keep std::stol from throwing even where long has 32 bits, and the digit
  // test rules out signs and spaces.
  if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos) return false;
  value = std::stol(text);
  return value >= low && value <= high;
}

bool ParseFault(const std::string& text, TSimModuleFaults& faults) {
  const size_t equals = text.find('=');
  const std::string name = text.substr(0, equals);
  const std::string value = equals == std::string::npos ? std::string() : text.substr(equals + 1);
  long number = 0;
  if (name == "erase-error") {
    if (value.empty()) number = 1;
    else if (!ParseNumber(value, 1, 1000, number)) return false;
    faults.EraseErrors = int(number);
    return true;
  }
  // A value out of range falls through to the final else like an unknown name, so "stop=256" is
  // refused and faults stays as it was.
  if (name == "stop" && ParseNumber(value, 0, 255, number)) faults.StopAfterPage = int(number);
  else if (name == "lose" && ParseNumber(value, 1, 100000000, number)) faults.LoseDataFrame = int(number);
  else if (name == "late" && ParseNumber(value, 1, 600000, number)) faults.ConfirmDelayMs = uint32_t(number);
  else return false;
  return true;
}

}  // namespace

void TSimModuleSet::TakeFrom(TPanelSim& panel) {
  // A copy, because the panel's own list is cleared before the loop hands each record to one side
  // or the other.
  const std::vector<TSimModule> all = panel.Modules();
  panel.ClearModules();
  for (const TSimModule& module : all) {
    if (module.Type >= FirstModuleType && module.Type <= LastModuleType && module.Address != UnaddressedModule)
      Add(module);
    else
      panel.AddModule(module);
  }
}

TSimLoaderModule& TSimModuleSet::Add(const TSimModule& record, const TSimModuleFaults& faults) {
  for (auto& module : Modules) {
    if (module->Record.Type != record.Type || module->Record.Address != record.Address) continue;
    // The assignment below destroys the old module, so it has to leave the bus first; pointers and
    // references to it end here.
    if (Bus) Bus->Detach(*module);
    module = std::make_unique<TSimLoaderModule>(record, faults);
    if (Bus) Bus->Attach(*module);
    return *module;
  }
  // Growth of the vector moves the owning pointers alone, so modules already on the bus keep their
  // address.
  Modules.push_back(std::make_unique<TSimLoaderModule>(record, faults));
  if (Bus) Bus->Attach(*Modules.back());
  return *Modules.back();
}

void TSimModuleSet::AttachTo(TSimBus& bus) {
  // Remembered so that modules added later join the bus as well.
  Bus = &bus;
  for (auto& module : Modules) bus.Attach(*module);
}

TSimLoaderModule* TSimModuleSet::Find(int type, int address) const {
  for (const auto& module : Modules)
    if (module->Record.Type == type && module->Record.Address == address) return module.get();
  return nullptr;
}

bool ParseSimModules(const std::string& spec, std::vector<TSimModuleSpec>& out, std::string& error) {
  out.clear();
  for (const std::string& entry : Split(spec, ',')) {
    const std::vector<std::string> fields = Split(entry, ':');
    long type = 0, address = 0;
    if (fields.size() < 2 || !ParseNumber(fields[0], FirstModuleType, LastModuleType, type) ||
        !ParseNumber(fields[1], 1, 98, address)) {
      error = "module \"" + entry + "\": expected TYPE:ADDRESS with a type 1..13 and an address 1..98";
      return false;
    }
    // "3:12:stop=4:late=500" gives type 3, address 12, StopAfterPage 4 and ConfirmDelayMs 500.
    TSimModuleSpec module{uint8_t(type), uint8_t(address), {}};
    for (size_t i = 2; i < fields.size(); ++i) {
      if (ParseFault(fields[i], module.Faults)) continue;
      error = "module \"" + entry + "\": unknown fault \"" + fields[i] +
              "\" (stop=PAGE, erase-error[=COUNT], lose=FRAME, late=MS)";
      return false;
    }
    out.push_back(module);
  }
  if (out.empty()) error = "no module given";
  return !out.empty();
}

void AddSimModules(TSimModuleSet& set, const std::vector<TSimModuleSpec>& specs) {
  for (const TSimModuleSpec& spec : specs) {
    TSimModule record;
    record.Type = spec.Type;
    record.Address = spec.Address;
    record.Version = DefaultVersion;
    // A module already present keeps its record, version included, and changes just its faults.
    if (const TSimLoaderModule* known = set.Find(spec.Type, spec.Address)) record = known->Record;
    set.Add(record, spec.Faults);
  }
}
