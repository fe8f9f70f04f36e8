// Reading and writing the configuration: the wait for the panel's synchronisation,
// the key check that gives programming access, and the panel's key reports.
#include <QDialog>
#include <QLineEdit>
#include <QMetaObject>
#include <QTimer>
#include <utility>

#include "model/tarvikutils.h"
#include "ui/services/dialogservice.h"
#include "ui/dialogs/enterkey.h"
#include "ui/firmware/fwupdform.h"
#include "ui/main/main.h"

namespace {

const char* const NoAdapterError = "Фенра не подключен.";
const char* const NothingToWrite = "Нечего сохранять: сначала создайте конфигурацию.";
const char* const SyncWaitText = "Ожидание синхронизации с прибором...";
const char* const KeyCheckText = "Проверка введенного ключа..";
const char* const SyncError =
    "Операция не может быть выполнена в данный момент времени - ПК и Тарвик не выполнили синхронизацию.\r"
    "Повторите выполнение операции через 15-20 секунд.";
const char* const KeyRefused = "Ключ не опознан - доступ запрещен!";
const char* const KeyRefusedHint =
    "\r\nЕсли прибор был недавно перезапущен,\r\nдайте ему время на инициализацию и повторите попытку.";

bool HintsRestart(TPendingOperation operation) {
  using enum TPendingOperation;
  return operation == ReadConfig || operation == WriteConfig || operation == CompareConfig ||
         operation == ClearEventLog;
}

}  // namespace

void TMainForm::ReadConfiguration(TPendingOperation operation) {
  if (!Panel || RefuseWhileBusy()) return;
  if (!Connected) {
    ShowBox(TMessageKind::Error, NoAdapterError);
    return;
  }
  // A simulated panel that reports the other variant would only refuse the key.
  if (SimulatedVariant != TPanelVariant::None && Panel->Variant != SimulatedVariant) {
    ShowBox(TMessageKind::Error, QString::fromStdString(ExpectedVariantMismatchText(SimulatedVariant, Panel->Variant)));
    return;
  }
  StartExchangeWatch();
  if (Panel->SystemUid != -1) {
    RunAuthorised(operation);
    return;
  }
  Panel->RequestSystemUid();
  Panel->BusyText = SyncWaitText;
  Panel->EndSession(false);
  PendingOperation = operation == TPendingOperation::CompareConfig ? TPendingOperation::CompareAfterSync
                                                                    : TPendingOperation::ReadAfterSync;
  Panel->SyncWaiting = true;
  tmrUID->start();
}

void TMainForm::WriteConfiguration() {
  if (!Panel || RefuseWhileBusy()) return;
  if (!Connected) {
    ShowBox(TMessageKind::Error, NoAdapterError);
    return;
  }
  if (!Panel->HasConfig) {
    ShowBox(TMessageKind::Warning, NothingToWrite);
    return;
  }
  // A configuration of the other variant would be refused as a wrong key at best.
  if (const std::string mismatch = Panel->VariantMismatch(); !mismatch.empty()) {
    ShowBox(TMessageKind::Error, QString::fromStdString(mismatch));
    return;
  }
  StartExchangeWatch();
  if (Panel->SystemUid != -1) {
    RunAuthorised(TPendingOperation::WriteConfig);
    return;
  }
  // tmrConnect asks for the synchronisation every second.
  Panel->BusyText = SyncWaitText;
  PendingOperation = TPendingOperation::WriteAfterSync;
  Panel->SyncWaiting = true;
  tmrUID->start();
}

void TMainForm::RunAuthorised(TPendingOperation operation) {
  if (!Panel || RefuseWhileBusy()) return;
  if (Panel->MasterAccess) {
    PendingOperation = TPendingOperation::None;
    if (operation == TPendingOperation::ReadConfig) {
      ForgetFrames();
      Panel->NewConfiguration();
      Panel->StartConfigRead();
    } else if (operation == TPendingOperation::CompareConfig) {
      StartCompareRead();
    } else if (operation == TPendingOperation::WriteConfig) {
      // What the panel held is being replaced.
      PanelCopy.reset();
      Panel->StartConfigWrite();
    } else if (operation == TPendingOperation::ClearEventLog) {
      Panel->ClearEventLog();
    } else if (operation == TPendingOperation::FirmwareUpdate && FormFwUpd) {
      FormFwUpd->MasterKeyTaken();
    }
    return;
  }
  if (!FormEnterKey) return;
  FormEnterKey->ceKeyPIN->clear();
  if (Dialogs().Exec(*FormEnterKey) != QDialog::Accepted) return;
  EnteredKey = EnteredKeyText(FormEnterKey->KeyText().toStdString());
  Panel->BusyText = KeyCheckText;
  PendingOperation = operation;
  Panel->ApplyKey(EnteredKey, true, TKeyMode::Present);
}

void TMainForm::tmrUIDTimer() {
  if (!Panel) return;
  Panel->SyncWaiting = false;
  Panel->BusyText.clear();
  PendingOperation = TPendingOperation::None;
  tmrUID->stop();
  ShowBox(TMessageKind::Error, SyncError);
}

void TMainForm::PanelSystemUid() {
  const TPendingOperation operation = PendingOperation;
  using enum TPendingOperation;
  if (operation != ReadAfterSync && operation != WriteAfterSync && operation != CompareAfterSync) return;
  Panel->BusyText.clear();
  Panel->SyncWaiting = false;
  PendingOperation = None;
  tmrUID->stop();
  Later([this, operation] {
    if (operation == WriteAfterSync)
      WriteConfiguration();
    else
      ReadConfiguration(operation == CompareAfterSync ? CompareConfig : ReadConfig);
  });
}

void TMainForm::PanelKeyReported() {
  if (EnteredKey.empty()) {
    // A key applied from the device menu: the first report answers it too.
    Panel->EndKeyCheck();
    if (Panel->LastKeyCode.empty()) return;
    if (FormEnterKey && FormEnterKey->isVisible())
      FormEnterKey->SetKeyText(QString::fromStdString(Panel->LastKeyCode));
    else
      ShowReportedKey(Panel->LastKeyCode);
    Panel->LastKeyCode.clear();
    return;
  }
  // The first report after the key was presented answers the check.
  Panel->EndKeyCheck();
  Panel->BusyText.clear();
  const std::string entered = std::exchange(EnteredKey, {});
  if (Panel->SystemUid == -1) {
    Panel->ResultText = std::string("!") + SyncError;
    PendingOperation = TPendingOperation::None;
  } else if (Panel->LastKeyCode.compare(0, entered.size(), entered) != 0 || Panel->LastKeyLevel == 0) {
    Panel->ResultText = std::string("!") + KeyRefused + (HintsRestart(PendingOperation) ? KeyRefusedHint : "");
    PendingOperation = TPendingOperation::None;
  } else {
    Later([this] { RunAuthorised(PendingOperation); });
  }
}

bool TMainForm::RefuseWhileBusy() {
  const TTarvik* exchange = ExchangePanel();
  if (!exchange || !exchange->DeviceBusy()) return false;
  ShowBox(TMessageKind::Warning, QString::fromStdString(exchange->DeviceBusyMessage()));
  return true;
}

// Queues the step for the event loop even when called from the same thread, so it starts after the
// current handler has returned. The panel object may be gone by then, hence the second check.
void TMainForm::Later(std::function<void()> step) {
  const auto run = [this, step = std::move(step)] {
    if (Panel) step();
  };
  QMetaObject::invokeMethod(this, run, Qt::QueuedConnection);
}
