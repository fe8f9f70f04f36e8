// Loading a configuration file of any kind into a panel object.
#include "files/configload.h"

#include <sys/stat.h>

#include "model/tarvikpanels.h"

namespace {

TFileResult Refused(TFileStatus status, const std::string& path, const std::string& reason) {
  return {status, path + ": " + reason};
}

// The size test comes first because the unsigned subtraction would wrap round for a text shorter
// than the ending.
bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Only a regular file is read as a dump: a folder or a pipe of that name is refused
// before anything is opened.
TFileResult LoadDumpFile(TTarvik& panel, const std::string& path) {
  struct stat info {};
  // stat follows symbolic links, so a link is judged by the file it points to and a link to a
  // regular file passes the next check.
  if (stat(path.c_str(), &info) != 0) return Refused(TFileStatus::Missing, path, "no such file");
  if (!S_ISREG(info.st_mode)) return Refused(TFileStatus::Unreadable, path, "not a regular file");
  const bool read = panel.LoadDump(path);
  // Tested ahead of the read result, so that an oversized file is reported as TooLarge with both
  // sizes in the message, whatever LoadDump returned for it.
  if (info.st_size > ImageSize)
    return Refused(TFileStatus::TooLarge, path,
                   "too large for a memory image (" + std::to_string(info.st_size) + " bytes, at most " +
                       std::to_string(ImageSize) + ")");
  if (!read) return Refused(TFileStatus::Unreadable, path, "cannot read the memory image");
  return {};
}

}  // namespace

TConfigFileKind ConfigFileKindOf(const std::string& path) {
  if (EndsWith(path, ".bin")) return TConfigFileKind::Dump;
  if (EndsWith(path, ".keys")) return TConfigFileKind::Keys;
  return TConfigFileKind::Archive;
}

TFileResult LoadConfigurationInto(TTarvik& panel, TPanelVariant variant, const std::string& path,
                                  TConfigFileKind kind) {
  // Emptying comes before the kind and the variant are looked at, so even a load refused with
  // WrongPanel leaves a new configuration behind and not the previous one.
  panel.NewConfiguration();
  switch (kind) {
    case TConfigFileKind::Dump: return LoadDumpFile(panel, path);
    case TConfigFileKind::Keys:
      if (variant != TPanelVariant::Guard)
        return Refused(TFileStatus::WrongPanel, path, "key files hold guard panel keys only");
      return LoadKeys(&panel, path);
    case TConfigFileKind::Archive: break;
  }
  // The variant passed in picks the archive reader, not the object's own, so the two have to
  // agree.
  return variant == TPanelVariant::Guard ? LoadGuardConfig(&panel, path) : LoadFireConfig(&panel, path);
}

TLoadedConfiguration LoadConfigurationFile(const std::string& path, TPanelVariant variant,
                                           TConfigFileKind kind) {
  TLoadedConfiguration loaded{MakePanel(variant), {}};
  // MakePanel gives no object for a variant without a panel; returning here keeps the dereference
  // below from reaching a null pointer.
  if (!loaded.Panel) {
    loaded.Result =
        Refused(TFileStatus::WrongPanel, path, "no panel variant " + std::to_string(VariantNumber(variant)));
    return loaded;
  }
  loaded.Result = LoadConfigurationInto(*loaded.Panel, variant, path, kind);
  return loaded;
}
