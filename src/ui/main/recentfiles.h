#pragma once
// The recent files of the File menu: the last configurations opened or saved, newest
// first, each with the variant it was read as (a memory dump does not tell its own).
// They are kept in the settings, so every window and every run sees the same list.
#include <QString>
#include <vector>

#include "model/panelvariant.h"

struct TRecentFile {
  QString Path;  // absolute
  TPanelVariant Variant;
};

constexpr int RecentFilesCapacity = 8;

std::vector<TRecentFile> RecentFiles();
// Puts the file first (once), dropping the oldest beyond the capacity.
void AddRecentFile(const QString& path, TPanelVariant variant);
void RemoveRecentFile(const QString& path);
