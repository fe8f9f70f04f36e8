#include "model/tarvikitems.h"

#include "model/tarvikitemlookup.h"

namespace {

struct TKindCount {
  TPanelVariant Variant;
  int Code;
  int Count;
};

constexpr TPanelVariant Guard = TPanelVariant::Guard, Fire = TPanelVariant::Fire;
const TKindCount KindCounts[] = {
    {Guard, ekWires, 256},   {Guard, ekZones, 256},     {Guard, ekIntSirens, 2},   {Guard, ekRelays, 64},
    {Guard, ekHozKeys, 256}, {Guard, ekGzKeys, 16},     {Guard, ekMonterKeys, 14}, {Guard, ekMasterKeys, 2},
    {Fire, ekWires, 256},    {Fire, ekZones, 64},       {Fire, ekIntSirens, 2},    {Fire, ekRelays, 64},
    {Fire, ekKeys, 16},      {Fire, ekExtSirens, 256}, {Fire, ekQdRelays, 96},
};

enum TLabelMatch { lmEquals, lmBegins, lmContains };

// The order of the rules matters where texts overlap: "Охр24" also begins with "Охр", so its light
// blue rule has to stand before the green one.
struct TColourRule {
  TLabelMatch Match;
  const char* Text;
  TCellColour Colour;
};

constexpr TCellColour LightBlue{166, 202, 240, false};
constexpr TCellColour Green{0, 255, 0, false};
constexpr TCellColour Orange{255, 128, 0, false};
constexpr TCellColour Yellow{255, 255, 0, false};
constexpr TCellColour Red{255, 0, 0, false};
constexpr TCellColour NoConfirm{128, 255, 255, false};  // zones without confirmation, "БП"
constexpr TCellColour WithConfirm{64, 255, 255, false};   // zones with confirmation, "СП"

// Checked in order; the first rule that matches gives the colour.
const TColourRule ColourRules[] = {
    {lmEquals, "Неиспр", LightBlue},
    {lmBegins, "Охр24", LightBlue},
    {lmEquals, "Сброс", Green},
    {lmEquals, "Есть", Green},
    {lmEquals, "УД 1", Green},
    {lmBegins, "Охр", Green},
    {lmEquals, "ДымБ", Orange},
    {lmEquals, "Вним", Yellow},
    {lmEquals, "Дым", Yellow},
    {lmEquals, "Дым5", Yellow},
    {lmEquals, "УД 3", Yellow},
    {lmEquals, "ПДЗ", Yellow},
    {lmBegins, "Трев", Red},
    {lmEquals, "Пож", Red},
    {lmEquals, "УД 2", Red},
    {lmEquals, "ПВним", Red},
    {lmContains, "БП", NoConfirm},
    {lmContains, "СП", WithConfirm},
};

bool Matches(const TColourRule& rule, const std::string& label) {
  switch (rule.Match) {
    case lmEquals: return label == rule.Text;
    // A search limited to position 0 succeeds only when the label starts with the text.
    case lmBegins: return label.rfind(rule.Text, 0) == 0;
    case lmContains: return label.find(rule.Text) != std::string::npos;
  }
  return false;
}

// Relies on the guard key kinds having consecutive codes, 9 to 12; a new kind placed between them
// would be taken for a key kind.
bool IsGuardKeyKind(int code) { return code >= ekHozKeys && code <= ekMasterKeys; }

}  // namespace

int ElementCount(TPanelVariant variant, int code) {
  for (const TKindCount& kind : KindCounts)
    if (kind.Variant == variant && kind.Code == code) return kind.Count;
  return 0;
}

int RowRestart(TPanelVariant variant, int code) {
  return variant == TPanelVariant::Fire && code == ekQdRelays ? 64 : -1;
}

std::vector<std::string> CellLabels(const TTarvik& panel, int code) {
  std::vector<std::string> labels;
  const int count = ElementCount(panel.Variant, code);
  for (int i = 0; i < count; ++i) labels.push_back(CellLabel(panel, code, i));
  return labels;
}

TCellColour CellColour(const std::string& label) {
  for (const TColourRule& rule : ColourRules)
    if (Matches(rule, label)) return rule.Colour;
  // A label that no rule matches, such as "-" or an empty one, keeps the default and is drawn in
  // the system window colour.
  return {};
}

void CountZoneWires(TTarvik& panel) {
  auto* guard = dynamic_cast<TTarvikGuard*>(&panel);
  if (!guard) return;
  // Zeroing first makes a repeated call give the same counts instead of adding to the old ones.
  for (const auto& zone : guard->Zones) zone->WireCount = 0;
  for (const auto& wire : guard->Wires)
    if (wire->WireType != 0)
      if (TTarvikGuardZone* zone = guard->Zones.Find(wire->ZoneIndex, false)) ++zone->WireCount;
}

int UsedCount(TPanelVariant variant, int code, const std::vector<std::string>& labels) {
  const bool countFree = variant == TPanelVariant::Guard && IsGuardKeyKind(code);
  int used = 0;
  for (const std::string& label : labels)
    if ((label == "-") == countFree) ++used;
  return used;
}

TWireSet ZoneWiresMask(const TTarvik& panel, int zone) {
  TWireSet mask{};
  for (const auto& wire : panel.Wires)
    if (wire->ZoneIndex == zone && wire->WireType != 0 && wire->Index >= 0 && wire->Index < 256)
      BitSet(mask.data(), wire->Index);
  return mask;
}

const TTarvikKey* FindLevelKey(const TTarvikKeyList& keys, int level, int index) {
  for (const auto& key : keys)
    if (key->Level == level && key->Index == index) return key.get();
  return nullptr;
}

const TTarvikGuard* GuardPart(const TTarvik& panel) { return dynamic_cast<const TTarvikGuard*>(&panel); }

const TTarvikFire* FirePart(const TTarvik& panel) { return dynamic_cast<const TTarvikFire*>(&panel); }
