// The journal window's commands: loading the log from the panel, clearing it there,
// copying the rows to the clipboard and saving them as a CSV file.
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QMessageBox>
#include <QRadioButton>
#include <QStandardPaths>
#include <QVBoxLayout>

#include "files/eventcsv.h"
#include "ui/journal/journal.h"
#include "ui/journal/journalmodel.h"
#include "ui/main/apptitle.h"
#include "ui/services/dialogservice.h"
#include "ui/services/listclipboard.h"
#include "ui/services/settings.h"

namespace {

const char* const NoAdapter = "Фенра не подключен.";
const char* const ClearQuestion = "Вы действительно хотите очистить журнал событий?";
const char* const NothingToExport = "Нечего экспортировать.\rЗагрузите журнал событий и повторите процедуру экспорта.";
const char* const Exported = "Экспортировано в буфер обмена.";
const QString CsvFilter = "Таблица CSV (*.csv)";

// Asks whether the rows shown or all rows of the store are saved; false when cancelled.
bool ChooseRows(QWidget* parent, int shown, int all, bool& allRows) {
  QDialog dialog(parent);
  dialog.setObjectName("JournalSaveChoice");
  dialog.setWindowTitle("Сохранить в файл");
  auto* layout = new QVBoxLayout(&dialog);
  // The preselected choice follows the shown count: with 20 rows shown out of 500 the first button
  // starts checked, with 0 out of 500 the second, since the shown rows would then give an empty
  // table.
  auto* shownRows = new QRadioButton(QString("Показанные события (%1)").arg(shown), &dialog);
  shownRows->setObjectName("rbShownRows");
  auto* storeRows = new QRadioButton(QString("Все события журнала (%1)").arg(all), &dialog);
  storeRows->setObjectName("rbAllRows");
  (shown > 0 ? shownRows : storeRows)->setChecked(true);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  layout->addWidget(shownRows);
  layout->addWidget(storeRows);
  layout->addWidget(buttons);
  if (Dialogs().Exec(dialog) != QDialog::Accepted) return false;
  // allRows is written only after OK, so on a cancelled dialog the caller's value stays as it was.
  allRows = storeRows->isChecked();
  return true;
}

}  // namespace

// Gate for the commands that talk to the panel, loading and clearing. An unset AdapterConnected
// counts as connected and an unset DeviceBusy as idle; a non-empty busy text is itself the warning
// shown. The user has already been told the reason when this returns false, so the callers just
// return.
bool TLogForm::DeviceReady() {
  if (AdapterConnected && !AdapterConnected()) {
    Dialogs().Message(this, TMessageKind::Warning, ApplicationTitle, NoAdapter);
    return false;
  }
  const QString busy = DeviceBusy ? DeviceBusy() : QString();
  if (!busy.isEmpty()) {
    Dialogs().Message(this, TMessageKind::Warning, ApplicationTitle, busy);
    return false;
  }
  return true;
}

void TLogForm::btnLoadLogClick() {
  if (!EventsLog || !DeviceReady()) return;
  if (OnExchangeStarting) OnExchangeStarting();
  // The old rows go before the read starts, so the list doesn't offer them while LoadFromPanel
  // fills the store anew.
  Rows.clear();
  SyncRowCount();
  EventsLog->LoadFromPanel();
  // The read empties the store first; an empty log ends it without rows to show.
  SetStatus(QString("Показано событий: 0 из %1").arg(EventsLog->Count));
}

// Empties the window's rows and the store, not the panel's own log; btnCleanLogClick sends that
// request separately. Without a store the status line reports 0.
void TLogForm::ClearJournal() {
  Rows.clear();
  if (EventsLog) EventsLog->Clear();
  SetStatus(QString("Показано событий: 0 из %1").arg(EventsLog ? EventsLog->Count : 0));
  SyncRowCount();
}

void TLogForm::btnCleanLogClick() {
  if (!EventsLog || !DeviceReady()) return;
  QMessageBox question(QMessageBox::Question, ApplicationTitle, ClearQuestion, QMessageBox::Yes | QMessageBox::No,
                       this);
  question.setDefaultButton(QMessageBox::No);
  // Any answer but Yes, the default No included, leaves both the local journal and the panel's log
  // as they are.
  if (Dialogs().Exec(question) != QMessageBox::Yes) return;
  ClearJournal();
  if (OnExchangeStarting) OnExchangeStarting();
  if (OnClearPanelLog) OnClearPanelLog();
}

void TLogForm::btnExportClick() {
  // The copy takes what the model lists, while btnSaveLogClick tests the store: with no rows shown
  // but events stored, this refuses and saving still works.
  if (Model->rowCount() == 0) {
    Dialogs().Message(this, TMessageKind::Warning, ApplicationTitle, NothingToExport);
    return;
  }
  CopyListViewToClipboard(*Model);
  Dialogs().Message(this, TMessageKind::Information, ApplicationTitle, Exported);
}

void TLogForm::btnSaveLogClick() {
  if (!EventsLog || EventsLog->Count == 0) {
    Dialogs().Message(this, TMessageKind::Warning, ApplicationTitle, NothingToExport);
    return;
  }
  bool allRows = false;
  const int shown = int(Rows.size());
  // Equal counts mean the shown rows stand for the whole store, so nothing is asked and allRows
  // stays false; 20 shown of 500 opens the choice.
  if (shown != EventsLog->Count && !ChooseRows(this, shown, EventsLog->Count, allRows)) return;
  TFileDialogRequest request;
  request.Folder =
      ReadSetting(SettingCurrentFolder, QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
  request.Filters = {CsvFilter};
  request.DefaultSuffix = "csv";
  const QString path = Dialogs().SaveFileName(this, request);
  if (path.isEmpty()) return;
  std::string error;
  // For all rows the items are built afresh from the store here; the other choice writes Rows as
  // the window holds them. error carries the reason of a failed save into the message below.
  if (!SaveEventCsv(path.toStdString(), allRows ? BuildEventItems(*EventsLog, {}) : Rows, error)) {
    Dialogs().Message(this, TMessageKind::Error, ApplicationTitle,
                      "Журнал событий не сохранен.\r" + QString::fromStdString(error));
    return;
  }
  Dialogs().Message(this, TMessageKind::Information, ApplicationTitle, "Журнал событий сохранен в файл\r" + path);
}
