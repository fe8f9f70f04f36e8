// The main window's configuration files: ".cfg" archives, guard ".keys" files and
// ".bin" memory dumps, chosen with the file dialogs.
#include <QDir>
#include <QFileInfo>
#include <QTreeWidget>

#include "files/configload.h"
#include "ui/main/apptitle.h"
#include "ui/main/filedialogs.h"
#include "ui/services/dialogservice.h"
#include "ui/main/main.h"
#include "ui/services/settings.h"

QString StartFolder(const QString& documents) {
  const QString folder = ReadSetting(SettingCurrentFolder, documents);
  return QFileInfo(folder).isDir() ? folder : QDir::homePath();
}

void RememberFolder(const QString& path) { WriteSetting(SettingCurrentFolder, QFileInfo(path).absolutePath()); }

namespace {

TFileDialogRequest FileRequest(const QString& documents, bool full) {
  TFileDialogRequest request;
  request.Folder = StartFolder(documents);
  request.FilterIndex = full ? 1 : 2;
  request.DefaultSuffix = full ? "cfg" : "keys";
  return request;
}

// A dump larger than the image is not read, and that is not an error. A file that is
// not an archive at all (a dump opened under another extension) is reported like a
// damaged one, so that the user learns the file was not read.
bool IsLoadError(const TFileResult& result, TConfigFileKind kind) {
  if (kind == TConfigFileKind::Dump) return !result.Ok() && result.Status != TFileStatus::TooLarge;
  return result.ShownAsLoadError() || result.Status == TFileStatus::NotArchive;
}

}  // namespace

void TMainForm::SetFileTitle(const QString& path) {
  SetTitle(QString::fromStdString("Конфигуратор " + Panel->ModelName() + " - ") + QFileInfo(path).fileName());
}

bool TMainForm::SaveConfigurationFile(bool full) {
  if (!Panel || !Panel->HasConfig) {
    Dialogs().Message(this, TMessageKind::Warning, ApplicationTitle,
                      "Нечего сохранять: сначала создайте конфигурацию.");
    return false;
  }
  TFileDialogRequest request = FileRequest(DocumentsFolder, full);
  request.Filters = {ConfigFilter, KeysFilter};
  const QString path = Dialogs().SaveFileName(this, request);
  if (path.isEmpty()) return false;
  RememberFolder(path);
  return WriteFile(path, full);
}

bool TMainForm::SaveConfiguration() {
  if (ConfigFile.isEmpty() || !Panel || !Panel->HasConfig) return SaveConfigurationFile(true);
  return WriteFile(ConfigFile, true);
}

bool TMainForm::WriteFile(const QString& path, bool full) {
  const std::string target = path.toStdString();
  const bool guard = Panel->Variant == TPanelVariant::Guard;
  const TFileResult result = !guard ? SaveFireConfig(Panel.get(), target)
                             : full ? SaveGuardConfig(Panel.get(), target)
                                    : SaveKeys(Panel.get(), target);
  if (!result.Ok()) {
    Dialogs().Message(this, TMessageKind::Error, ApplicationTitle, QString::fromStdString(result.Message));
    return false;
  }
  SetFileTitle(path);
  RememberRecentFile(path);
  // The guard key file holds only the keys: the configuration is not saved by it.
  if (!guard || full) ConfigurationStored(path);
  return true;
}

void TMainForm::LoadConfigurationFile(bool full) {
  if (!Panel) {
    Dialogs().Message(this, TMessageKind::Warning, ApplicationTitle,
                      "Не определен тип прибора! Подключитесь к прибору или создайте новую конфигурацию.");
    return;
  }
  if (!ConfirmDiscardChanges()) return;
  TFileDialogRequest request = FileRequest(DocumentsFolder, full);
  request.Filters = {ConfigFilter, KeysFilter, DumpFilter};
  const QString path = Dialogs().OpenFileName(this, request);
  if (path.isEmpty()) return;
  RememberFolder(path);
  ForgetFrames();
  if (!LoadFile(path, full)) {
    Dialogs().Message(this, TMessageKind::Error, ApplicationTitle, LoadErrorMessage);
    return;
  }
  RememberRecentFile(path);
  ShowTree();
}

bool TMainForm::OpenConfiguration(const QString& path, TPanelVariant dumpVariant) {
  if (!ConfirmDiscardChanges()) return false;
  const std::string source = path.toStdString();
  const TConfigFileKind kind = ConfigFileKindOf(source);
  // A missing key file would load as nothing at all, which is no error for the loader.
  const TPanelVariant variant = !QFileInfo(path).isFile()       ? TPanelVariant::None
                                : kind == TConfigFileKind::Dump ? dumpVariant
                                                                : ConfigFileVariant(source);
  // The object's own variant counts too: one that has heard a panel of the other
  // variant says so in Variant, but still holds a configuration of its own kind.
  if (variant != TPanelVariant::None && (!Panel || Panel->Variant != variant || Panel->ConfigVariant() != variant))
    MakeConfiguration(variant);
  if (variant == TPanelVariant::None || !LoadFile(
path, kind != TConfigFileKind::Keys)) {
    Dialogs().Message(this, TMessageKind::Error, ApplicationTitle, LoadErrorMessage);
    return false;
  }
  RememberRecentFile(path);
  ShowTree();
  return true;
}

bool TMainForm::LoadFile(const QString& path, bool full) {
  // Only ".bin" in exactly these letters is a dump; any other name is read as the
  // variant's files, the fire variant's always as an archive.
  const std::string source = path.toStdString();
  const bool guard = Panel->Variant == TPanelVariant::Guard;
  const TConfigFileKind kind = ConfigFileKindOf(source) == TConfigFileKind::Dump ? TConfigFileKind::Dump
                               : guard && !full                                  ? TConfigFileKind::Keys
                                                                                 : TConfigFileKind::Archive;
  if (IsLoadError(LoadConfigurationInto(*Panel, Panel->Variant, source, kind), kind)) return false;
  if (kind == TConfigFileKind::Dump) {
    ConfigurationStored({});
    return true;
  }
  SetFileTitle(path);
  // A guard key file fills only the keys of an emptied configuration, which no file holds.
  if (!guard || full) {
    ConfigurationStored(path);
  } else {
    ConfigurationStored({});
    MarkModified();
  }
  return true;
}

void TMainForm::ReadKeysFile() {
  LoadConfigurationFile(false);
  if (SelectNodeContaining("Ключи ГЗ")) tvConfig->setFocus();
}
