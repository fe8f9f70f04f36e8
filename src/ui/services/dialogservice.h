#pragma once
// Every message box, file dialog and modal window of the program goes through this
// service, so that tests answer them instead of a person.
#include <QString>
#include <QStringList>

class QDialog;
class QWidget;

enum class TMessageKind { Information, Warning, Error };

// The answers a question offers: Yes / No, or Save / Discard / Cancel.
enum class TQuestion { YesNo, SaveDiscardCancel };
enum class TAnswer { Yes, No, Save, Discard, Cancel };

struct TFileDialogRequest {
  QString Title;        // empty: the toolkit's own
  QString Folder;       // initial folder
  QStringList Filters;  // "Конфигурационный файл (*.cfg)", ...
  int FilterIndex = 1;  // 1-based, as the program's dialogs count them
  QString DefaultSuffix;
};

class TDialogService {
public:
  virtual ~TDialogService() = default;
  virtual void Message(QWidget* parent, TMessageKind kind, const QString& title, const QString& text) = 0;
  // Asks and returns the answer chosen; closing the box answers No or Cancel.
  virtual TAnswer Ask(QWidget* parent, TQuestion question, const QString& title, const QString& text) = 0;
  // The chosen file's full path, empty when cancelled.
  virtual QString OpenFileName(QWidget* parent, const TFileDialogRequest& request) = 0;
  virtual QString SaveFileName(QWidget* parent, const TFileDialogRequest& request) = 0;
  // Shows a modal window and returns its result (QDialog::Accepted or Rejected).
  virtual int Exec(QDialog& dialog) = 0;
};

// The program's texts break lines with CR, CR LF or LF; a message box only with LF.
QString MessageBoxText(const QString& text);

// The service in use; the program's own (Qt's dialogs) unless one was set.
TDialogService& Dialogs();
// Replaces the service (tests); nullptr restores the program's own.
void SetDialogService(TDialogService* service);
