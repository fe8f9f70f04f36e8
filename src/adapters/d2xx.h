#pragma once
// The FTDI device calls the program makes, shaped after the vendor's D2XX library:
// every call returns a status, 0 for success. Two backends implement it: libftdi1
// for real devices and a virtual one on which simulated devices are plugged.
// A device handle is used by one thread at a time.
#include <cstdint>
#include <memory>
#include <string>

using FT_STATUS = uint32_t;

enum : FT_STATUS {
  FT_OK = 0,
  FT_INVALID_HANDLE = 1,
  FT_DEVICE_NOT_FOUND = 2,
  FT_DEVICE_NOT_OPENED = 3,
  FT_IO_ERROR = 4,
  FT_INSUFFICIENT_RESOURCES = 5,
  FT_INVALID_PARAMETER = 6,
  FT_INVALID_BAUD_RATE = 7,
  FT_DEVICE_NOT_OPENED_FOR_ERASE = 8,
  FT_DEVICE_NOT_OPENED_FOR_WRITE = 9,
  FT_FAILED_TO_WRITE_DEVICE = 10,
  FT_EEPROM_READ_FAILED = 11,
  FT_EEPROM_WRITE_FAILED = 12,
  FT_EEPROM_ERASE_FAILED = 13,
  FT_EEPROM_NOT_PRESENT = 14,
  FT_EEPROM_NOT_PROGRAMMED = 15,
  FT_INVALID_ARGS = 16,
  FT_NOT_SUPPORTED = 17,
  FT_OTHER_ERROR = 18,
};

enum : uint32_t { FT_OPEN_BY_SERIAL_NUMBER = 1, FT_OPEN_BY_DESCRIPTION = 2 };
enum : uint32_t { FT_PURGE_RX = 1, FT_PURGE_TX = 2 };
enum : uint32_t { FT_FLAGS_OPENED = 1 };
enum : uint16_t { FT_FLOW_NONE = 0, FT_FLOW_RTS_CTS = 0x100, FT_FLOW_DTR_DSR = 0x200, FT_FLOW_XON_XOFF = 0x400 };

// One attached device as enumeration reports it.
struct TFtDeviceDetail {
  uint32_t Flags = 0;  // FT_FLAGS_OPENED: open elsewhere
  uint32_t Type = 0;
  uint32_t Id = 0;     // vendor id << 16 | product id
  uint32_t Location = 0;
  std::string SerialNumber;  // up to 16 characters
  std::string Description;   // up to 64 characters
  // How the device is driven, where more than one way is listed ("ftdi_sio", "libftdi1").
  std::string Route;
};

// An open device; closing is destroying it.
class TFtDevice {
public:
  virtual ~TFtDevice() = default;
  virtual FT_STATUS ResetDevice() = 0;
  virtual FT_STATUS SetTimeouts(uint32_t readMs, uint32_t writeMs) = 0;
  virtual FT_STATUS SetLatencyTimer(uint8_t ms) = 0;
  virtual FT_STATUS SetBaudRate(uint32_t bitsPerSecond) = 0;
  // Word length 7 or 8; stop bits 0 one, 1 one and a half, 2 two; parity 0 none,
  // 1 odd, 2 even, 3 mark, 4 space.
  virtual FT_STATUS SetDataCharacteristics(uint8_t wordLength, uint8_t stopBits, uint8_t parity) = 0;
  virtual FT_STATUS SetFlowControl(uint16_t mode, uint8_t xon, uint8_t xoff) = 0;
  virtual FT_STATUS Purge(uint32_t mask) = 0;
  // Bytes waiting to be read and still waiting to be sent.
  virtual FT_STATUS GetStatus(uint32_t& rxBytes, uint32_t& txBytes, uint32_t& events) = 0;
  // Reads what is there, up to count, waiting at most the read time-out for it.
  virtual FT_STATUS Read(uint8_t* buffer, uint32_t count, uint32_t& read) = 0;
  virtual FT_STATUS Write(const uint8_t* buffer, uint32_t count, uint32_t& written) = 0;
  // Bit 4 CTS, 5 DSR, 6 RI, 7 DCD.
  virtual FT_STATUS GetModemStatus(uint32_t& status) = 0;
  virtual FT_STATUS SetDtr(bool on) = 0;
  virtual FT_STATUS SetRts(bool on) = 0;
  virtual FT_STATUS GetDeviceInfo(TFtDeviceDetail& detail) = 0;
  virtual FT_STATUS GetDriverVersion(uint32_t& version) = 0;
  // USB full speed carries bytes between host and device at the start of 1 ms frames
  // only; a device linked without such frames gives 0.
  virtual uint32_t UsbFrameUs() const { return 1000; }
};

// Enumeration and opening.
class TFtBackend {
public:
  virtual ~TFtBackend() = default;
  virtual FT_STATUS CreateDeviceInfoList(uint32_t& count) = 0;
  virtual FT_STATUS GetDeviceInfoDetail(uint32_t index, TFtDeviceDetail& detail) = 0;
  // text: serial number or description (at most 49 characters); how: FT_OPEN_BY_*.
  virtual FT_STATUS OpenEx(const std::string& text, uint32_t how, std::unique_ptr<TFtDevice>& device) = 0;
};

// The text of a status for the user and the logs.
std::string FtStatusText(FT_STATUS status);
// "byte2.byte1.byte0" of a driver version.
std::string FtDriverVersionText(uint32_t version);
