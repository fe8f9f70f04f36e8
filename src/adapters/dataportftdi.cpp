/*
 * Turns the port's calls into work for a client thread and feeds what that thread reports into the
 * shared UART logic. OpenPort splits its text, stores the settings, ends the old client and starts
 * a new one; the port turns active later, when the client reports the connection. The setters
 * store a value in the base class first and then hand the full set of settings to an existing
 * client. The client's callbacks hold a pointer to this port, so they are detached before the
 * client is let go.
 */
#include "adapters/dataportftdi.h"

namespace {

std::string Trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return std::string();
  return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// Up to the first ":" and the text after it (empty without one).
std::pair<std::string, std::string> SplitAtColon(const std::string& text) {
  const size_t colon = text.find(':');
  if (colon == std::string::npos) return {text, std::string()};
  return {text.substr(0, colon), text.substr(colon + 1)};
}

}  // namespace

TDataPortFtdi::TDataPortFtdi(TFtBackend& backend) : Devices(backend) {}

TDataPortFtdi::~TDataPortFtdi() { StopClient(); }

void TDataPortFtdi::SetActive(bool value) {
  if (value)
    OpenPort(DeviceDescription + ":" + SerialNumber);
  else
    ClosePort();
}

void TDataPortFtdi::OpenPort(const std::string& text) {
  // "Adapter:A1:,115200" gives the description "Adapter", the serial number "A1" and the settings
  // ",115200"; later colons stay in the settings.
  const auto [description, rest] = SplitAtColon(text);
  const auto [serial, settings] = SplitAtColon(rest);
  DeviceDescription = description;
  SerialNumber = serial;
  ParseSettings(settings);
  // From inside a client callback the old client is only told to stop, so no new one is started
  // and the new target is merely stored.
  const bool stopped = StopClient();
  SetActiveFlag(false);
  if (stopped) StartClient();
}

void TDataPortFtdi::ClosePort() {
  StopClient();
  SetActiveFlag(false);
  Raise(OnClose);
}

bool TDataPortFtdi::Send(const std::string& data) { return Active() && Client && Client->Write(data); }

bool TDataPortFtdi::StopClient() {
  if (!Client) return true;
  // Going on would wait for the callback lock this very call is running under, so the client is
  // kept and a later StopClient disposes of it.
  if (Client->InCallbackOnThisThread()) {
    Client->Terminate();
    return false;
  }
  // Detaching first makes sure no callback reaches this port afterwards, even when Finish times
  // out and the thread lives on.
  Client->DetachCallbacks();
  Client->Finish(ClientStopTimeoutMs);
  Client.reset();
  return true;
}

void TDataPortFtdi::StartClient() {
  TFtdiClientCallbacks callbacks;
  callbacks.Data = [this](const std::string& data) { DataArrived(data); };
  callbacks.Error = [this](const std::string& error) { Failed(error); };
  callbacks.Connect = [this] { Connected(); };
  callbacks.DataOnMain = bool(OnDataAppear);
  callbacks.ErrorOnMain = bool(OnError);
  callbacks.ConnectOnMain = bool(OnOpen);
  callbacks.WatchModem = bool(OnModemStatus);
  Client = TFtdiClient::Create(Devices, DeviceDescription + ":" + SerialNumber, LineSettings(), HalfDuplex,
                               MainThread, std::move(callbacks));
  Client->Start();
}

TFtdiLineSettings TDataPortFtdi::LineSettings() const {
  return TFtdiLineSettings{BaudRate(), DataBits(), Parity(), StopBits(), FlowControl()};
}

void TDataPortFtdi::ForwardSettings() {
  if (Client) Client->ChangeSettings(LineSettings());
}

void TDataPortFtdi::SetBaudRate(int value) {
  TDataPortUART::SetBaudRate(value);
  ForwardSettings();
}

void TDataPortFtdi::SetDataBits(int value) {
  TDataPortUART::SetDataBits(value);
  ForwardSettings();
}

void TDataPortFtdi::SetParity(char value) {
  TDataPortUART::SetParity(value);
  ForwardSettings();
}

void TDataPortFtdi::SetStopBits(TSerialStopBits value) {
  TDataPortUART::SetStopBits(value);
  ForwardSettings();
}

void TDataPortFtdi::SetFlowControl(TSerialFlowControl value) {
  TDataPortUART::SetFlowControl(value);
  ForwardSettings();
}

void TDataPortFtdi::GetModemStatus(TModemSignals& lines) {
  // Without a client the caller's values stay as they are. A status of 0x30 sets CTS and DSR and
  // clears RI and DCD.
  if (!Client) return;
  const uint32_t status = Client->ModemStatus();
  lines.CTS = status & 0x10;
  lines.DSR = status & 0x20;
  lines.RI = status & 0x40;
  lines.DCD = status & 0x80;
}

void TDataPortFtdi::SetDTR(bool value) {
  TDataPortUART::SetDTR(value);
  if (Client) Client->SwitchDtr(value);
}

void TDataPortFtdi::SetRTS(bool value) {
  TDataPortUART::SetRTS(value);
  if (Client) Client->SwitchRts(value);
}

std::string ListFtdiPorts(TFtBackend& backend) {
  uint32_t count = 0;
  if (backend.CreateDeviceInfoList(count) != FT_OK) return std::string();
  std::string lines;
  for (uint32_t index = 0; index < count; ++index) {
    TFtDeviceDetail detail;
    // A device whose details cannot be read is left out like an opened one, without failing the
    // list.
    if (backend.GetDeviceInfoDetail(index, detail) != FT_OK || (detail.Flags & FT_FLAGS_OPENED)) continue;
    if (!lines.empty()) lines += "\r\n";
    lines += Trimmed(detail.Description) + ":" + Trimmed(detail.SerialNumber);
  }
  return lines;
}
