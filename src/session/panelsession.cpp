/*
 * Runs the conversation with a panel as blocking steps on the caller's thread. Connecting must
 * come first, as it installs the panel object the other steps work through. A step starts a
 * request on that object and then gives it turns in RunUntil, where received frames go in and its
 * own requests go out, until a flag set by a listener or the object's state shows the end. A
 * failure is kept as one message and returned as false, so a step can stop at the first one.
 */
#include "session/panelsession.h"

#include <algorithm>

#include "model/tarvikpanels.h"
#include "model/tarvikutils.h"
#include "support/textescape.h"
#include "support/ticks.h"

namespace {

constexpr unsigned TurnMs = 10;
constexpr unsigned VariantWaitMs = 10000;
constexpr unsigned SyncWaitMs = 30000;
constexpr unsigned UidRepeatMs = 1000;
constexpr unsigned KeyWaitMs = 3000;
// Bounds a whole transfer, at 1,800,000 ms; a stall in between is left to the panel object's own
// deadline, which RunUntil checks.
constexpr unsigned TransferLimitMs = 30 * 60 * 1000;
// The end of the programming session has left the adapter within this, and reached
// the panel this long after it left: the way over USB and the adapter, its bus time,
// and a frame of the panel's that may hold it back.
constexpr uint64_t SettleLimitMs = 100;
constexpr uint64_t SettleAfterSentMs = 10;

const char* const ExchangeError = "Ошибка обмена с устройством.";
const char* const NoPanel = "Прибор не отвечает: нет сообщений состояния на шине.";
const char* const SyncError =
    "Операция не может быть выполнена в данный момент времени - ПК и Тарвик не выполнили синхронизацию.\r"
    "Повторите выполнение операции через 15-20 секунд.";
const char* const KeyError =
    "Ключ не опознан - доступ запрещен!\r\nЕсли прибор был недавно перезапущен,\r\n"
    "дайте ему время на инициализацию и повторите попытку.";

}  // namespace

// A lone "\r" becomes "\n", while one before "\n" is dropped because the "\n" itself is copied
// next: "a\rb\r\nc" gives "a\nb\nc".
std::string TerminalText(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r') {
      out += text[i];
    } else if (i + 1 >= text.size() || text[i + 1] != '\n') {
      out += '\n';
    }
  }
  // Texts of the panel's files and of scenarios may hold anything.
  return EscapeControls(out, TLineBreaks::Keep);
}

TPanelSession::TPanelSession(TPanelLink& link) : Link(link) {}

// Returns false in every case, so that a caller can store the message and leave in one expression,
// as in "return Fail(...)" or "condition || Fail(...)".
bool TPanelSession::Fail(const std::string& message) {
  Failure = message;
  return false;
}

// There is no panel object to dispatch to yet, so the frames read here serve detection alone and
// are then gone. Reading stops at the frame that gives the variant away; those behind it stay in
// the link for the panel object's first turn.
bool TPanelSession::WaitForVariant(TPanelVariant& variant) {
  variant = TPanelVariant::None;
  for (const uint64_t start = Tick64(); Tick64() - start <= VariantWaitMs && variant == TPanelVariant::None;) {
    TCanFrame frame;
    while (variant == TPanelVariant::None && Link.Receive(frame))
      variant = DetectVariant(frame.Id, frame.Data.data(), frame.Len);
    if (!Link.Fault().empty()) return Fail(Link.Fault());
    if (variant == TPanelVariant::None) Link.Wait(TurnMs);
  }
  return variant != TPanelVariant::None || Fail(NoPanel);
}

void TPanelSession::AttachPanel(std::unique_ptr<TTarvik> panel) {
  PanelObject = std::move(panel);
  PanelObject->Adapter = &Link.Sink();
  PanelListeners.clear();
  // The listeners only set flags for the waiting steps to look at. A step clears its flag before
  // it starts its request, so that an earlier report does not count for the new one.
  PanelListeners.push_back(PanelObject->OnKey.Subscribe([this](TTarvik&) { KeyReported = true; }));
  PanelListeners.push_back(PanelObject->OnEventsRead.Subscribe([this](TTarvik&) { EventsRead = true; }));
  PanelListeners.push_back(PanelObject->OnConfigRead.Subscribe([this](TTarvik&) { ConfigRead = true; }));
}

bool TPanelSession::Connect(TPanelVariant expectedVariant) {
  TPanelVariant variant = TPanelVariant::None;
  if (!WaitForVariant(variant)) return false;
  if (expectedVariant != TPanelVariant::None && variant != expectedVariant)
    return Fail(ExpectedVariantMismatchText(expectedVariant, variant));
  AttachPanel(MakePanel(variant));
  return true;
}

// Takes the panel object over even when it fails: on a timeout or a mismatch it is destroyed on
// return, and the session keeps the object it had before.
bool TPanelSession::Connect(std::unique_ptr<TTarvik> panel) {
  TPanelVariant variant = TPanelVariant::None;
  if (!WaitForVariant(variant)) return false;
  if (variant != panel->ConfigVariant()) return Fail(VariantMismatchText(panel->ConfigVariant(), variant));
  AttachPanel(std::move(panel));
  return true;
}

// The panel object's steps run after every batch of received frames, so that a reply
// that completes a request lets the next one go out at once, and when a write frame
// falls due; at least every 10 ms all the same.
void TPanelSession::Turn() {
  TCanFrame frame;
  while (Link.Receive(frame)) PanelObject->DispatchFrame(frame.Id, frame.Data.data(), frame.Len);
  PanelObject->ReadStep();
  PanelObject->WriteStep();
  Link.Wait(TurnMs, PanelObject->WriteDueUs());
}

bool TPanelSession::RunUntil(const std::function<bool()>& done, unsigned limitMs, const std::string& timeoutMessage) {
  // done() is asked before the fault and the time limits, so a reply taken in the last turn still
  // counts when the link has broken or the time has run out meanwhile.
  for (const uint64_t start = Tick64(); !done();) {
    const uint64_t waited = Tick64() - start;
    if (!Link.Fault().empty()) return Fail(Link.Fault());
    // In Tick64 milliseconds, with 0 for no deadline; read afresh in each round, so that a change
    // made during a turn is heeded.
    const uint64_t deadline = PanelObject->Deadline;
    if (deadline != 0 && Tick64() >= deadline) {
      PanelObject->AbandonExchange();
      return Fail(ExchangeError);
    }
    if (waited >= limitMs) return Fail(timeoutMessage);
    Turn();
  }
  return true;
}

// Clearing the text makes it one-shot, and WriteConfiguration relies on that, since it takes a
// non-empty text as a sign of the end. "!abc" fails with "abc"; an empty text counts as success.
bool TPanelSession::TakeResult() {
  const std::string result = PanelObject->ResultText;
  PanelObject->ResultText.clear();
  if (!result.empty() && result[0] == '!') return Fail(result.substr(1));
  return true;
}

bool TPanelSession::RefuseWhileBusy() {
  // Fail returns false, so its negation makes the whole expression true after storing the message.
  return PanelObject->DeviceBusy() && !Fail(PanelObject->DeviceBusyMessage());
}

bool TPanelSession::Synchronise() {
  if (RefuseWhileBusy()) return false;
  uint64_t lastRequest = 0;
  PanelObject->SyncWaiting = true;
  // The condition also does the asking: the first request goes out at once, as lastRequest is 0,
  // and is repeated every second until the UID is no longer -1. A UID that is already known ends
  // the wait with no request.
  const bool synchronised = RunUntil(
      [&] {
        if (PanelObject->SystemUid != -1) return true;
        if (lastRequest == 0 || Tick64() - lastRequest >= UidRepeatMs) {
          PanelObject->RequestSystemUid();
          lastRequest = Tick64();
        }
        return false;
      },
      SyncWaitMs, SyncError);
  PanelObject->SyncWaiting = false;
  return synchronised;
}

bool TPanelSession::Authorise(const std::string& key) {
  if (RefuseWhileBusy()) return false;
  if (PanelObject->MasterAccess) return true;
  const std::string entered = EnteredKeyText(key);
  // Cleared before ApplyKey, so that a report arriving at any time from then on is kept.
  KeyReported = false;
  PanelObject->ApplyKey(entered, true, TKeyMode::Present);
  // The key deadline ends the wait before its own limit does.
  if (!RunUntil([&] { return KeyReported; }, KeyWaitMs, KeyError)) return false;
  // The first key report answers the check, as in the program's window.
  PanelObject->EndKeyCheck();
  if (PanelObject->SystemUid == -1) return Fail(SyncError);
  // The reported code may be longer than what was entered, so only its first entered.size()
  // characters are compared. A match alone is not enough: the key needs a level other than 0 and
  // the panel must have granted master access.
  const bool matches = PanelObject->LastKeyCode.compare(0, entered.size(), entered) == 0;
  if (!matches || PanelObject->LastKeyLevel == 0 || !PanelObject->MasterAccess) return Fail(KeyError);
  return true;
}

bool TPanelSession::ReadConfiguration() {
  if (RefuseWhileBusy()) return false;
  ConfigRead = false;
  PanelObject->NewConfiguration();
  PanelObject->StartConfigRead();
  if (!RunUntil([&] { return !PanelObject->Reading; }, TransferLimitMs, ExchangeError)) return false;
  // The end of reading does not prove a complete configuration, so the read event must have come
  // too. A message from the panel object goes before the general exchange error.
  return TakeResult() && (ConfigRead || Fail(ExchangeError));
}

bool TPanelSession::WriteConfiguration() {
  if (RefuseWhileBusy()) return false;
  if (const std::string mismatch = PanelObject->VariantMismatch(); !mismatch.empty()) return Fail(mismatch);
  PanelObject->StartConfigWrite();
  const auto finished = [&] {
    // The result text alone is not the end: the object must also have left both write states, or
    // the session would settle with the write still going on.
    return !PanelObject->ResultText.empty() && !PanelObject->Writing && !PanelObject->WritePrepared;
  };
  if (!RunUntil(finished, TransferLimitMs, ExchangeError)) return false;
  if (!TakeResult()) return false;
  SettleSessionEnd();
  return true;
}

// Lets the end of the programming session reach the panel before the link may close.
void TPanelSession::SettleSessionEnd() {
  const uint64_t limit = Tick64() + SettleLimitMs;
  uint64_t lastSentUs = 0;
  while (Tick64() < limit && PanelObject->Adapter->Transmitting(lastSentUs)) Turn();
  // Both waits share one limit: if the adapter is done after 95 ms, only 5 of the 10 ms remain.
  // They pass in turns, so the panel object keeps handling frames.
  for (const uint64_t end = std::min(limit, Tick64() + SettleAfterSentMs); Tick64() < end;) Turn();
}

bool TPanelSession::ReadEvents() {
  if (RefuseWhileBusy()) return false;
  EventsRead = false;
  PanelObject->StartEventLogRead();
  if (!RunUntil([&] { return !PanelObject->Reading; }, TransferLimitMs, ExchangeError)) return false;
  return TakeResult();
}
