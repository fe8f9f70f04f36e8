/*
 * Reads and writes string settings in the user's native store, opening it anew on each call so
 * that no state is kept between calls.
 */
#include "ui/services/settings.h"

#include <QSettings>

namespace {

constexpr const char* Organisation = "Vestar";
constexpr const char* Application = "Tarvik Configurator";

}  // namespace

QString ReadSetting(const QString& name, const QString& defaultValue) {
  const QSettings settings(QSettings::NativeFormat, QSettings::UserScope, Organisation, Application);
  const QVariant value = settings.value(name);
  // Only an absent value gives the default; a stored empty string is returned as it is.
  return value.isValid() ? value.toString() : defaultValue;
}

void WriteSetting(const QString& name, const QString& value) {
  QSettings settings(QSettings::NativeFormat, QSettings::UserScope, Organisation, Application);
  settings.setValue(name, value);
  settings.sync();
}
