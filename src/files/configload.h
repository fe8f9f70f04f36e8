#pragma once
// Loading a configuration file by its name: the one way the window and tarvik-cli
// read a ".cfg" archive, a guard ".keys" file or a ".bin" memory dump into a panel
// object. The panel object is emptied first, as every load starts from a new
// configuration; the result tells what went wrong, with a message naming the file.
// Which results a caller reports, and how, stays the caller's choice.
#include <memory>
#include <string>

#include "files/configfile.h"

enum class TConfigFileKind { Archive, Keys, Dump };

// The kind by the extension as written: ".bin" a memory dump and ".keys" a key file,
// in exactly these letters; any other name is read as an archive.
TConfigFileKind ConfigFileKindOf(const std::string& path);

// Empties the panel object (NewConfiguration) and loads the file into it as the kind
// says: the archive of the variant (an object of the other variant
// loads nothing, WrongPanel), the key file (guard only, else WrongPanel), or the
// memory dump. A dump larger than the image is not read but still decoded, as every
// dump is, and the result is TooLarge.
TFileResult LoadConfigurationInto(TTarvik& panel, TPanelVariant variant, const std::string& path, TConfigFileKind kind);

struct TLoadedConfiguration {
  std::unique_ptr<TTarvik> Panel;  // what the load left in it, also after a failure
  TFileResult Result;
};

// The file loaded into a new panel object of the variant; for None no object and
// WrongPanel.
TLoadedConfiguration LoadConfigurationFile(const std::string& path, TPanelVariant variant, TConfigFileKind kind);
