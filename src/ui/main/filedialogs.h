#pragma once
// What the main window's file dialogs share: the folder they start in and the filters
// of the configuration files.
#include <QString>

inline const QString ConfigFilter = "Конфигурационный файл (*.cfg)";
inline const QString KeysFilter = "Ключи ГЗ / Монтера (*.keys)";
inline const QString DumpFilter = "Дамп памяти (*.bin)";

// The folder last used, else the documents folder; the home folder when that folder
// does not exist (the dialog would take its name for a file name).
QString StartFolder(const QString& documents);
// Remembers the folder of path as the one last used.
void RememberFolder(const QString& path);
