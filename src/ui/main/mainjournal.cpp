// The event journal window of the main window: bound to the current panel object's
// store when shown, loading and clearing through the connection controller.
#include "ui/journal/journal.h"
#include "ui/main/main.h"
#include "ui/services/dialogservice.h"

void TMainForm::CreateJournalWindow() {
  FormLog = new TLogForm(this);
  FormLog->AdapterConnected = [this] { return Connected; };
  FormLog->DeviceBusy = [this] { return Panel ? QString::fromStdString(Panel->DeviceBusyMessage()) : QString(); };
  FormLog->OnExchangeStarting = [this] { StartExchangeWatch(); };
  FormLog->OnClearPanelLog = [this] { RunAuthorised(TPendingOperation::ClearEventLog); };
  FormLog->OnHelp = [this] { actHelp->trigger(); };
}

void TMainForm::ShowJournal() {
  if (!FormLog || !Panel) return;
  FormLog->AttachLog(&Panel->EventsLog);
  Dialogs().Exec(*FormLog);
}
