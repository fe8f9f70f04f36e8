#include "ui/services/dialogservice.h"

#include <QDialog>
#include <QFileDialog>
#include <QMessageBox>

namespace {

// Qt's own file dialogs, not the desktop's, so that they behave the same everywhere.
QString RunFileDialog(QWidget* parent, const TFileDialogRequest& request, QFileDialog::AcceptMode mode) {
  QFileDialog dialog(parent, request.Title, request.Folder);
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(mode);
  dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
  dialog.setOption(QFileDialog::ReadOnly, false);
  dialog.setNameFilters(request.Filters);
  if (request.FilterIndex >= 1 && request.FilterIndex <= request.Filters.size())
    dialog.selectNameFilter(request.Filters[request.FilterIndex - 1]);
  dialog.setDefaultSuffix(request.DefaultSuffix);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().first();
}

class TQtDialogs : public TDialogService {
public:
  void Message(QWidget* parent, TMessageKind kind, const QString& title, const QString& text) override {
    const QMessageBox::Icon icon = kind == TMessageKind::Information ? QMessageBox::Information
                                   : kind == TMessageKind::Warning   ? QMessageBox::Warning
                                                                     : QMessageBox::Critical;
    QMessageBox box(icon, title, MessageBoxText(text), QMessageBox::Ok, parent);
    box.exec();
  }
  QString OpenFileName(QWidget* parent, const TFileDialogRequest& request) override {
    return RunFileDialog(parent, request, QFileDialog::AcceptOpen);
  }
  QString SaveFileName(QWidget* parent, const TFileDialogRequest& request) override {
    return RunFileDialog(parent, request, QFileDialog::AcceptSave);
  }
  int Exec(QDialog& dialog) override { return dialog.exec(); }
};

TDialogService* Current = nullptr;

}  // namespace

QString MessageBoxText(const QString& text) {
  QString lines = text;
  lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  lines.replace(QChar('\r'), QChar('\n'));
  return lines;
}

TDialogService& Dialogs() {
  static TQtDialogs own;
  return Current ? *Current : own;
}

void SetDialogService(TDialogService* service) { Current = service; }
