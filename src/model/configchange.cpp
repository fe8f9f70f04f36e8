/*
 * Records an edit as pairs of element copies and writes one side of them back for undo or redo.
 * The constructor copies the elements of the panel's lists and the object's settings before the
 * edit; Finish, called after it, fills in the other side and drops the pairs whose settings agree.
 * Empty, Changed, Touches and Restore read what is left, so they have meaning only after Finish.
 * Elements are found again by list number, position and Index, so the record holds no pointers
 * into the panel.
 */
#include "model/configchange.h"

#include <algorithm>
#include <map>
#include <type_traits>

#include "model/elementlists.h"
#include "model/elementsettings.h"

namespace {

// Writes into target, from source, each setting in which before and after differ.
template <class T>
void TakeChangedSettings(const T& before, const T& after, const T& source, T& target) {
  for (const TSetting<T>& setting : SettingsOf<T>())
    if (!setting.Same(before, after)) setting.Copy(source, target);
}

// Calls visit with each object setting of the panel object and its place in each of
// settings.
template <class F, class... TSettings>
void ForEachObjectSetting(TTarvik& panel, F&& visit, TSettings&... settings) {
  // The pack holds one record or two: ReadObject passes one, Restore passes both, and visit gets
  // one more argument for each.
  visit(panel.ObjectName, settings.ObjectName...);
  visit(panel.ObjectAddress, settings.ObjectAddress...);
  visit(panel.CreationDate, settings.CreationDate...);
  visit(panel.ModuleMasks, settings.ModuleMasks...);
  if (auto* guard = dynamic_cast<TTarvikGuard*>(&panel)) {
    visit(guard->TypePCN, settings.TypePCN...);
    visit(guard->TimeCorrection, settings.TimeCorrection...);
    visit(guard->AliceLine, settings.AliceLine...);
    visit(guard->AliceCard, settings.AliceCard...);
  } else if (auto* fire = dynamic_cast<TTarvikFire*>(&panel)) {
    visit(fire->VerificationTime, settings.VerificationTime...);
    visit(fire->BpsLinkCheck, settings.BpsLinkCheck...);
    visit(fire->BpsSerial, settings.BpsSerial...);
  }
}

TObjectSettings ReadObject(TTarvik& panel) {
  // Fields of the other variant are not visited and keep their defaults, so they compare equal in
  // Finish.
  TObjectSettings settings;
  ForEachObjectSetting(panel, [](const auto& field, auto& setting) { setting = field; }, settings);
  return settings;
}

template <class TList>
using TElementOf = std::remove_pointer_t<decltype(std::declval<TList&>().Items(0))>;

template <class TChanges, class TList>
auto& ChangesOf(TChanges& all, TList&) {
  // The vector is picked by element type, so lists of one type would share it; the readers
  // therefore also compare List.
  return std::get<std::vector<TConfigChange::TElementChange<TElementOf<TList>>>>(all);
}

template <class T>
int ShownCode(const TTarvik&, int code, const T&) {
  return code;
}

// The guard keys are shown by level.
int ShownCode(const TTarvik& panel, int code, const TTarvikKey& key) {
  // For keys this plain function is preferred to the template. A guard key of level 2 gets
  // ekHozKeys + 2.
  return panel.Variant == TPanelVariant::Guard ? ekHozKeys + key.Level : code;
}

// The element a change was taken from, when it is still in its place.
template <class TList, class T>
TElementOf<TList>* Matching(TList& list, const TConfigChange::TElementChange<T>& change) {
  auto* element = list.Items(change.Position);
  return element && element->Index == change.Before.Index ? element : nullptr;
}

}  // namespace

TConfigChange::TConfigChange(TTarvik& panel) : ObjectBefore(ReadObject(panel)) {
  ForEachElementList(panel, [this, &panel](int list, int code, auto& elements) {
    auto& changes = ChangesOf(Elements, elements);
    for (int position = 0; position < elements.Count(); ++position) {
      const auto& element = *elements.Items(position);
      // After starts as a copy of Before, so an element that Finish cannot match counts as
      // unchanged and is dropped.
      changes.push_back({list, position, ShownCode(panel, code, element), element, element});
    }
  });
}

void TConfigChange::Finish(TTarvik& panel) {
  ObjectAfter = ReadObject(panel);
  ObjectChanged = !(ObjectBefore == ObjectAfter);
  ForEachElementList(panel, [this](int list, int, auto& elements) {
    for (auto& change : ChangesOf(Elements, elements))
      if (change.List == list)
        if (const auto* element = Matching(elements, change)) change.After = *element;
  });
  // SameSettings looks at the settings alone, so a pair that differs only in reported state goes
  // too.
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
  if (ObjectChanged)
    ForEachObjectSetting(
        panel,
        [before](auto& field, const auto& was, const auto& is) {
          // Fields equal in both records are left as the panel has them now, even if something
          // else changed them since.
          if (!(was == is)) field = before ? was : is;
        },
        ObjectBefore, ObjectAfter);
  // An element that is no longer in its place is skipped.
  ForEachElementList(panel, [this, before](int list, int, auto& elements) {
    for (const auto& change : ChangesOf(Elements, elements))
      if (change.List == list)
        if (auto* element = Matching(elements, change))
          TakeChangedSettings(change.Before, change.After, before ? change.Before : change.After, *element);
  });
}

std::vector<TChangedKind> TConfigChange::Changed() const {
  std::map<int, std::vector<int>> kinds;
  // Naming the key is enough to create the entry, so the object appears with no indices.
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
    // unique drops only equal neighbours, hence the sort: 5, 2, 5 becomes 2, 5.
    std::sort(indices.begin(), indices.end());
    indices.erase(std::unique(indices.begin(), indices.end()), indices.end());
    changed.push_back({code, std::move(indices)});
  }
  return changed;
}

bool TConfigChange::Touches(int code, int index) const {
  // The index plays no part for the object.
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
