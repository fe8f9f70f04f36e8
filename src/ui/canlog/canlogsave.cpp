// Saving the CAN traffic log as a candump log, which can-utils read back
// (canplayer, log2asc) and tarvik-cli decode names.
#include <QStandardPaths>

#include "model/canframetext.h"
#include "support/filesys.h"
#include "ui/canlog/canlogframe.h"
#include "ui/main/apptitle.h"
#include "ui/services/dialogservice.h"
#include "ui/services/settings.h"

void TFrameCANLog::actSaveExecute() {
  TFileDialogRequest request;
  request.Folder =
      ReadSetting(SettingCurrentFolder, QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
  request.Filters = {"Журнал candump (*.log)", "Все файлы (*)"};
  request.DefaultSuffix = "log";
  const QString path = Dialogs().SaveFileName(this, request);
  if (path.isEmpty()) return;
  // What arrived during a pause came after every frame shown.
  const std::string log = CandumpLog(Shown) + CandumpLog(Held);
  std::string error;
  if (!SaveFileAtomically(path.toStdString(), log, error)) {
    Dialogs().Message(this, TMessageKind::Error, ApplicationTitle,
                      "Журнал CAN не сохранен.\r" + QString::fromStdString(error));
    return;
  }
  Dialogs().Message(this, TMessageKind::Information, ApplicationTitle,
                    "Журнал CAN сохранен в файл\r" + path);
}
