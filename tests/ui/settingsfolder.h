#pragma once
// Settings of one window test only: a fresh, empty per-user store in a temporary folder.
#include <QSettings>
#include <QTemporaryDir>

struct TSettingsFolder {
  TSettingsFolder() { QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, Dir.path()); }
  QTemporaryDir Dir;
};
