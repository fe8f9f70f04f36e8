#pragma once
// Configuration files: the ".cfg" archive (one INI entry), the guard ".keys" file.
// Loads follow the file formats' rules: a missing file, a file that is not an
// archive and an entry of the other variant load nothing; the result tells the
// caller which of these happened so that it can report it when it needs to.
#include <string>

#include "model/panelvariant.h"

class TTarvik;

enum class TFileStatus {
  Ok,
  WrongPanel,   // no panel object, or one of the other variant
  Missing,      // the file does not exist (nothing loaded)
  NotArchive,   // not a ZIP archive (nothing loaded)
  WrongEntry,   // no entry, or the entry of the other variant (nothing loaded)
  Unreadable,   // cannot be opened or read, or a damaged archive
  TooLarge,     // an entry above the size bound
  BadValue,     // a value out of range; elements read before it keep their values
  WriteFailed,  // the target could not be written; the old file is intact
};

struct TFileResult {
  TFileStatus Status = TFileStatus::Ok;
  std::string Message;  // what went wrong, with the file and, for values, section and key
  bool Ok() const { return Status == TFileStatus::Ok; }
  // The load errors that the user is told of with the "could not read" message box;
  // the others leave the configuration at its defaults without a word.
  bool ShownAsLoadError() const {
    return Status == TFileStatus::Unreadable || Status == TFileStatus::TooLarge || Status == TFileStatus::BadValue;
  }
};

// The bound on an archive entry; configuration texts stay far below it.
constexpr size_t MaxConfigEntrySize = 16u << 20;

TFileResult SaveGuardConfig(TTarvik* panel, const std::string& path);
TFileResult SaveFireConfig(TTarvik* panel, const std::string& path);
TFileResult LoadGuardConfig(TTarvik* panel, const std::string& path);
TFileResult LoadFireConfig(TTarvik* panel, const std::string& path);
TFileResult SaveKeys(TTarvik* panel, const std::string& path);
TFileResult LoadKeys(TTarvik* panel, const std::string& path);

// The variant of a configuration file by its kind: Guard for a ".cfg" archive with
// the guard entry and for a ".keys" file, Fire for an archive with the fire entry,
// else None (also for a ".bin" dump, which does not tell).
TPanelVariant ConfigFileVariant(const std::string& path);

// The INI text of a configuration, as the archive entry holds it (UTF-8 here).
std::string GuardConfigText(TTarvik& panel);
std::string FireConfigText(TTarvik& panel);

// The message the program shows when a configuration file could not be read.
constexpr const char* LoadErrorMessage =
    "Не удалось прочитать конфигурацию из файла.\r\nВероятно, не совпадает версия или тип прибора.";
