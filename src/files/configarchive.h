#pragma once
// The configuration archive: a ZIP file holding one deflated entry.
#include <string>

#include "files/configfile.h"

// Replaces the file at path, atomically, by an archive whose only entry is named
// entryName and holds content (deflate at the highest level, the time of saving,
// the archive attribute).
TFileResult WriteSingleEntryArchive(const std::string& path, const std::string& entryName, const std::string& content);

// Reads the archive's first entry when it is named entryName and holds at most
// MaxConfigEntrySize bytes.
TFileResult ReadSingleEntryArchive(const std::string& path, const std::string& entryName, std::string& content);
