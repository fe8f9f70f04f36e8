#pragma once
// Loading and saving a configuration by the file's extension, with the failures
// reported as exit codes and one message naming the file and the reason.
#include <memory>
#include <string>

#include "cli/cliargs.h"
#include "model/tarvik.h"

struct TCliResult {
  TExitCode Code = ecOk;
  std::string Message;
  bool Ok() const { return Code == ecOk; }
};

// A panel object of the variant holding a new configuration.
std::unique_ptr<TTarvik> NewPanel(TPanelVariant variant);

// A configuration file named on the command line, loaded into a new panel object of
// the variant: ".cfg" archive, ".keys" key file (guard), ".bin" memory dump, the
// extension in any letter case.
TCliResult LoadConfigurationArgument(const std::string& path, TPanelVariant variant,
                                     std::unique_ptr<TTarvik>& panel);
// ".cfg" archive, ".keys" key file (guard), ".bin" the memory a write leaves.
TCliResult SaveByExtension(TTarvik& panel, const std::string& path);

// Whether a configuration of the variant can be saved as path, checked before any
// work is done: the extension names a kind the variant has, and the folder can take
// the file.
TCliResult CheckSaveTarget(TPanelVariant variant, const std::string& path);
