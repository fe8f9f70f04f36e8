#pragma once
// A dialog service for window tests: records every message and question, answers
// questions and file dialogs from queues and modal windows through a handler the
// test sets. A question with no answer queued is answered Yes, or Discard: the
// answer that lets the command go on without saving anything.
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
  TAnswer Ask(QWidget*, TQuestion question, const QString& title, const QString& text) override {
    Questions.push_back({question, title, text});
    if (Answers.empty()) return question == TQuestion::SaveDiscardCancel ? TAnswer::Discard : TAnswer::Yes;
    const TAnswer answer = Answers.front();
    Answers.pop_front();
    return answer;
  }
  QString OpenFileName(QWidget*, const TFileDialogRequest& request) override { return Answer(request); }
  QString SaveFileName(QWidget*, const TFileDialogRequest& request) override { return Answer(request); }
  QString FolderName(QWidget*, const TFileDialogRequest& request) override { return Answer(request); }
  int Exec(QDialog& dialog) override {
    ++ModalCount;
    return OnExec ? OnExec(dialog) : int(QDialog::Rejected);
  }

  struct TAskedQuestion {
    TQuestion Question;
    QString Title, Text;
  };

  std::vector<TShownMessage> Messages;
  std::vector<TAskedQuestion> Questions;
  std::deque<TAnswer> Answers;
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
