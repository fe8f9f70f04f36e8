#include "ui/main/recentfiles.h"

#include <QFileInfo>
#include <QStringList>

#include "ui/services/settings.h"

namespace {

// One line a file: the variant digit, a space and the path.
constexpr const char* SettingRecentFiles = "RecentFiles";

void Store(const std::vector<TRecentFile>& files) {
  QStringList lines;
  for (const TRecentFile& file : files) lines << QString::number(VariantNumber(file.Variant)) + ' ' + file.Path;
  WriteSetting(SettingRecentFiles, lines.join('\n'));
}

// Paths are stored and compared in this form, so a relative and an absolute spelling of one file
// match. The file need not exist.
QString Absolute(const QString& path) { return QFileInfo(path).absoluteFilePath(); }

}  // namespace

std::vector<TRecentFile> RecentFiles() {
  std::vector<TRecentFile> files;
  for (const QString& line : ReadSetting(SettingRecentFiles).split('\n', Qt::SkipEmptyParts)) {
    const TPanelVariant variant = VariantOfNumber(line.left(1).toInt());
    const QString path = line.mid(2);
    // A line that the program did not write is skipped rather than offered.
    if (variant != TPanelVariant::None && line.size() > 2 && line.at(1) == ' ') files.push_back({path, variant});
    if (int(files.size()) == RecentFilesCapacity) break;
  }
  return files;
}

void AddRecentFile(const QString& path, TPanelVariant variant) {
  const QString absolute = Absolute(path);
  std::vector<TRecentFile> files{{absolute, variant}};
  for (const TRecentFile& file : RecentFiles())
    if (file.Path != absolute && int(files.size()) < RecentFilesCapacity) files.push_back(file);
  Store(files);
}

void RemoveRecentFile(const QString& path) {
  std::vector<TRecentFile> files = RecentFiles();
  std::erase_if(files, [&](const TRecentFile& file) { return file.Path == Absolute(path); });
  Store(files);
}
