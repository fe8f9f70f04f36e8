#pragma once
// Settings of one test only: a fresh store for every window.
#include <QSettings>
#include <QTemporaryDir>

struct TSettingsFolder {
  TSettingsFolder() { QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, Dir.path()); }
  QTemporaryDir Dir;
};
