#pragma once
// What the element views of the editor show for a kind of element: how many cells the
// kind has, the short state label of each cell and its colour, the multi-line
// description of an element, and the number shown beside the kind.
#include <cstdint>
#include <string>
#include <vector>

#include "model/tarvik.h"
#include "model/tarvikutils.h"

// The kind of elements a configuration tree node stands for; also the node's icon.
// Code 8 is not used.
enum TElementKind {
  ekObject = 0,
  ekWires = 1,
  ekZones = 2,
  ekIntSirens = 3,
  ekRelays = 4,
  ekKeys = 5,
  ekExtSirens = 6,
  ekQdRelays = 7,
  ekHozKeys = 9,
  ekGzKeys = 10,
  ekMonterKeys = 11,
  ekMasterKeys = 12,
};

// Cells shown for a kind in a variant; 0 for kinds without cells.
int ElementCount(TPanelVariant variant, int code);
// The element index after which the grid's row numbers start again from 0 (the fire
// QD relays restart at 64, where the third relays of the modules begin); -1 for none.
int RowRestart(TPanelVariant variant, int code);

// The label of element index of a kind; empty when the panel object holds no such
// element, and for a panel object of neither variant.
std::string CellLabel(const TTarvik& panel, int code, int index);
// The labels of every element index of a kind, ElementCount of them.
std::vector<std::string> CellLabels(const TTarvik& panel, int code);
// Lines joined by a single CR, the first a title followed by two CRs; empty when the
// panel object holds no such element.
std::string ItemDescription(const TTarvik& panel, int code, int index);

struct TCellColour {
  uint8_t Red = 0, Green = 0, Blue = 0;
  bool SystemWindow = true;  // no colour of its own: drawn in the system window colour
  bool operator==(const TCellColour&) const = default;
};
TCellColour CellColour(const std::string& label);

// Recounts every guard zone's WireCount: the wires of a type other than 0 that name
// the zone. Does nothing for a panel object without guard zones.
void CountZoneWires(TTarvik& panel);
// The number shown beside a kind: for the guard key kinds the free places (labels
// "-"), for every other kind the elements in use (labels other than "-").
int UsedCount(TPanelVariant variant, int code, const std::vector<std::string>& labels);
// Bit Index set for every wire of a type other than 0 whose ZoneIndex is zone.
TWireSet ZoneWiresMask(const TTarvik& panel, int zone);
