/*
 * Finds the list and source element that a kind code stands for and copies the settings allowed
 * for the variant onto the chosen targets.
 */
#include "model/elementcopy.h"

#include "model/elementlists.h"
#include "model/elementsettings.h"

namespace {

template <class T>
void CopyInList(TPanelVariant variant, TElementList<T>& list, int source, const std::vector<int>& targets) {
  const T* edited = list.Find(source, false);
  if (!edited) return;
  // Targets that are not found are passed over, and so is the source when the selection includes
  // it.
  for (int index : targets)
    if (T* target = list.Find(index, false); target && target != edited) CopySettings(variant, *edited, *target);
}

void CopyGuardKeys(TTarvikKeyList& keys, int level, int source, const std::vector<int>& targets) {
  const TTarvikKey* edited = keys.FindByLevel(level, source, false);
  if (!edited) return;
  for (int index : targets)
    if (TTarvikKey* target = keys.FindByLevel(level, index, false); target && target->Level == 0)
      CopySettings(TPanelVariant::Guard, *edited, *target);
}

}  // namespace

void CopyElementSettings(TTarvik& panel, int code, int source, const std::vector<int>& targets) {
  const bool guard = panel.Variant == TPanelVariant::Guard;
  // The guard key codes run by level from ekHozKeys, so subtracting it gives the level, 0 for
  // ekHozKeys itself.
  if (guard && code >= ekHozKeys && code <= ekMasterKeys) {
    CopyGuardKeys(panel.Keys, code - ekHozKeys, source, targets);
    return;
  }
  ForEachElementList(panel, [&](int, int listCode, auto& list) {
    // The guard keys are found by level and index, under the codes of their levels.
    if (listCode == code && !(guard && code == ekKeys)) CopyInList(panel.Variant, list, source, targets);
  });
}
