/*
 * Loads and saves a panel configuration in the format its file extension selects, and turns each
 * failure into an exit code with a message. Archives go to the guard or fire routines by the
 * panel's variant, key files are accepted for guard panels alone, and memory images are handled
 * here. A default TCliResult means success, so the helpers return {} when nothing went wrong.
 * CheckSaveTarget can refuse a path before any work is done; SaveByExtension repeats its tests of
 * the file kind but not the one for a writable target.
 */
#include "cli/configio.h"

#include <sys/stat.h>

#include "files/configfile.h"
#include "model/tarvikpanels.h"
#include "support/filesys.h"

namespace {

TCliResult Fail(TExitCode code, const std::string& message) { return {code, message}; }

// The file layer's own message is preferred. Without one the text is built from path and action,
// as in "a.cfg: cannot read". Either way the code is ecInput.
TCliResult FromFileResult(const TFileResult& result, const std::string& path, const char* action) {
  if (result.Ok()) return {};
  const std::string message = result.Message.empty() ? path + ": cannot " + action : result.Message;
  return Fail(ecInput, message);
}

TCliResult CheckDump(const std::string& path) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) return Fail(ecInput, path + ": no such file");
  if (!S_ISREG(info.st_mode)) return Fail(ecInput, path + ": not a regular file");
  // A file of exactly ImageSize bytes passes, and so does a shorter one; this test sets an upper
  // bound only.
  if (info.st_size > ImageSize)
    return Fail(ecInput, path + ": too large for a memory image (" + std::to_string(info.st_size) + " bytes, at most " +
                             std::to_string(ImageSize) + ")");
  return {};
}

TCliResult LoadDumpFile(TTarvik& panel, const std::string& path) {
  // Checking first gives the precise reason, such as a directory or an oversized file; a failure
  // in LoadDump itself has just the general message.
  TCliResult checked = CheckDump(path);
  if (!checked.Ok()) return checked;
  if (!panel.LoadDump(path)) return Fail(ecInput, path + ": cannot read the memory image");
  return {};
}

TCliResult SaveWrittenImage(TTarvik& panel, const std::string& path) {
  // The image has to be encoded before it is copied, or the file would hold the bytes from before
  // the latest edits. Saving a .bin therefore also changes panel.Image.
  panel.EncodeForWrite();
  const std::string bytes(panel.Image.begin(), panel.Image.end());
  std::string error;
  if (!SaveFileAtomically(path, bytes, error)) return Fail(ecInput, error);
  return {};
}

// Any variant other than 1 is handled as a fire panel.
bool IsGuard(const TTarvik& panel) { return panel.Variant == 1; }

}  // namespace

// A null pointer from MakePanel is passed on, so a caller with an unchecked variant has to test
// the result.
std::unique_ptr<TTarvik> NewPanel(int variant) {
  std::unique_ptr<TTarvik> panel = MakePanel(variant);
  if (panel) panel->NewConfiguration();
  return panel;
}

TCliResult LoadByExtension(TTarvik& panel, const std::string& path) {
  const std::string ext = FileExtension(path);
  if (ext == ".cfg") {
    const TFileResult result = IsGuard(panel) ? LoadGuardConfig(&panel, path) : LoadFireConfig(&panel, path);
    return FromFileResult(result, path, "read");
  }
  if (ext == ".keys") {
    if (!IsGuard(panel)) return Fail(ecInput, path + ": key files hold guard panel keys only");
    return FromFileResult(LoadKeys(&panel, path), path, "read");
  }
  if (ext == ".bin") return LoadDumpFile(panel, path);
  // An unknown extension is a usage error, while a key file for a fire panel counts as an input
  // error, since that kind exists but does not fit the panel.
  return Fail(ecUsage, path + ": unknown file kind (expected .cfg, .keys or .bin)");
}

// Tests run from the extension to the variant to the target, so the first reason found is the one
// reported. The list of kinds must stay in step with SaveByExtension.
TCliResult CheckSaveTarget(int variant, const std::string& path) {
  const std::string ext = FileExtension(path);
  if (ext != ".cfg" && ext != ".keys" && ext != ".bin")
    return Fail(ecUsage, path + ": unknown file kind (expected .cfg, .keys or .bin)");
  if (ext == ".keys" && variant != 1) return Fail(ecInput, path + ": key files hold guard panel keys only");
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
