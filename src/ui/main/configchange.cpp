/*
 * Takes a snapshot of a panel configuration, compares it with the state after an edit and writes
 * single settings back for undo and redo. The SettingsOf tables name the fields that count for
 * each type; comparing and restoring both run over them, so a field added there takes part in
 * both. The constructor copies the elements before the edit, and Finish has to run after it and
 * drops what stayed equal; only then do Empty, Changed, Touches and Restore reflect the edit.
 * ForEachList ties the typed lists of either panel variant to the stored changes.
 */
#include "ui/main/configchange.h"

#include <algorithm>
#include <map>
#include <type_traits>

#include "model/tarvikfire.h"
#include "model/tarvikguard.h"
#include "model/tarvikitems.h"

namespace {

// One setting of a value type T: a field, or a value kept behind accessors.
template <class T, class V>
struct TField {
  V T::*Member;
  const V& Get(const T& value) const { return value.*Member; }
  void Set(T& value, const V& setting) const { value.*Member = setting; }
};

template <class T, class V>
constexpr TField<T, V> Field(V T::*member) {
  return {member};
}

template <class T>
struct TAccessor {
  // Get and Set mirror those of TField, so the table code below needn't tell the two apart. The
  // value is read as uint8_t and handed to a setter that takes int.
  uint8_t (T::*Getter)() const;
  void (T::*Setter)(int);
  uint8_t Get(const T& value) const { return (value.*Getter)(); }
  void Set(T& value, uint8_t setting) const { (value.*Setter)(setting); }
};

// The settings of every element kind: what the user edits, without the element's
// number and what the panel reports of it.
auto SettingsOf(const TTarvikWire*) {
  using W = TTarvikWire;
  return std::tuple{Field(&W::WireType),
                    Field(&W::Verification),
                    TAccessor<W>{&W::WireReaction, &W::SetWireReaction},
                    TAccessor<W>{&W::WireMode, &W::SetWireMode},
                    Field(&W::ZoneIndex),
                    Field(&W::DelayIn),
                    Field(&W::DelayOut)};
}

auto SettingsOf(const TTarvikKey*) {
  using K = TTarvikKey;
  return std::tuple{Field(&K::Level), Field(&K::Digits), Field(&K::ZoneIndex), Field(&K::AliceCards)};
}

auto SettingsOf(const TTarvikRelay*) {
  using R = TTarvikRelay;
  return std::tuple{Field(&R::RelayType), Field(&R::OffMode),   Field(&R::DelayTime),
                    Field(&R::WorkTime),  Field(&R::WiresMask), Field(&R::TroublesMask)};
}

auto SettingsOf(const TTarvikGuardZone*) {
  using Z = TTarvikGuardZone;
  return std::tuple{Field(&Z::AckTime), Field(&Z::AckButtonIndex), Field(&Z::BypassWireIndex)};
}

auto SettingsOf(const TTarvikGuardSiren*) {
  using S = TTarvikGuardSiren;
  return std::tuple{Field(&S::SirenType), Field(&S::DelayTime), Field(&S::WorkTime), Field(&S::WiresMask),
                    Field(&S::TroublesMask)};
}

auto SettingsOf(const TTarvikFireZone*) {
  using Z = TTarvikFireZone;
  return std::tuple{Field(&Z::ZoneType), Field(&Z::OffMode),   Field(&Z::DelayTime),
                    Field(&Z::WorkTime), Field(&Z::WiresMask), Field(&Z::TroublesMask)};
}

auto SettingsOf(const TTarvikFireIntSiren*) {
  using S = TTarvikFireIntSiren;
  return std::tuple{Field(&S::SirenType), Field(&S::OffMode),   Field(&S::WorkMode),
                    Field(&S::WorkTime),  Field(&S::WiresMask), Field(&S::TroublesMask)};
}

auto SettingsOf(const TTarvikFireExtSiren*) {
  using S = TTarvikFireExtSiren;
  return std::tuple{Field(&S::SirenType), Field(&S::DelayTime), Field(&S::ZoneIndex)};
}

auto SettingsOf(const TObjectSettings*) {
  using O = TObjectSettings;
  return std::tuple{Field(&O::ObjectName),       Field(&O::ObjectAddress), Field(&O::CreationDate),
                    Field(&O::ModuleMasks),      Field(&O::TypePCN),       Field(&O::TimeCorrection),
                    Field(&O::AliceLine),        Field(&O::AliceCard),     Field(&O::VerificationTime),
                    Field(&O::BpsLinkCheck),     Field(&O::BpsSerial)};
}

template <class T>
auto SettingsTable() {
  // The null pointer only picks the SettingsOf overload by its type and is never dereferenced;
  // those functions leave their parameter unnamed.
  return SettingsOf(static_cast<const T*>(nullptr));
}

template <class T>
bool SameSettings(const T& a, const T& b) {
  // The fold stops at the first differing setting. Fields absent from the table, such as an
  // element's Index, don't count.
  return std::apply([&](const auto&... setting) { return ((setting.Get(a) == setting.Get(b)) && ...); },
                    SettingsTable<T>());
}

// Writes into target, from source, each setting in which before and after differ.
template <class T>
void TakeChangedSettings(const T& before, const T& after, const T& source, T& target) {
  // If the edit took DelayIn from 10 to 20, target gets the DelayIn of source; a WireType equal in
  // before and after is left as target has it, even if it was changed since.
  const auto take = [&](const auto& setting) {
    if (!(setting.Get(before) == setting.Get(after))) setting.Set(target, setting.Get(source));
  };
  std::apply([&](const auto&... setting) { (take(setting), ...); }, SettingsTable<T>());
}

// Pairs each object setting of the panel object with its place in settings.
template <class F>
void PairObjectSettings(TTarvik& panel, TObjectSettings& settings, F&& pair) {
  pair(panel.ObjectName, settings.ObjectName);
  pair(panel.ObjectAddress, settings.ObjectAddress);
  pair(panel.CreationDate, settings.CreationDate);
  pair(panel.ModuleMasks, settings.ModuleMasks);
  // Only the settings of the panel's own variant are paired. The others keep their defaults on
  // each read, so they compare equal and never show as a change.
  if (auto* guard = dynamic_cast<TTarvikGuard*>(&panel)) {
    pair(guard->TypePCN, settings.TypePCN);
    pair(guard->TimeCorrection, settings.TimeCorrection);
    pair(guard->AliceLine, settings.AliceLine);
    pair(guard->AliceCard, settings.AliceCard);
  } else if (auto* fire = dynamic_cast<TTarvikFire*>(&panel)) {
    pair(fire->VerificationTime, settings.VerificationTime);
    pair(fire->BpsLinkCheck, settings.BpsLinkCheck);
    pair(fire->BpsSerial, settings.BpsSerial);
  }
}

TObjectSettings ReadObject(TTarvik& panel) {
  TObjectSettings settings;
  PairObjectSettings(panel, settings, [](const auto& field, auto& setting) { setting = field; });
  return settings;
}

void WriteObject(TTarvik& panel, TObjectSettings settings) {
  // settings is a by-value parameter because PairObjectSettings takes a non-const reference in
  // both directions.
  PairObjectSettings(panel, settings, [](auto& field, const auto& setting) { field = setting; });
}

// Visits every element list of the panel object with its number among them and the
// kind code it is shown under.
template <class F>
void ForEachList(TTarvik& panel, F&& visit) {
  // The constructor, Finish and Restore find a change's list by this number, so it has to mean the
  // same list in all three. Numbers 3 and 4 serve both variants without a clash, as a panel takes
  // only one of the branches.
  visit(0, ekWires, panel.Wires);
  visit(1, ekKeys, panel.Keys);
  visit(2, ekRelays, panel.Relays);
  if (auto* guard = dynamic_cast<TTarvikGuard*>(&panel)) {
    visit(3, ekZones, guard->Zones);
    visit(4, ekIntSirens, guard->Sirens);
  } else if (auto* fire = dynamic_cast<TTarvikFire*>(&panel)) {
    visit(3, ekZones, fire->Zones);
    visit(4, ekIntSirens, fire->IntSirens);
    visit(5, ekQdRelays, fire->QdRelays);
    visit(6, ekExtSirens, fire->ExtSirens);
  }
}

template <class TList>
using TElementOf = std::remove_pointer_t<decltype(std::declval<TList&>().Items(0))>;

template <class TChanges, class TList>
auto& ChangesOf(TChanges& all, TList&) {
  // Picks the vector by element type, so two lists with the same element type share one;
  // TElementChange::List then tells their entries apart.
  return std::get<std::vector<TConfigChange::TElementChange<TElementOf<TList>>>>(all);
}

template <class T>
int ShownCode(const TTarvik&, int code, const T&) {
  return code;
}

// The guard keys are shown by level.
int ShownCode(const TTarvik& panel, int code, const TTarvikKey& key) {
  // With Variant 1 a level 2 key gets ekHozKeys + 2; otherwise keys keep the code ForEachList
  // passed. Overload resolution prefers this plain function to the template above for keys.
  return panel.Variant == 1 ? ekHozKeys + key.Level : code;
}

// The element a change was taken from, when it is still in its place.
template <class TList, class T>
TElementOf<TList>* Matching(TList& list, const TConfigChange::TElementChange<T>& change) {
  // The place may be empty or hold another element by now, so Index is compared too; nullptr makes
  // the caller skip the change.
  auto* element = list.Items(change.Position);
  return element && element->Index == change.Before.Index ? element : nullptr;
}

}  // namespace

// Before and After both start as the present element, so an entry whose element Finish can't find
// again compares equal and is dropped. The kind code is fixed here as well: a guard key moved from
// level 1 to 2 by the edit stays listed under the code of level 1.
TConfigChange::TConfigChange(TTarvik& panel) : ObjectBefore(ReadObject(panel)) {
  ForEachList(panel, [this, &panel](int list, int code, auto& elements) {
    auto& changes = ChangesOf(Elements, elements);
    for (int position = 0; position < elements.Count(); ++position) {
      const auto& element = *elements.Items(position);
      changes.push_back({list, position, ShownCode(panel, code, element), element, element});
    }
  });
}

void TConfigChange::Finish(TTarvik& panel) {
  ObjectAfter = ReadObject(panel);
  ObjectChanged = !SameSettings(ObjectBefore, ObjectAfter);
  ForEachList(panel, [this](int list, int, auto& elements) {
    for (auto& change : ChangesOf(Elements, elements))
      if (change.List == list)
        if (const auto* element = Matching(elements, change)) change.After = *element;
  });
  std::apply(
      [](auto&... changes) {
        (std::erase_if(changes, [](const auto& change) { return SameSettings(change.Before, change.After); }), ...);
      },
      Elements);
}

bool TConfigChange::Empty() const {
  return !ObjectChanged && std::apply([](const auto&... changes) { return (changes.empty() && ...); }, Elements);
}

void TConfigChange::Restore(TTarvik& panel, bool before) const {
  if (ObjectChanged) {
    // Starts from the object's present settings, so that WriteObject, which writes all that apply
    // to the variant, puts the untouched ones back as they are now.
    TObjectSettings now = ReadObject(panel);
    TakeChangedSettings(ObjectBefore, ObjectAfter, before ? ObjectBefore : ObjectAfter, now);
    WriteObject(panel, now);
  }
  // Undo copies from Before and redo from After, in either case just the settings that differ
  // between the two.
  ForEachList(panel, [this, before](int list, int, auto& elements) {
    for (const auto& change : ChangesOf(Elements, elements))
      if (change.List == list)
        if (auto* element = Matching(elements, change))
          TakeChangedSettings(change.Before, change.After, before ? change.Before : change.After, *element);
  });
}

std::vector<TChangedKind> TConfigChange::Changed() const {
  // The map orders the kinds by code. kinds[ekObject] merely creates the entry, so the object
  // appears with an empty index list.
  std::map<int, std::vector<int>> kinds;
  if (ObjectChanged) kinds[ekObject];
  std::apply(
      [&kinds](const auto&... changes) {
        const auto add = [&kinds](const auto& list) {
          for (const auto& change : list) kinds[change.Code].push_back(change.Before.Index);
        };
        (add(changes), ...);
      },
      Elements);
  std::vector<TChangedKind> changed;
  for (auto& [code, indices] : kinds) {
    // Ascending and without repeats, as NumberRuns in editsteps.cpp needs to join neighbours: 3,
    // 1, 3 becomes 1, 3.
    std::sort(indices.begin(), indices.end());
    indices.erase(std::unique(indices.begin(), indices.end()), indices.end());
    changed.push_back({code, std::move(indices)});
  }
  return changed;
}

// The object has no number, so index is ignored for ekObject. An element is matched by the code
// and Index it had before the edit, the same pair Changed reports.
bool TConfigChange::Touches(int code, int index) const {
  if (code == ekObject) return ObjectChanged;
  return std::apply(
      [code, index](const auto&... changes) {
        const auto touches = [code, index](const auto& list) {
          return std::any_of(list.begin(), list.end(), [code, index](const auto& change) {
            return change.Code == code && change.Before.Index == index;
          });
        };
        return (touches(changes) || ...);
      },
      Elements);
}
