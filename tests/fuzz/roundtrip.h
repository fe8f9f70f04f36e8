#pragma once
// What both round-trip targets share: a fresh panel object of a variant, and its
// configuration saved to a .cfg archive and loaded into another one.
#include <cstdlib>
#include <memory>

#include "files/configfile.h"
#include "model/tarvikfire.h"
#include "model/tarvikguard.h"

inline std::unique_ptr<TTarvik> FreshPanel(bool guard) {
  std::unique_ptr<TTarvik> panel;
  if (guard) panel = std::make_unique<TTarvikGuard>();
  else panel = std::make_unique<TTarvikFire>();
  panel->NewConfiguration();
  return panel;
}

inline std::string ConfigText(TTarvik& panel) {
  return panel.Variant == TPanelVariant::Guard ? GuardConfigText(panel) : FireConfigText(panel);
}

// Saves the panel's configuration at path and loads it into a new panel object;
// a failing save or load is a fault of the writer or of the loader.
inline std::unique_ptr<TTarvik> SavedAndLoaded(TTarvik& panel, const std::string& path) {
  const bool guard = panel.ConfigVariant() == TPanelVariant::Guard;
  if (!(guard ? SaveGuardConfig(&panel, path) : SaveFireConfig(&panel, path)).Ok()) std::abort();
  auto loaded = FreshPanel(guard);
  if (!(guard ? LoadGuardConfig(loaded.get(), path) : LoadFireConfig(loaded.get(), path)).Ok()) std::abort();
  return loaded;
}
