// Frames the panel object sends on its own account: the send itself and the
// requests and commands that take one frame each.
#include <algorithm>
#include <cstring>

#include "model/tarvik.h"
#include "model/tarvikcommands.h"
#include "model/tarvikkeycode.h"
#include "model/tarvikutils.h"
#include "support/ticks.h"

namespace {

constexpr uint64_t ReplyTimeoutMs = 2000;

}  // namespace

bool TTarvik::SendFrame(uint32_t id, const uint8_t* data, int length, uint32_t gapUs) {
  if (!Adapter) return false;
  TCanFrame frame;
  frame.Id = id;
  frame.Len = uint8_t(data ? std::clamp(length, 0, 8) : 0);
  if (frame.Len > 0) std::memcpy(frame.Data.data(), data, frame.Len);
  const bool sent = gapUs != 0 ? Adapter->SendHeldFrame(frame, gapUs) : Adapter->SendFrame(frame);
  OnFrameSent.Notify(*this, frame);
  return sent;
}

bool TTarvik::RequestSystemUid() {
  // Same layout as in ReadStep: the byte count, then the address low byte first.
  const uint8_t data[8] = {2, uint8_t(SystemUidAddress), uint8_t(SystemUidAddress >> 8)};
  return SendFrame(cmdMemoryRead, data, 3);
}

bool TTarvik::RequestClock() {
  ClockAsked = true;
  Deadline = Tick64() + ReplyTimeoutMs;
  return SendFrame(cmdClockRequest, nullptr, 0);
}

bool TTarvik::SetClock(TDateTime value) {
  const TDateTimeParts parts = DecodeDateTime(value);
  const uint8_t data[8] = {uint8_t(parts.Month), uint8_t(parts.Year + 48), uint8_t(parts.Day),
                           uint8_t(parts.Hour),  uint8_t(parts.Minute),    uint8_t(parts.Second)};
  return SendFrame(cmdClockSet, data, 6);
}

bool TTarvik::RequestRelayStates() {
  const uint8_t data[8] = {0};
  return SendFrame(cmdRelayStatesRequest, data, 1);
}

bool TTarvik::RequestZoneStates() {
  const uint8_t data[8] = {1, 0};
  return SendFrame(cmdFireNotificationCommand, data, 2);
}

bool TTarvik::RequestOutputStates(int start) {
  const uint8_t data[8] = {uint8_t(start)};
  return SendFrame(cmdOutputStatesRequest, data, 1);
}

bool TTarvik::PressKeypadKey(uint8_t code) {
  const uint8_t data[8] = {code};
  return SendFrame(cmdKeypadButton, data, 1);
}

bool TTarvik::EndSession(bool restart) {
  SessionEnding = true;
  const uint8_t data[8] = {uint8_t(restart ? 1 : 0)};
  return SendFrame(cmdSessionEnd, data, 1);
}

bool TTarvik::ApplyKey(const std::string& text, bool remember, TKeyMode mode) {
  const std::string padded = PadKeyDigits(text);
  PendingKey = remember ? padded : std::string();
  if (mode == TKeyMode::Present) SessionEnding = false;
  KeyChecking = remember && mode == TKeyMode::Present;
  uint8_t data[8] = {};
  DigitsToKeyCode(padded, data);
  if (ScramblesKeys()) ScrambleKeyCode(data, SystemUid);
  data[7] = uint8_t(mode);
  // Only a remembered key's report can be told apart as its answer, so only its
  // check waits against a deadline.
  if (KeyChecking) Deadline = Tick64() + ReplyTimeoutMs;
  return SendFrame(cmdModuleKey, data, 8);
}

void TTarvik::ProgrammingLost() {
  if (WritePrepared || Writing) return EndInterruptedWrite();
  if (!Reading || AccessKey.empty()) return;
  RegainingAccess = true;
  ApplyKey(AccessKey, false, TKeyMode::Present);
}
