// The device interlock: one exchange with the panel at a time. A transfer, a wait
// for synchronisation or a key check keeps every other device command out until it
// has ended, by the panel's answer or by the exchange's deadline.
#include "model/tarvik.h"

std::string TTarvik::DeviceBusyReason() const {
  if (Writing || WritePrepared || ErasePending) return "выполняется запись конфигурации в прибор";
  if (LogClearPending || LogClearWritten) return "выполняется очистка журнала событий";
  if (Reading) return "выполняется чтение данных из прибора";
  if (SyncWaiting) return "выполняется ожидание синхронизации с прибором";
  if (KeyChecking) return "выполняется проверка ключа";
  if (FirmwareUpdating) return "выполняется обновление микропрограммы модулей";
  return {};
}

std::string TTarvik::DeviceBusyMessage() const {
  const std::string reason = DeviceBusyReason();
  if (reason.empty()) return {};
  return "Прибор занят: " + reason + ".\rДождитесь окончания операции и повторите команду.";
}

void TTarvik::AbandonExchange() {
  CancelRequests();
  WriteQueue.clear();
  Reading = false;
  Writing = false;
  WritePrepared = false;
  ErasePending = false;
  EraseDueUs = 0;
  LogClearPending = false;
  LogClearWritten = false;
  EndKeyCheck();
  RegainingAccess = false;
  ClockAsked = false;
  Deadline = 0;
  BusyText.clear();
  StageSize = 0;
  StageDone = 0;
  StageText.clear();
}

// The key's deadline is met with it; a transfer keeps its own.
void TTarvik::EndKeyCheck() {
  const bool waited = KeyChecking;
  KeyChecking = false;
  PendingKey.clear();
  if (waited && !Reading && !Writing && !WritePrepared && !LogClearPending && !LogClearWritten) Deadline = 0;
}

std::string TTarvik::VariantMismatch() const {
  return Variant == OwnVariant ? std::string() : VariantMismatchText(OwnVariant, Variant);
}

std::string VariantName(TPanelVariant variant) { return variant == TPanelVariant::Fire ? "Тарвик-Ф" : "Тарвик"; }

std::string VariantMismatchText(TPanelVariant configVariant, TPanelVariant panelVariant) {
  return "Конфигурация составлена для прибора «" + VariantName(configVariant) + "», а подключен прибор «" +
         VariantName(panelVariant) + "».\rЗапись конфигурации другого типа прибора невозможна.";
}

std::string ExpectedVariantMismatchText(TPanelVariant expectedVariant, TPanelVariant panelVariant) {
  return "Ожидался прибор «" + VariantName(expectedVariant) + "», а подключен прибор «" + VariantName(panelVariant) +
         "».\rОбмен с прибором другого типа невозможен.";
}
