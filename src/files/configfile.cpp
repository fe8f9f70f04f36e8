// Saving and loading the ".cfg" archive of either panel variant.
#include "files/configfile.h"

#include "files/configarchive.h"
#include "files/configini.h"
#include "model/tarvikfire.h"
#include "model/tarvikguard.h"
#include "support/cp1251.h"

namespace {

// The entry name also tells the variants apart: each loader asks for its own name, so an archive
// of the other variant ends as WrongEntry before any value is read.
constexpr const char* GuardEntryName = "tarvik.ini";
constexpr const char* FireEntryName = "tarvikf.ini";

// Also the answer for a null panel, since dynamic_cast of a null pointer gives null and the
// callers test only the cast.
TFileResult WrongPanel(const std::string& path, const char* variant) {
  return {TFileStatus::WrongPanel, path + ": the configuration is not that of a " + variant + " panel"};
}

TFileResult SaveIni(const TIniFile& ini, const std::string& path, const char* entryName) {
  // The INI text is UTF-8 in memory but Windows-1251 in the archive; SetIniBytes expects that
  // encoding when loading.
  return WriteSingleEntryArchive(path, entryName, Utf8ToCp1251(ini.GetText()));
}

// Reads the archive's entry into an INI object; a failure leaves the panel untouched.
TFileResult LoadIni(const std::string& path, const char* entryName, TIniFile& ini) {
  std::string bytes;
  TFileResult result = ReadSingleEntryArchive(path, entryName, bytes);
  if (result.Ok()) SetIniBytes(ini, bytes);
  return result;
}

}  // namespace

TFileResult SaveGuardConfig(TTarvik* panel, const std::string& path) {
  TTarvikGuard* guard = dynamic_cast<TTarvikGuard*>(panel);
  if (!guard) return WrongPanel(path, "guard");
  return SaveIni(GuardConfigIni(*guard), path, GuardEntryName);
}

TFileResult SaveFireConfig(TTarvik* panel, const std::string& path) {
  TTarvikFire* fire = dynamic_cast<TTarvikFire*>(panel);
  if (!fire) return WrongPanel(path, "fire");
  return SaveIni(FireConfigIni(*fire), path, FireEntryName);
}

TFileResult LoadGuardConfig(TTarvik* panel, const std::string& path) {
  TTarvikGuard* guard = dynamic_cast<TTarvikGuard*>(panel);
  if (!guard) return WrongPanel(path, "guard");
  TIniFile ini;
  TFileResult result = LoadIni(path, GuardEntryName, ini);
  if (!result.Ok()) return result;
  TIniReader reader(ini, path);
  // The returned flag is not needed, because the reader gathers the outcome and Result passes it
  // on. From this call on the panel is being changed; the earlier returns leave it untouched.
  ReadGuardConfig(reader, *guard);
  return reader.Result();
}

TFileResult LoadFireConfig(TTarvik* panel, const std::string& path) {
  TTarvikFire* fire = dynamic_cast<TTarvikFire*>(panel);
  if (!fire) return WrongPanel(path, "fire");
  TIniFile ini;
  TFileResult result = LoadIni(path, FireEntryName, ini);
  if (!result.Ok()) return result;
  TIniReader reader(ini, path);
  ReadFireConfig(reader, *fire);
  return reader.Result();
}

TPanelVariant ConfigFileVariant(const std::string& path) {
  const auto dot = path.find_last_of("./");
  const std::string extension = dot == std::string::npos || path[dot] == '/' ? "" : path.substr(dot);
  if (extension == ".keys") return TPanelVariant::Guard;
  if (extension == ".bin") return TPanelVariant::None;
  std::string content;
  if (ReadSingleEntryArchive(path, GuardEntryName, content).Ok()) return TPanelVariant::Guard;
  if (ReadSingleEntryArchive(path, FireEntryName, content).Ok()) return TPanelVariant::Fire;
  return TPanelVariant::None;
}
