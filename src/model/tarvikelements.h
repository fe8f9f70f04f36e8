#pragma once
// The configuration elements of both panel variants and their owning lists.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "model/tarvikutils.h"

// Index is 0-based, so wire number 1 has Index 0. A wire of WireType 0 is ignored when card
// numbers are given out.
struct TTarvikWire {
  int Index = 0;
  uint8_t WireType = 0;
  bool Verification = false;
  uint8_t ZoneIndex = 0;
  uint8_t DelayIn = 0;
  uint8_t DelayOut = 0;
  uint8_t State = 0;

  uint8_t WireReaction() const { return Reaction; }
  uint8_t WireMode() const { return Mode; }
  // Values outside 0..3 are ignored.
  void SetWireReaction(int value) { if (value >= 0 && value <= 3) Reaction = uint8_t(value); }
  void SetWireMode(int value) { if (value >= 0 && value <= 3) Mode = uint8_t(value); }

private:
  // Private together with Mode, so the setters can hold both to 0..3.
  uint8_t Reaction = 0;
  uint8_t Mode = 0;
};

struct TTarvikKey {
  int Index = 0;
  uint8_t Level = 0;
  std::string Digits;
  // Compared with the ZoneIndex of the wires to find which cards the key needs.
  int ZoneIndex = 0;
  // One hex digit per card, 0 for no number. Digit k, counted from 0, stands for wires 8k + 1 to
  // 8k + 8, so digit 2 covers wires 17 to 24.
  std::string AliceCards;
};

struct TTarvikRelay {
  int Index = 0;
  uint8_t RelayType = 0;
  uint8_t OffMode = 0;
  uint8_t DelayTime = 0;
  uint8_t WorkTime = 0;
  TWireSet WiresMask{};
  // Each bit selects the text of the same position in RelayTroubleTexts: 0x21 means items 0 and 5.
  uint8_t TroublesMask = 0;
  bool IsOn = false;
};

struct TTarvikGuardZone {
  int Index = 0;
  uint8_t AckTime = 0;
  uint8_t AckButtonIndex = 0;
  uint8_t BypassWireIndex = 0;
  uint8_t State = 0;
  int WireCount = 0;
};

struct TTarvikGuardSiren {
  int Index = 0;
  uint8_t SirenType = 0;
  uint8_t DelayTime = 0;
  uint8_t WorkTime = 0;
  TWireSet WiresMask{};
  uint8_t TroublesMask = 0;
};

struct TTarvikFireZone {
  int Index = 0;
  uint8_t ZoneType = 0;
  uint8_t OffMode = 0;
  uint8_t DelayTime = 0;
  uint8_t WorkTime = 0;
  TWireSet WiresMask{};
  uint8_t TroublesMask = 0;
};

struct TTarvikFireIntSiren {
  int Index = 0;
  uint8_t SirenType = 0;
  uint8_t OffMode = 0;
  uint8_t WorkMode = 0;
  uint8_t WorkTime = 0;
  TWireSet WiresMask{};
  uint8_t TroublesMask = 0;
};

struct TTarvikFireExtSiren {
  int Index = 0;
  uint8_t SirenType = 0;
  uint8_t DelayTime = 0;
  uint8_t ZoneIndex = 0;
};

// Owning list in creation order; lookups return the first match, so creating
// through Find never makes duplicates.
template <class T>
class TElementList {
public:
  T* Find(int index, bool create) {
    // A list made in index order from 0 holds element i at position i and no other
    // index: the loops over every element of a configuration look up and create in
    // constant time.
    if (InIndexOrder) {
      if (index >= 0 && index < Count()) return Elements[size_t(index)].get();
    } else {
      for (auto& item : Elements)
        if (item->Index == index) return item.get();
    }
    if (!create) return nullptr;
    return Append(index);
  }
  T* Items(int position) const {
    return position >= 0 && position < Count() ? Elements[size_t(position)].get() : nullptr;
  }
  int Count() const { return int(Elements.size()); }
  void Clear() {
    Elements.clear();
    InIndexOrder = true;
    ++Generation;
  }

  auto begin() const { return Elements.begin(); }
  auto end() const { return Elements.end(); }

protected:
  T* Append(int index) {
    InIndexOrder = InIndexOrder && index == Count();
    Elements.push_back(std::make_unique<T>());
    Elements.back()->Index = index;
    return Elements.back().get();
  }
  std::vector<std::unique_ptr<T>> Elements;
  // Every element's index equals its position (indexes are never changed once made).
  bool InIndexOrder = true;
  // Counts the clears, so that what is kept about the elements knows when they went.
  unsigned Generation = 0;
};

class TTarvikKeyList : public TElementList<TTarvikKey> {
public:
  // A key made here gets AliceCards "00000000" on level 0, empty otherwise.
  TTarvikKey* FindByLevel(int level, int index, bool create);

private:
  // Brings the chains up to the elements: anew after a clear, else the keys appended since.
  void IndexNewKeys();
  // The keys of each index from 0 to ChainedIndexes - 1 chained in list order: the
  // first position of an index, and for each position the next one of its index (-1
  // ends a chain). Indexes never change, levels may (from outside): a lookup reads
  // the levels of the keys of its chain from the keys themselves, so it finds what a
  // scan of the list finds. Other indexes are looked up by a scan.
  static constexpr int ChainedIndexes = 4096;
  std::vector<int> ChainHead, ChainTail, ChainNext;
  unsigned IndexedGeneration = 0;
};

using TTarvikWireList = TElementList<TTarvikWire>;
using TTarvikRelayList = TElementList<TTarvikRelay>;
using TTarvikGuardZoneList = TElementList<TTarvikGuardZone>;
using TTarvikGuardSirenList = TElementList<TTarvikGuardSiren>;
using TTarvikFireZoneList = TElementList<TTarvikFireZone>;
using TTarvikFireIntSirenList = TElementList<TTarvikFireIntSiren>;
using TTarvikFireExtSirenList = TElementList<TTarvikFireExtSiren>;
