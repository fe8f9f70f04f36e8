#include "model/tarvikelements.h"

TTarvikKey* TTarvikKeyList::FindByLevel(int level, int index, bool create) {
  const auto matches = [&](const TTarvikKey& key) { return key.Level == level && key.Index == index; };
  // The loops over every key ask in list order: the key after the last one found is
  // tried first. Creating through here never makes a second key of a level and index,
  // so the key found there is the only match (only fire keys change their level, and
  // those are looked up by index).
  if (NextGuess < Elements.size() && matches(*Elements[NextGuess])) return Elements[NextGuess++].get();
  for (size_t position = 0; position < Elements.size(); ++position)
    if (matches(*Elements[position])) {
      NextGuess = position + 1;
      return Elements[position].get();
    }
  if (!create) return nullptr;
  NextGuess = Elements.size() + 1;
  TTarvikKey* key = Append(index);
  key->Level = uint8_t(level);
  if (level == 0) key->AliceCards = "00000000";
  return key;
}
