#pragma once
// The element lists of a panel object, visited one by one.
#include "model/tarvikfire.h"
#include "model/tarvikguard.h"
#include "model/tarvikitems.h"

// Calls visit(list, code, elements) for every element list of the panel object: its
// number among the lists, the kind code it is shown under (the guard keys: ekKeys, though
// the tree shows them by level) and the list itself.
template <class F>
void ForEachElementList(TTarvik& panel, F&& visit) {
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
