#pragma once
// The per-variant tables that give an event code its text and its event type.
#include <string>
#include <vector>

#include "model/tarvikeventtext.h"

struct TEventDef {
  bool Listed = false;             // false: the code has no meaning of its own
  std::string Text;                // used when Names is empty; "%d" stands for Param + 1
  std::vector<std::string> Names;  // texts for Param 0, 1, ...
  std::string Fallback;            // followed by Param in hex when Param has no name
  std::vector<TEventType> Types;   // types for Param 0, 1, ...
  TEventType Type = etUnknown;     // type for every Param past Types
};

// Indexed by event code; codes past the end are unlisted.
using TEventTable = std::vector<TEventDef>;

const TEventTable& GuardEventTable();
const TEventTable& FireEventTable();
