/*
 * Picks the loader or saver for a configuration from the file's extension and turns the outcome
 * into an exit code with one message. Loading maps the extension to a file kind and hands the
 * panel object back through the caller's pointer. For saving, CheckSaveTarget tests the name and
 * the target without needing a panel object, and SaveByExtension repeats the extension tests
 * before it writes. An unknown extension gives ecUsage, a file that cannot be read or written
 * gives ecInput.
 */
#include "cli/configio.h"

#include "files/configload.h"
#include "model/tarvikpanels.h"
#include "support/filesys.h"

namespace {

TCliResult Fail(TExitCode code, const std::string& message) { return {code, message}; }

// A failure without its own text gets one from the path and the action, as in "site.cfg: cannot
// read".
TCliResult FromFileResult(const TFileResult& result, const std::string& path, const char* action) {
  if (result.Ok()) return {};
  const std::string message = result.Message.empty() ? path + ": cannot " + action : result.Message;
  return Fail(ecInput, message);
}

TCliResult SaveWrittenImage(TTarvik& panel, const std::string& path) {
  // Encoding has to come first, because the bytes saved are those of Image.
  panel.EncodeForWrite();
  const std::string bytes(panel.Image.begin(), panel.Image.end());
  std::string error;
  if (!SaveFileAtomically(path, bytes, error)) return Fail(ecInput, error);
  return {};
}

bool IsGuard(const TTarvik& panel) { return panel.Variant == TPanelVariant::Guard; }

}  // namespace

std::unique_ptr<TTarvik> NewPanel(TPanelVariant variant) {
  std::unique_ptr<TTarvik> panel = MakePanel(variant);
  if (panel) panel->NewConfiguration();
  return panel;
}

TCliResult LoadConfigurationArgument(const std::string& path, TPanelVariant variant,
                                     std::unique_ptr<TTarvik>& panel) {
  const std::string ext = FileExtension(path);
  const TConfigFileKind kind = ext == ".bin"    ? TConfigFileKind::Dump
                               : ext == ".keys" ? TConfigFileKind::Keys
                                                : TConfigFileKind::Archive;
  // Archive is also where an unknown extension lands, so ".cfg" is tested here: "site.txt" stops
  // before a load is tried.
  if (kind == TConfigFileKind::Archive && ext != ".cfg")
    return Fail(ecUsage, path + ": unknown file kind (expected .cfg, .keys or .bin)");
  TLoadedConfiguration loaded = LoadConfigurationFile(path, variant, kind);
  // The caller's pointer is replaced before the result is looked at, so a failed load does not
  // leave the previous panel in place.
  panel = std::move(loaded.Panel);
  return FromFileResult(loaded.Result, path, "read");
}

TCliResult CheckSaveTarget(TPanelVariant variant, const std::string& path) {
  const std::string ext = FileExtension(path);
  if (ext != ".cfg" && ext != ".keys" && ext != ".bin")
    return Fail(ecUsage, path + ": unknown file kind (expected .cfg, .keys or .bin)");
  if (ext == ".keys" && variant != TPanelVariant::Guard) return Fail(
ecInput, path + ": key files hold guard panel keys only");
  std::string error;
  if (!CheckWritableTarget(path, error)) return Fail(ecInput, error);
  return {};
}

TCliResult SaveByExtension(TTarvik& panel, const std::string& path) {
  const std::string ext = FileExtension(path);
  if (ext == ".cfg") {
    const TFileResult result = IsGuard(panel) ? SaveGuardConfig(&panel, path) : SaveFireConfig(&panel, path);
    return FromFileResult(result, path, "write");
  }
  if (ext == ".keys") {
    if (!IsGuard(panel)) return Fail(ecInput, path + ": key files hold guard panel keys only");
    return FromFileResult(SaveKeys(&panel, path), path, "write");
  }
  if (ext == ".bin") return SaveWrittenImage(panel, path);
  return Fail(ecUsage, path + ": unknown file kind (expected .cfg, .keys or .bin)");
}
