/*
 * Loads Qt's own Russian texts and installs them into the running application.
 */
#include "ui/services/translation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

QTranslator* LoadQtTranslation(QCoreApplication& application) {
  auto* translator = new QTranslator(&application);
  const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  if (!translator->load(QLocale(QLocale::Russian, QLocale::Russia), "qtbase", "_", folder) ||
      !QCoreApplication::installTranslator(translator)) {
    // Its parent would otherwise keep the unused translator until the application ends.
    delete translator;
    return nullptr;
  }
  return translator;
}
