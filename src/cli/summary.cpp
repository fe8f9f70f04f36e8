#include "cli/summary.h"

#include <cctype>
#include <cstdio>
#include <map>
#include <sstream>

#include "cli/configio.h"
#include "files/configfile.h"
#include "model/tarvikfire.h"
#include "model/tarvikguard.h"
#include "support/datetime.h"
#include "support/inifile.h"

namespace {

using TSectionMap = std::map<std::string, std::string>;  // element identity -> its values

std::string ConfigText(TTarvik& panel) {
  return panel.Variant == TPanelVariant::Guard ? GuardConfigText(panel) : FireConfigText(panel);
}

// Strips the trailing digits: "Key12" becomes "Key", and a name without a number stays whole.
std::string SectionKind(const std::string& section) {
  size_t end = section.size();
  while (end > 0 && std::isdigit(static_cast<unsigned char>(section[end - 1]))) --end;
  return section.substr(0, end);
}

// Elements are told apart by their kind, their index (the first key of a section) and,
// for keys, their level; section numbers depend on list order and say nothing of the element.
std::string ElementIdentity(const TIniFile& ini, const std::string& section) {
  const auto values = ini.SectionValues(section);
  // A section "Key3" whose first value is 7 and whose KeyLevel is 2 becomes "Key 7 level 2".
  // Without the level, equal indexes on two levels would share one map entry. A section without
  // values keeps its bare kind.
  std::string identity = SectionKind(section);
  if (!values.empty()) identity += " " + values.front().second;
  if (identity.compare(0, 4, "Key ") == 0) identity += " level " + ini.ReadString(section, "KeyLevel", "?");
  return identity;
}

TSectionMap ElementSections(TTarvik& panel) {
  TIniFile ini;
  ini.SetText(ConfigText(panel));
  TSectionMap elements;
  for (const std::string& section : ini.SectionNames()) {
    // System is left out, so a change there does not appear among the differing elements.
    if (section == "System") continue;
    std::string values;
    // Each pair brings its own leading space, which is why the printing code puts no space after
    // the colon.
    for (const auto& [key, value] : ini.SectionValues(section)) values += " " + key + "=" + value;
    // If two sections have the same identity, the later one replaces the earlier.
    elements[ElementIdentity(ini, section)] = values;
  }
  return elements;
}

void AppendObject(TTarvik& panel, std::ostringstream& out) {
  out << "Panel: " << panel.ModelName() << (panel.Variant == TPanelVariant::Guard ? " (guard)" : " (fire)") << "\n";
  out << "ObjectName: " << panel.ObjectName << "\n";
  out << "ObjectAddress: " << panel.ObjectAddress << "\n";
  out << "CreationDate: " << DateTimeToText(panel.CreationDate) << "\n";
  if (auto* guard = dynamic_cast<TTarvikGuard*>(&panel)) {
    out << "TypePCN: " << int(guard->TypePCN) << "\n";
    out << "TimeCorrection: " << DecodeTimeCorrection(guard->TimeCorrection) << " s\n";
    out << "AliceLine: " << int(guard->AliceLine) << "\n";
    out << "AliceCard: " << int(guard->AliceCard) << "\n";
  }
  if (auto* fire = dynamic_cast<TTarvikFire*>(&panel)) {
    out << "VerificationTime: " << int(fire->VerificationTime) << " s\n";
    out << "BpsLinkCheck: " << (fire->BpsLinkCheck ? "on" : "off") << "\n";
    out << "BpsSerial: " << fire->BpsSerial << "\n";
  }
}

// Bit 0 stands for address 1, so mask 0x5 gives "1, 3" and bit 31 gives 32. An empty mask gives an
// empty text, which AppendModules avoids by skipping such types.
std::string AddressList(uint32_t mask) {
  std::string list;
  for (int bit = 0; bit < 32; ++bit)
    if (mask & (1u << bit)) list += (list.empty() ? "" : ", ") + std::to_string(bit + 1);
  return list;
}

void AppendModules(const TTarvik& panel, std::ostringstream& out) {
  out << "Modules:\n";
  bool any = false;
  for (int type = 0; type < int(panel.ModuleMasks.size()); ++type) {
    // The position in ModuleMasks is the module type itself, and a type without a name is shown by
    // that number.
    const uint32_t mask = panel.ModuleMasks[size_t(type)];
    if (mask == 0) continue;
    std::string name = panel.ModuleTypeName(type);
    if (name.empty()) name = "type " + std::to_string(type);
    out << "  " << name << ": " << AddressList(mask) << "\n";
    any = true;
  }
  if (!any) out << "  (none)\n";
}

void AppendChangedElements(TTarvik& panel, std::ostringstream& out) {
  const TSectionMap current = ElementSections(panel);
  // The temporary panel lasts until the end of this statement, which is enough because the map
  // holds copies of the texts.
  const TSectionMap fresh = ElementSections(*NewPanel(panel.Variant));
  out << "Elements that differ from a new configuration:\n";
  bool any = false;
  // The first pass finds new and changed elements, the second those that only the new
  // configuration has. Both follow the map's text order, so index 10 comes before index 2.
  for (const auto& [identity, values] : current) {
    const auto it = fresh.find(identity);
    if (it != fresh.end() && it->second == values) continue;
    out << "  " << identity << ":" << values << "\n";
    any = true;
  }
  for (const auto& [identity, values] : fresh) {
    if (current.count(identity)) continue;
    out << "  " << identity << ": (not set)\n";
    any = true;
  }
  if (!any) out << "  (none)\n";
}

}  // namespace

std::string ConfigurationSummary(TTarvik& panel) {
  std::ostringstream out;
  AppendObject(panel, out);
  AppendModules(panel, out);
  AppendChangedElements(panel, out);
  // ImageCrc has to follow the encoding, or it would describe the image from before it. This is
  // also the step that changes the caller's panel.
  panel.EncodeForWrite();
  char crc[32];
  std::snprintf(crc, sizeof crc, "CRC16 0x%04X\n", panel.ImageCrc());
  out << crc;
  return out.str();
}
