/*
 * Keeps what the serial ports have in common: the line settings, the input buffer and the modem
 * signals. Settings text goes through the virtual setters, so a derived port can act on each value
 * as it is set. A derived port feeds DataArrived, Failed and Connected, which update the state
 * first and raise the event afterwards with no lock held, since a handler may call back into
 * Receive or ModemSignals.
 */
#include "adapters/dataportuart.h"

#include <charconv>
#include <cstring>
#include <vector>

namespace {

// Empty fields are kept and missing ones are added as empty strings, so callers can index up to
// minimum without a size test.
std::vector<std::string> SplitFields(const std::string& text, size_t minimum) {
  std::vector<std::string> fields;
  size_t start = 0;
  for (;;) {
    const size_t comma = text.find(',', start);
    fields.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  if (fields.size() < minimum) fields.resize(minimum);
  return fields;
}

// The whole field as a decimal integer, or fallback.
int IntegerOr(const std::string& field, int fallback) {
  int value = 0;
  const char* end = field.data() + field.size();
  const auto [at, error] = std::from_chars(field.data(), end, value);
  // "96x", an empty field and a number too large for int all give the fallback, since a partial
  // match is not accepted.
  return error == std::errc() && at == end && !field.empty() ? value : fallback;
}

}  // namespace

// strchr also finds the terminating zero, so '\0' has to be ruled out first.
bool IsParityLetter(char letter) { return letter != '\0' && std::strchr("NOEMSnoems", letter) != nullptr; }

void TDataPortUART::SetBaudRate(int value) { Baud = value; }

void TDataPortUART::SetDataBits(int value) {
  // A value outside 5 to 9 is ignored and the previous one stays.
  if (value >= 5 && value <= 9) Bits = value;
}

void TDataPortUART::SetParity(char value) {
  if (IsParityLetter(value)) ParityLetter = value;
}

void TDataPortUART::SetStopBits(TSerialStopBits value) { Stop = value; }

void TDataPortUART::SetFlowControl(TSerialFlowControl value) { Flow = value; }

void TDataPortUART::SetSoftFlow(bool value) {
  Soft = value;
  if (value) SetFlowControl(sfcSoft);
}

void TDataPortUART::SetHardFlow(bool value) {
  Hard = value;
  if (value) SetFlowControl(sfcSend);
}

void TDataPortUART::SetActive(bool value) {
  if (value)
    OpenPort("");
  else
    ClosePort();
}

void TDataPortUART::OpenPort(const std::string& settings) { ParseSettings(settings); }

void TDataPortUART::ClosePort() {
  SetActiveFlag(false);
  Raise(OnClose);
}

void TDataPortUART::ParseSettings(const std::string& settings) {
  // ",115200,8,E,1,0,1" keeps the port name and sets 115200 baud, 8 bits, even parity, one stop
  // bit and sfcSend. Empty text keeps name, baud rate, data bits and stop bits, but resets parity
  // to N and flow control to none. With both flow fields "1" the last one, sfcSend, wins.
  const std::vector<std::string> fields = SplitFields(settings, 7);
  if (!fields[0].empty()) PortName = fields[0];
  SetBaudRate(IntegerOr(fields[1], Baud));
  SetDataBits(IntegerOr(fields[2], Bits));
  const char letter = fields[3].empty() ? 'N' : fields[3][0];
  SetParity(IsParityLetter(letter) ? letter : 'N');
  if (fields[4] == "1") SetStopBits(stb1);
  if (fields[4] == "1.5") SetStopBits(stb15);
  if (fields[4] == "2") SetStopBits(stb2);
  SetFlowControl(sfcNone);
  if (fields[5] == "1") SetFlowControl(sfcSoft);
  if (fields[6] == "1") SetFlowControl(sfcSend);
}

std::string TDataPortUART::Receive(size_t count) {
  std::unique_lock lock(InputLock);
  // substr stops at the end of the buffer, so asking for 8 of 5 bytes returns and removes 5.
  std::string taken = Input.substr(0, count);
  Input.erase(0, taken.size());
  return taken;
}

std::string TDataPortUART::Peek(size_t count) const {
  std::shared_lock lock(InputLock);
  return Input.substr(0, count);
}

size_t TDataPortUART::InputSize() const {
  std::shared_lock lock(InputLock);
  return Input.size();
}

void TDataPortUART::DataArrived(const std::string& text) {
  if (text.empty()) {
    // Starts from the stored signals because GetModemStatus may fill in only the input lines, or
    // none; DTR and RTS are carried over.
    TModemSignals lines = ModemSignals();
    GetModemStatus(lines);
    {
      std::lock_guard lock(SignalLock);
      Signals = lines;
    }
    Raise(OnModemStatus);
    return;
  }
  {
    std::unique_lock lock(InputLock);
    Input += text;
    // On overflow the oldest bytes go, so the newest InputCapacity bytes remain.
    if (Input.size() > InputCapacity) Input.erase(0, Input.size() - InputCapacity);
  }
  Raise(OnDataAppearUnsafe);
}

void TDataPortUART::Failed(const std::string& message) {
  // Cleared before the event, so a handler already finds the port inactive; an empty message
  // counts as a plain close.
  SetActiveFlag(false);
  if (message.empty())
    Raise(OnClose);
  else
    RaiseError(message);
}

void TDataPortUART::Connected() {
  // Set before OnOpen, so that a handler can send at once.
  SetActiveFlag(true);
  Raise(OnOpen);
}

void TDataPortUART::GetModemStatus(TModemSignals&) {}

void TDataPortUART::SetDTR(bool value) {
  std::lock_guard lock(SignalLock);
  Signals.DTR = value;
}

void TDataPortUART::SetRTS(bool value) {
  std::lock_guard lock(SignalLock);
  Signals.RTS = value;
}

TModemSignals TDataPortUART::ModemSignals() const {
  std::lock_guard lock(SignalLock);
  return Signals;
}
