#pragma once
// The Keyro key reader: an FTDI serial device found among the attached FTDI devices,
// opened by its "description:serial" line, reporting its state through one status
// event and announcing incoming bytes with a posted data message. The reader sends
// each touched key as a text line of 14 hex digits, most significant code byte first.
#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "adapters/d2xx.h"
#include "adapters/dataportftdi.h"
#include "model/tarvikkeycode.h"

class TKeyro;

// Code bytes 0..6, least significant first.
using TKeyroCode = std::array<uint8_t, KeyCodeSize>;
using TReaderStatusEvent = std::function<void(TKeyro& sender, const std::string& text, int code)>;
// Posts a message to the window that handles the reader's data; called from the
// port's client thread, so it must only queue the message.
using TPostMessage = std::function<void(uint32_t message)>;

constexpr uint32_t KeyroDataMessage = 0xB044;
constexpr int KeyroStatusConnected = 5;
constexpr int KeyroStatusError = 3;
constexpr int KeyroBaudRate = 115200;

// Splits the reader's byte stream into key lines. Lines end with LF (a CR before it
// is dropped); anything but 14 hex digits is ignored, and an overlong line is
// dropped whole, up to its end.
class TKeyroLineParser {
public:
  static constexpr size_t MaxLine = 64;

  // The codes of the lines these bytes complete, oldest first.
  std::vector<TKeyroCode> Feed(const std::string& bytes);

private:
  void EndLine(std::vector<TKeyroCode>& codes);

  std::string Partial;
  bool Discarding = false;
};

class TKeyro {
public:
  explicit TKeyro(TFtBackend& backend);
  TKeyro(const TKeyro&) = delete;
  TKeyro& operator=(const TKeyro&) = delete;

  // The reader's port: 115200 baud, two stop bits, no flow control, half duplex.
  // Its MainThread poster should be set before the first Open.
  TDataPortFtdi Port;
  std::string ReaderTarget;
  uint64_t BytesReadTotal = 0;
  uint64_t BytesWrittenTotal = 0;
  uint64_t LastReadTime = 0;
  // "Кейро подключен" with KeyroStatusConnected, "Ошибка Кейро: ..." with KeyroStatusError.
  TReaderStatusEvent OnReaderStatus;
  // Receives KeyroDataMessage each time the port announces incoming bytes.
  TPostMessage NotifyWindow;

  // The free FTDI devices as "description:serial" lines.
  std::vector<std::string> ListReaders() const;
  bool Open(const std::string& line);
  void Close();
  bool IsOpen() const { return Port.Active() && !Error; }
  bool IsOpenRequested() const { return OpenRequested; }
  bool ErrorFlag() const { return Error; }
  bool WriteText(const std::string& text);
  std::string ReadText(size_t maximum);
  size_t InputSize() const { return Port.InputSize(); }
  // Reads what has arrived and returns the key codes completed by it, oldest first.
  std::vector<TKeyroCode> ReadKeyCodes();

private:
  void PortError(const std::string& message);
  void ReaderStatus(const std::string& text, int code);

  std::atomic<bool> Error{false};
  std::atomic<bool> OpenRequested{false};
  TKeyroLineParser Lines;
};
