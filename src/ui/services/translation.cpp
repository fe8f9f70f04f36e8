/*
 * Ties the lookup of Qt's own texts and the date fields to one fixed locale.
 */
#include "ui/services/translation.h"

#include <QCalendarWidget>
#include <QCoreApplication>
#include <QDateTimeEdit>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

QTranslator* LoadQtTranslation(QCoreApplication& application) {
  auto* translator = new QTranslator(&application);
  const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  if (!translator->load(ProgramLocale(), "qtbase", "_", folder) ||
      !QCoreApplication::installTranslator(translator)) {
    // Deleting it also detaches it from the application, which would otherwise keep the unused
    // object until exit.
    delete translator;
    return nullptr;
  }
  return translator;
}

QLocale ProgramLocale() { return QLocale(QLocale::Russian, QLocale::Russia); }

void UseProgramDates(QDateTimeEdit& edit) {
  edit.setLocale(ProgramLocale());
  edit.setDisplayFormat("dd.MM.yyyy");
  edit.setCalendarPopup(true);
  // Needs the popup switched on first: without it calendarWidget() returns null.
  edit.calendarWidget()->setLocale(ProgramLocale());
}
