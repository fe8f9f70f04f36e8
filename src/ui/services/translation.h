#pragma once
// Qt's own texts in Russian: the standard buttons and the file dialogs, from the
// translations installed with Qt (Debian's qt6-translations-l10n); and the locale of
// every date and month name the program shows.
#include <QLocale>

class QCoreApplication;
class QDateTimeEdit;
class QTranslator;

// Russian, whatever the user's locale: the program speaks one language.
QLocale ProgramLocale();

// Gives a date field and its calendar popup the program's locale and the short date
// "dd.MM.yyyy". The popup is a window of its own, which does not take its field's locale.
void UseProgramDates(QDateTimeEdit& edit);

// Installs the translation into the application; nullptr when it is not installed.
// The translator belongs to the application.
QTranslator* LoadQtTranslation(QCoreApplication& application);
