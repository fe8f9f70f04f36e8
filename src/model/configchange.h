#pragma once
// What one edit changed in a configuration, element by element and field by field, so
// that the edit can be undone and redone.
//
// Only the settings the user edits are taken: the elements' own settings, as
// model/elementsettings.h lists them, and those of the object (name, address, date,
// module addresses, clock correction ...). An element's number and what the panel
// reports of it (the state of a wire or zone, a relay being on, the wires counted into
// a zone) are neither taken nor written back, and nothing else the panel object holds
// (its image, the modules and troubles heard on the bus, the clock, the key last
// reported) is ever looked at.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "model/tarvikelements.h"
#include "support/datetime.h"

class TTarvik;

// The settings of the object itself; the guard and fire ones stay at their defaults in
// a configuration of the other variant.
struct TObjectSettings {
  std::string ObjectName;
  std::string ObjectAddress;
  TDateTime CreationDate = 0;
  std::array<uint32_t, 16> ModuleMasks{};
  uint8_t TypePCN = 0;
  uint8_t TimeCorrection = 0;
  uint8_t AliceLine = 0;
  uint8_t AliceCard = 0;
  uint8_t VerificationTime = 0;
  bool BpsLinkCheck = false;
  uint32_t BpsSerial = 0;

  bool operator==(const TObjectSettings&) const = default;
};

// The element numbers (Index) of one kind that an edit changed.
struct TChangedKind {
  int Code;  // ekObject for the object's settings, else the tree node's kind code
  std::vector<int> Indices;
};

class TConfigChange {
public:
  // Takes the settings of panel's configuration as they are before the edit.
  explicit TConfigChange(TTarvik& panel);
  // Compares them with the configuration after the edit and keeps only what differs.
  void Finish(TTarvik& panel);
  bool Empty() const;
  // Writes back, field by field, only the fields the edit changed: as they were before
  // it (undo) or after it (redo).
  void Restore(TTarvik& panel, bool before) const;
  // The kinds and elements the edit changed, by kind code.
  std::vector<TChangedKind> Changed() const;
  // Whether the edit changed element index of kind code (ekObject: the object).
  bool Touches(int code, int index) const;

  template <class T>
  struct TElementChange {
    int List;      // which of the panel object's lists
    int Position;  // the element's place in it
    int Code;      // the kind code it is shown under
    T Before, After;
  };
  template <class... T>
  using TChangesOf = std::tuple<std::vector<TElementChange<T>>...>;
  using TElementChanges = TChangesOf<TTarvikWire, TTarvikKey, TTarvikRelay, TTarvikGuardZone, TTarvikGuardSiren,
                                     TTarvikFireZone, TTarvikFireIntSiren, TTarvikFireExtSiren>;

private:
  TElementChanges Elements;
  TObjectSettings ObjectBefore, ObjectAfter;
  bool ObjectChanged = false;
};
