#pragma once
// Qt's own texts in Russian: the standard buttons and the file dialogs, from the
// translations installed with Qt (Debian's qt6-translations-l10n).
class QCoreApplication;
class QTranslator;

// Installs the translation into the application; nullptr when it is not installed.
// The translator belongs to the application.
QTranslator* LoadQtTranslation(QCoreApplication& application);
