#pragma once
// A serial line on an FTDI device. OpenPort("description:serial:settings") starts a
// client thread that opens the device and reports back; the port is active from the
// client's report of the open until it ends or the owner closes the port.
//
// Which events run where: with OnOpen, OnError or OnDataAppear assigned, the open, the
// error and the incoming data are handed to the owner's main thread through MainThread
// (and the client waits for them); otherwise they run in the client thread. Modem
// changes always go to the main thread. Without a MainThread poster everything runs
// in the client thread. The event assignment is taken when the port is opened.
#include <memory>
#include <string>

#include "adapters/d2xx.h"
#include "adapters/dataportftdiclient.h"
#include "adapters/dataportuart.h"

class TDataPortFtdi : public TDataPortUART {
public:
  // The longest the owner waits for a client to end; a client stuck in a device call
  // is let go and closes its device when the call returns.
  static constexpr uint32_t ClientStopTimeoutMs = 1000;

  explicit TDataPortFtdi(TFtBackend& backend);
  ~TDataPortFtdi() override;

  std::string SerialNumber;
  std::string DeviceDescription;
  // Set before opening; see above.
  TMainThreadPost MainThread;

  // Reopens the current device with empty settings, or closes.
  void SetActive(bool value) override;
  void OpenPort(const std::string& text) override;
  void ClosePort() override;
  bool Send(const std::string& data) override;

  void SetBaudRate(int value) override;
  void SetDataBits(int value) override;
  void SetParity(char value) override;
  void SetStopBits(TSerialStopBits value) override;
  void SetFlowControl(TSerialFlowControl value) override;
  void GetModemStatus(TModemSignals& lines) override;
  void SetDTR(bool value) override;
  void SetRTS(bool value) override;

  TFtBackend& Backend() const { return Devices; }
  bool HasClient() const { return Client != nullptr; }

private:
  // False when the client is running this very call and was only asked to stop.
  bool StopClient();
  void StartClient();
  void ForwardSettings();
  TFtdiLineSettings LineSettings() const;

  TFtBackend& Devices;
  std::shared_ptr<TFtdiClient> Client;
};

// One line per attached device that is not open elsewhere: the trimmed description,
// ":" and the trimmed serial number, joined by CR LF.
std::string ListFtdiPorts(TFtBackend& backend);
