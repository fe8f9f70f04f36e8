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
  IndexNewKeys();
  if (index >= 0 && index < ChainedIndexes) {
    const int head = size_t(index) < ChainHead.size() ? ChainHead[size_t(index)] : -1;
    for (int position = head; position >= 0; position = ChainNext[size_t(position)])
      if (Elements[size_t(position)]->Level == level) return Elements[size_t(position)].get();
  } else {
    for (size_t position = 0; position < Elements.size(); ++position)
      if (matches(*Elements[position])) return Elements[position].get();
  }
  if (!create) return nullptr;
  TTarvikKey* key = Append(index);
  key->Level = uint8_t(level);
  if (level == 0) key->AliceCards = "00000000";
  return key;
}
