#include "model/tarvikelements.h"

#include <algorithm>

void TTarvikKeyList::IndexNewKeys() {
  if (IndexedGeneration != Generation || ChainNext.size() > Elements.size()) {
    ChainHead.clear();
    ChainTail.clear();
    ChainNext.clear();
    IndexedGeneration = Generation;
  }
  while (ChainNext.size() < Elements.size()) {
    const int position = int(ChainNext.size());
    const int index = Elements[size_t(position)]->Index;
    ChainNext.push_back(-1);
    if (index < 0 || index >= ChainedIndexes) continue;
    if (size_t(index) >= ChainHead.size()) {
      const size_t size = std::max(size_t(index) + 1, 2 * ChainHead.size());
      ChainHead.resize(size, -1);
      ChainTail.resize(size, -1);
    }
    int& tail = ChainTail[size_t(index)];
    (tail < 0 ? ChainHead[size_t(index)] : ChainNext[size_t(tail)]) = position;
    tail = position;
  }
}

TTarvikKey* TTarvikKeyList::FindByLevel(int level, int index, bool create) {
  const auto matches = [&](const TTarvikKey& key) { return key.Level == level && key.Index == index; };
  // The loops over every key ask in list order: the key after the last one found is
  // tried first. Creating through here never makes a second key of a level and index,
  // so the key found there is the only match (only fire keys change their level, and
  // those are looked up by index).
  if (NextGuess < Elements.size() && matches(*Elements[NextGuess])) return Elements[NextGuess++].get();
  IndexNewKeys();
  const auto found = [&](size_t position) {
    NextGuess = position + 1;
    return Elements[position].get();
  };
  if (index >= 0 && index < ChainedIndexes) {
    const int head = size_t(index) < ChainHead.size() ? ChainHead[size_t(index)] : -1;
    for (int position = head; position >= 0; position = ChainNext[size_t(position)])
      if (Elements[size_t(position)]->Level == level) return found(size_t(position));
  } else {
    for (size_t position = 0; position < Elements.size(); ++position)
      if (matches(*Elements[position])) return found(position);
  }
  if (!create) return nullptr;
  NextGuess = Elements.size() + 1;
  TTarvikKey* key = Append(index);
  key->Level = uint8_t(level);
  if (level == 0) key->AliceCards = "00000000";
  return key;
}
