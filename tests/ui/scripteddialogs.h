#pragma once
// A dialog service for window tests: records every message, answers file dialogs
// from a queue and modal windows through a handler the test sets.
#include <QDialog>
#include <QStringList>
#include <deque>
#include <functional>
#include <vector>

#include "ui/services/dialogservice.h"

class TScriptedDialogs : public TDialogService {
public:
  struct TShownMessage {
    TMessageKind Kind;
    QString Title, Text;
  };

  TScriptedDialogs() { SetDialogService(this); }
  ~TScriptedDialogs() override { SetDialogService(nullptr); }

  void Message(QWidget*, TMessageKind kind, const QString& title, const QString& text) override {
    Messages.push_back({kind, title, text});
  }
  QString OpenFileName(QWidget*, const TFileDialogRequest& request) override { return Answer(request); }
  QString SaveFileName(QWidget*, const TFileDialogRequest& request) override { return Answer(request); }
  int Exec(QDialog& dialog) override {
    ++ModalCount;
    return OnExec ? OnExec(dialog) : int(QDialog::Rejected);
  }

  std::vector<TShownMessage> Messages;
  std::vector<TFileDialogRequest> FileRequests;
  std::deque<QString> FileAnswers;  // "" answers a cancel
  std::function<int(QDialog&)> OnExec;
  int ModalCount = 0;

private:
  QString Answer(const TFileDialogRequest& request) {
    FileRequests.push_back(request);
    if (FileAnswers.empty()) return {};
    QString answer = FileAnswers.front();
    FileAnswers.pop_front();
    return answer;
  }
};
