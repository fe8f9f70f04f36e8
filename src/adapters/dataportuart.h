#pragma once
// A serial line port: line settings, the input buffer and the modem signal record.
// The buffer is filled by the port's I/O side (DataArrived) and emptied by the owner;
// a multi-reader single-writer lock keeps the two apart. The line settings belong to
// the owner's thread.
#include <mutex>
#include <shared_mutex>
#include <string>

#include "adapters/dataport.h"

enum TSerialStopBits { stb1, stb15, stb2 };
enum TSerialFlowControl { sfcNone, sfcSend, sfcReady, sfcSoft };

struct TModemSignals {
  bool RTS = false;
  bool CTS = false;
  bool DTR = false;
  bool DSR = false;
  bool DCD = false;
  bool RI = false;
};

class TDataPortUART : public TDataPort {
public:
  // The input buffer keeps at most this many bytes; the oldest go first.
  static constexpr size_t InputCapacity = size_t(1) << 22;

  const std::string& Port() const { return PortName; }
  void SetPort(const std::string& value) { PortName = value; }
  int BaudRate() const { return Baud; }
  virtual void SetBaudRate(int value);
  int DataBits() const { return Bits; }
  // 5 to 9; other values are ignored.
  virtual void SetDataBits(int value);
  char Parity() const { return ParityLetter; }
  // One of "NOEMSnoems"; other letters are ignored.
  virtual void SetParity(char value);
  TSerialStopBits StopBits() const { return Stop; }
  virtual void SetStopBits(TSerialStopBits value);
  TSerialFlowControl FlowControl() const { return Flow; }
  virtual void SetFlowControl(TSerialFlowControl value);
  bool SoftFlow() const { return Soft; }
  // true also selects sfcSoft.
  void SetSoftFlow(bool value);
  bool HardFlow() const { return Hard; }
  // true also selects sfcSend.
  void SetHardFlow(bool value);
  // Kept for the owner; nothing depends on it.
  int MinDataBytes = 1;
  bool HalfDuplex = false;

  // Opens with empty settings, or closes.
  void SetActive(bool value) override;
  // Takes the line settings from the text and opens nothing.
  void OpenPort(const std::string& settings) override;
  void ClosePort() override;
  std::string Receive(size_t count) override;
  std::string Peek(size_t count) const override;
  size_t InputSize() const override;

  // Bytes from the line go to the input buffer and raise OnDataAppearUnsafe in the
  // caller's thread; an empty text means the modem signals changed.
  virtual void DataArrived(const std::string& text);
  // The line was lost: inactive, then OnError with the message, or OnClose without one.
  virtual void Failed(const std::string& message);
  virtual void Connected();
  // Refreshes the signals the line reports; the plain port has no line to ask.
  virtual void GetModemStatus(TModemSignals& lines);
  virtual void SetDTR(bool value);
  virtual void SetRTS(bool value);
  TModemSignals ModemSignals() const;

protected:
  // Comma-separated: port, baud rate, data bits, parity, stop bits "1"/"1.5"/"2",
  // "1" for software flow control, "1" for hardware flow control.
  void ParseSettings(const std::string& settings);

private:
  std::string PortName = "COM1";
  int Baud = 9600;
  int Bits = 8;
  char ParityLetter = 'N';
  TSerialStopBits Stop = stb1;
  TSerialFlowControl Flow = sfcNone;
  bool Soft = false;
  bool Hard = false;

  mutable std::shared_mutex InputLock;
  std::string Input;
  mutable std::mutex SignalLock;
  TModemSignals Signals;
};

// True for the parity letters a port accepts: "NOEMSnoems".
bool IsParityLetter(char letter);
