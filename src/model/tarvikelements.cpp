/*
 * Looks keys up by level and index together, since one index can occur on several levels.
 */
#include "model/tarvikelements.h"

TTarvikKey* TTarvikKeyList::FindByLevel(int level, int index, bool create) {
  for (auto& key : Elements)
    if (key->Level == level && key->Index == index) return key.get();
  if (!create) return nullptr;
  TTarvikKey* key = Append(index);
  key->Level = uint8_t(level);
  if (level == 0) key->AliceCards = "00000000";
  return key;
}
