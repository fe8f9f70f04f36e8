// The handover report and the element tables of the "Файл" menu: the report as PDF,
// offered for printing; the tables exported to a folder and imported from one, an
// import being one step on the undo stack.
#include <QAction>
#include <QFileInfo>
#include <QPrintDialog>
#include <QPrinter>

#include "files/tablefiles.h"
#include "report/reportpdf.h"
#include "ui/main/apptitle.h"
#include "ui/main/editsteps.h"
#include "ui/main/filedialogs.h"
#include "ui/main/main.h"
#include "ui/services/dialogservice.h"

namespace {

// Shared by the report, the export and the import: each of them stops with this text before
// opening a dialog when there is no panel object or its HasConfig is false.
const char* const NothingToReport = "Нет конфигурации: сначала создайте или прочитайте ее.";
// An import refused for many cells names the first of them.
constexpr int ListedCellErrors = 20;

// The heading is followed by at most ListedCellErrors lines and a count of the rest: 25 errors
// give 20 lines and "и еще 5", while exactly 20 give no closing line.
QString ImportRefusal(const std::vector<TCellError>& errors) {
  QString text = "Таблицы не импортированы:";
  for (size_t i = 0; i < errors.size() && i < size_t(ListedCellErrors); ++i)
    text += "\r" + QString::fromStdString(errors[i].Text());
  // The test must come before the subtraction: size() is unsigned, so with fewer errors than the
  // limit the difference would wrap to a huge number.
  if (errors.size() > size_t(ListedCellErrors))
    text += "\r… и еще " + QString::number(errors.size() - ListedCellErrors);
  return text;
}

}  // namespace

void TMainForm::actReportExecute() {
  if (!Panel || !Panel->HasConfig) {
    ShowBox(TMessageKind::Warning, NothingToReport);
    return;
  }
  TFileDialogRequest request;
  request.Title = "Отчет о конфигурации";
  request.Folder = StartFolder(DocumentsFolder);
  request.Filters = {"Документ PDF (*.pdf)"};
  request.DefaultSuffix = "pdf";
  const QString path = Dialogs().SaveFileName(this, request);
  // An empty path means the dialog was cancelled. Leaving here keeps the previously remembered
  // folder.
  if (path.isEmpty()) return;
  RememberFolder(path);
  std::string error;
  if (!SaveReportPdf(*Panel, path.toStdString(), error)) {
    ShowBox(TMessageKind::Error, QString::fromStdString(error));
    return;
  }
  const QString question = "Отчет сохранен в файл " + QFileInfo(path).fileName() + ". Напечатать его?";
  // The PDF is already on disk by now, so declining here or in the print dialog only skips the
  // printing.
  if (Dialogs().Ask(this, TQuestion::YesNo, ApplicationTitle, question) != TAnswer::Yes) return;
  QPrinter printer;
  QPrintDialog dialog(&printer, this);
  dialog.setObjectName("PrintDialog");
  if (Dialogs().Exec(dialog) != QDialog::Accepted) return;
  // The printout is painted anew from Panel with today's date, not taken from the saved file; the
  // callback lets PaintReport ask the printer for its next page.
  PaintReport(*Panel, ReportDateToday(), printer, [&printer] { printer.newPage(); });
}

void TMainForm::actExportTablesExecute() {
  if (!Panel || !Panel->HasConfig) {
    ShowBox(TMessageKind::Warning, NothingToReport);
    return;
  }
  TFileDialogRequest request;
  request.Title = "Экспорт таблиц";
  request.Folder = StartFolder(DocumentsFolder);
  const QString folder = Dialogs().FolderName(this, request);
  if (folder.isEmpty()) return;
  std::vector<std::string> written;
  std::string error;
  if (!ExportTables(*Panel, folder.toStdString(), written, error)) {
    ShowBox(TMessageKind::Error, QString::fromStdString(error));
    return;
  }
  SetStatusMessage("Сохранено таблиц: " + QString::number(written.size()));
}

void TMainForm::actImportTablesExecute() {
  if (!Panel || !Panel->HasConfig) {
    ShowBox(TMessageKind::Warning, NothingToReport);
    return;
  }
  TFileDialogRequest request;
  request.Title = "Импорт таблиц";
  request.Folder = StartFolder(DocumentsFolder);
  const QString folder = Dialogs().FolderName(this, request);
  if (folder.isEmpty()) return;
  // Reading and applying are separate steps. ApplyTables runs only when the whole import is Ok(),
  // so one bad cell keeps the good tables from being applied too.
  const TTableImport import = ReadTables(*Panel, folder.toStdString());
  if (!import.Ok()) {
    ShowBox(TMessageKind::Error, ImportRefusal(import.Errors));
    return;
  }
  // Run covers all tables at once, and the configuration is marked modified only when Run reports
  // a step.
  if (EditSteps->Run([&] { ApplyTables(*Panel, import); })) MarkModified();
  // The predicate accepts every pair, so no element is left out of the refresh, whichever tables
  // the folder held.
  ShowChangedElements([](int, int) { return true; });
  SetStatusMessage("Импортировано таблиц: " + QString::number(import.Tables.size()));
}
