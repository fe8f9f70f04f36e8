// Applied edits: copying the edited element onto the selection, and the key checks.
#include "model/tarvikfire.h"
#include "model/tarvikguard.h"
#include "ui/main/main.h"

namespace {

// A setting reaches the rest of a multiple selection only if it is listed here: whatever a
// CopySettings overload leaves out stays the target's own. CopyInList picks the overload by
// element type, so a new list kind needs an overload of its own.
void CopySettings(const TTarvikWire& from, TTarvikWire& to) {
  to.WireType = from.WireType;
  to.Verification = from.Verification;
  to.SetWireReaction(from.WireReaction());
  to.SetWireMode(from.WireMode());
  to.ZoneIndex = from.ZoneIndex;
  to.DelayIn = from.DelayIn;
  to.DelayOut = from.DelayOut;
}

void CopySettings(const TTarvikGuardZone& from, TTarvikGuardZone& to) {
  to.AckTime = from.AckTime;
  to.AckButtonIndex = from.AckButtonIndex;
  to.BypassWireIndex = from.BypassWireIndex;
}

// Both masks are assigned whole: wires the target had and the edited relay lacks are dropped, not
// merged.
void CopySettings(const TTarvikRelay& from, TTarvikRelay& to) {
  to.RelayType = from.RelayType;
  to.OffMode = from.OffMode;
  to.DelayTime = from.DelayTime;
  to.WorkTime = from.WorkTime;
  to.WiresMask = from.WiresMask;
  to.TroublesMask = from.TroublesMask;
}

void CopySettings(const TTarvikGuardSiren& from, TTarvikGuardSiren& to) {
  to.SirenType = from.SirenType;
  to.DelayTime = from.DelayTime;
  to.WorkTime = from.WorkTime;
  to.WiresMask = from.WiresMask;
  to.TroublesMask = from.TroublesMask;
}

void CopySettings(const TTarvikFireZone& from, TTarvikFireZone& to) {
  to.ZoneType = from.ZoneType;
  to.OffMode = from.OffMode;
  to.DelayTime = from.DelayTime;
  to.WorkTime = from.WorkTime;
  to.WiresMask = from.WiresMask;
  to.TroublesMask = from.TroublesMask;
}

void CopySettings(const TTarvikFireIntSiren& from, TTarvikFireIntSiren& to) {
  to.SirenType = from.SirenType;
  to.OffMode = from.OffMode;
  to.WorkMode = from.WorkMode;
  to.WorkTime = from.WorkTime;
  to.WiresMask = from.WiresMask;
  to.TroublesMask = from.TroublesMask;
}

// The delay of an external siren stays its own.
void CopySettings(const TTarvikFireExtSiren& from, TTarvikFireExtSiren& to) {
  to.SirenType = from.SirenType;
  to.ZoneIndex = from.ZoneIndex;
}

// Applies the edited element to the others of the selection. With current 5 and selected {4, 5,
// 6}, elements 4 and 6 take the settings of 5, and 5 itself is skipped. An index the list has no
// element for is passed over, and without an edited element nothing is copied.
template <class TList>
void CopyInList(TList& list, int current, const std::vector<int>& selected) {
  const auto* edited = list.Find(current, false);
  if (!edited) return;
  for (int index : selected)
    if (auto* target = list.Find(index, false); target && target != edited) CopySettings(*edited, *target);
}

// Guard keys give only their zone, and only to the ХОЗ keys.
void CopyGuardKeys(TTarvikKeyList& keys, int level, int current, const std::vector<int>& selected) {
  // Both lookups take the level together with the index, since the four guard key nodes number
  // their keys per level.
  const TTarvikKey* edited = keys.FindByLevel(level, current, false);
  if (!edited) return;
  // The level test lets the loop write only to keys of level 0; for the other three key nodes it
  // runs through without changing anything.
  for (int index : selected)
    if (TTarvikKey* target = keys.FindByLevel(level, index, false); target && target->Level == 0)
      target->ZoneIndex = edited->ZoneIndex;
}

// Fire keys share only their level; the digits stay each key's own. The edited key needs no
// exclusion, as giving it its own level changes nothing.
void CopyFireKeys(TTarvikKeyList& keys, int current, const std::vector<int>& selected) {
  const TTarvikKey* edited = keys.Find(current, false);
  if (!edited) return;
  for (int index : selected)
    if (TTarvikKey* target = keys.Find(index, false)) target->Level = edited->Level;
}

// Digits that are empty or only spaces count as no code: "    " gives false, " 12" gives true.
bool HasCode(const TTarvikKey& key) {
  return key.Digits.find_first_not_of(' ') != std::string::npos;
}

// Takes the first match in list order, or null. The pointer is borrowed from the list and must not
// outlive the key in it.
const TTarvikKey* FirstOfLevel(const TTarvikKeyList& keys, int level, bool withCode) {
  for (const auto& key : keys)
    if (key->Level == level && (!withCode || HasCode(*key))) return key.get();
  return nullptr;
}

// Returns the message to show, or an empty string when nothing was found. The master has to carry
// digits here, so a level 3 key left blank counts as not assigned. Codes are compared in the form
// KeyDigitsForCompare gives, on both sides, and the first key that matches ends the search.
std::string GuardKeyCheck(const TTarvikKeyList& keys) {
  const TTarvikKey* master = FirstOfLevel(keys, 3, true);
  if (!master) return "!Не назначен ключ МАСТЕР!";
  const std::string code = KeyDigitsForCompare(master->Digits);
  for (const auto& key : keys)
    if (key->Level != 3 && KeyDigitsForCompare(key->Digits) == code)
      return "!Дубликат ключа МАСТЕР!\r\n" + KeyDescription(*key, 1);
  return {};
}

// Unlike the guard check, this one accepts a level 3 key without looking at its digits, and
// compares only keys of levels 1 and 2 with it; a key of another level is ignored.
std::string FireKeyCheck(const TTarvikKeyList& keys) {
  const TTarvikKey* master = FirstOfLevel(keys, 3, false);
  if (!master) return "!Не назначен ключ уровня 3!";
  const std::string code = KeyDigitsForCompare(master->Digits);
  for (const auto& key : keys)
    if ((key->Level == 1 || key->Level == 2) && KeyDigitsForCompare(key->Digits) == code)
      return "!Дубликат ключа уровня 3!\r\n" + KeyDescription(*key, 2);
  return {};
}

}  // namespace

// Called when a frame applies its edits, with the node code selected at that moment. The edited
// element already holds the new values, so only the other selected ones are written.
void TMainForm::CopyToSelection(int code) {
  if (!Panel) return;
  const int current = CurrentItemIndex();
  const std::vector<int> selected = SelectedItems();
  // A guard panel has four key nodes, one per level, and a fire panel a single one.
  const bool keys = Panel->Variant == 1 ? code >= ekHozKeys && code <= ekMasterKeys : code == ekKeys;
  if (auto* guard = dynamic_cast<TTarvikGuard*>(Panel.get())) {
    switch (code) {
      case ekWires: CopyInList(guard->Wires, current, selected); break;
      case ekZones: CopyInList(guard->Zones, current, selected); break;
      case ekIntSirens: CopyInList(guard->Sirens, current, selected); break;
      case ekRelays: CopyInList(guard->Relays, current, selected); break;
      default:
        // The level is the distance from the first key node, so ekHozKeys gives level 0. This
        // holds only while the four key codes stay consecutive and in level order.
        if (keys) CopyGuardKeys(guard->Keys, code - ekHozKeys, current, selected);
        break;
    }
  } else if (auto* fire = dynamic_cast<TTarvikFire*>(Panel.get())) {
    switch (code) {
      case ekWires: CopyInList(fire->Wires, current, selected); break;
      case ekZones: CopyInList(fire->Zones, current, selected); break;
      case ekIntSirens: CopyInList(fire->IntSirens, current, selected); break;
      case ekRelays: CopyInList(fire->Relays, current, selected); break;
      case ekKeys: CopyFireKeys(fire->Keys, current, selected); break;
      case ekExtSirens: CopyInList(fire->ExtSirens, current, selected); break;
      case ekQdRelays: CopyInList(fire->QdRelays, current, selected); break;
      default: break;
    }
  }
  // Reached also when no other element was selected: the edited one has changed all the same.
  MarkModified();
  RefreshItems();
  if (keys) CheckKeys();
}

// Only a finding is written to ResultText; a check that passes leaves the earlier text there.
void TMainForm::CheckKeys() {
  if (!Panel) return;
  const std::string result = Panel->Variant == 1 ? GuardKeyCheck(Panel->Keys) : FireKeyCheck(Panel->Keys);
  if (!result.empty()) Panel->ResultText = result;
}
