/*
 * Shows message boxes, questions, file dialogs and modal windows with Qt's widgets, behind an
 * interface whose implementation can be swapped. Callers reach it through Dialogs(), which returns
 * the service given to SetDialogService or else a built-in one. Message and question texts pass
 * through MessageBoxText on their way to the box, and both file name methods run the same helper
 * with a different accept mode.
 */
#include "ui/services/dialogservice.h"

#include <QDialog>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <span>

namespace {

// Qt's own file dialogs, not the desktop's, so that they behave the same everywhere.
QString RunFileDialog(QWidget* parent, const TFileDialogRequest& request, QFileDialog::AcceptMode mode) {
  QFileDialog dialog(parent, request.Title, request.Folder);
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(mode);
  dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
  dialog.setOption(QFileDialog::ReadOnly, false);
  dialog.setNameFilters(request.Filters);
  // FilterIndex counts from 1, so 1 picks Filters[0]. An index of 0, one past the end or an empty
  // list fails the test, and no filter is selected here.
  if (request.FilterIndex >= 1 && request.FilterIndex <= request.Filters.size())
    dialog.selectNameFilter(request.Filters[request.FilterIndex - 1]);
  dialog.setDefaultSuffix(request.DefaultSuffix);
  // Callers recognise a cancelled dialog by the empty string.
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
  TAnswer Ask(QWidget* parent, TQuestion question, const QString& title, const QString& text) override {
    QMessageBox box(QMessageBox::Question, title, MessageBoxText(text), QMessageBox::NoButton, parent);
    // The program's own captions, whatever translation of Qt is loaded.
    const bool yesNo = question == TQuestion::YesNo;
    const std::pair<QMessageBox::StandardButton, const char*> yesNoButtons[] = {{QMessageBox::Yes, "Да"},
                                                                               {QMessageBox::No, "Нет"}};
    const std::pair<QMessageBox::StandardButton, const char*> saveButtons[] = {
        {QMessageBox::Save, "Сохранить"}, {QMessageBox::Discard, "Не сохранять"}, {QMessageBox::Cancel, "Отмена"}};
    using TButtons = std::span<const std::pair<QMessageBox::StandardButton, const char*>>;
    // The two arrays differ in length, so they are wrapped in spans to give both branches one
    // type. A span only points at its array, which outlives the loop.
    for (const auto& [button, caption] : yesNo ? TButtons(yesNoButtons) : TButtons(saveButtons))
      box.addButton(button)->setText(caption);
    box.setDefaultButton(yesNo ? QMessageBox::Yes : QMessageBox::Save);
    // Closing the box counts as pressing this button, so it must be the answer that does nothing.
    box.setEscapeButton(yesNo ? QMessageBox::No : QMessageBox::Cancel);
    switch (box.exec()) {
      case QMessageBox::Yes: return TAnswer::Yes;
      case QMessageBox::Save: return TAnswer::Save;
      case QMessageBox::Discard: return TAnswer::Discard;
      // No, Cancel and a closed box all end here; which of the two answers applies depends on the
      // buttons offered.
      default: return yesNo ? TAnswer::No : TAnswer::Cancel;
    }
  }
  QString OpenFileName(QWidget* parent, const TFileDialogRequest& request) override {
    return RunFileDialog(parent, request, QFileDialog::AcceptOpen);
  }
  QString SaveFileName(QWidget* parent, const TFileDialogRequest& request) override {
    return RunFileDialog(parent, request, QFileDialog::AcceptSave);
  }
  int Exec(QDialog& dialog) override { return dialog.exec(); }
};

// Not owned: a service set here has to stay alive until it is replaced or reset to nullptr.
TDialogService* Current = nullptr;

}  // namespace

QString MessageBoxText(const QString& text) {
  QString lines = text;
  // CR LF has to go first. With single CRs replaced first, "a\r\nb" would become "a\n\nb" and show
  // an empty line.
  lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  lines.replace(QChar('\r'), QChar('\n'));
  return lines;
}

TDialogService& Dialogs() {
  // Built on the first call. Current is tested on each call, so a replaced service takes effect at
  // once.
  static TQtDialogs own;
  return Current ? *Current : own;
}

void SetDialogService(TDialogService* service) { Current = service; }
