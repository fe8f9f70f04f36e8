// The File menu's recent files: every configuration opened or saved goes first in the
// list; choosing one opens it again, and one that is gone is dropped with a message.
#include <QFileInfo>
#include <QMenu>

#include "ui/main/apptitle.h"
#include "ui/main/main.h"
#include "ui/main/recentfiles.h"
#include "ui/services/dialogservice.h"

void TMainForm::CreateRecentMenu(QMenu* file) {
  mnRecent = file->addMenu("Последние файлы");
  mnRecent->setObjectName("mnRecent");
  RefreshRecentMenu();
}

void TMainForm::RefreshRecentMenu() {
  mnRecent->clear();
  const std::vector<TRecentFile> files = RecentFiles();
  for (size_t i = 0; i < files.size(); ++i) {
    const TRecentFile file = files[i];
    QAction* action = mnRecent->addAction(QString("&%1 %2").arg(i + 1).arg(QFileInfo(file.Path).fileName()));
    action->setStatusTip(file.Path);
    action->setToolTip(file.Path);
    connect(action, &QAction::triggered, this, [this, file] { OpenRecentFile(file); });
  }
  mnRecent->setEnabled(!files.empty());
}

void TMainForm::RememberRecentFile(const QString& path) {
  if (!Panel) return;
  AddRecentFile(path, Panel->Variant);
  RefreshRecentMenu();
}

void TMainForm::OpenRecentFile(const TRecentFile& file) {
  if (QFileInfo(file.Path).isFile()) {
    OpenConfiguration(file.Path, file.Variant);
    return;
  }
  RemoveRecentFile(file.Path);
  RefreshRecentMenu();
  Dialogs().Message(this, TMessageKind::Warning, ApplicationTitle,
                    "Файл " + file.Path + " не найден.\nОн удален из списка последних файлов.");
}
