#pragma once
// The client thread of an FTDI serial port. It opens the device by serial number or
// description, applies the line settings (again whenever the owner changes them),
// then loops: watches the modem signals, reads what the device has and, in
// half-duplex mode, writes the pending output. The first failing call ends it with
// "call: status text"; it always closes the device behind itself.
//
// Callbacks towards the port run either directly in this thread or on the owner's
// main thread through its poster; a main-thread callback is waited for, like a
// synchronous call, until it has run or the client is terminated. Once terminated
// the client delivers nothing more, and the owner can let go of it after a bounded
// wait even when a device call never returns: the thread keeps the object alive.
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "adapters/d2xx.h"
#include "adapters/dataportuart.h"

// Runs a task on the owner's main thread, later; the poster must not run it inline.
using TMainThreadPost = std::function<void(std::function<void()> task)>;

struct TFtdiLineSettings {
  int BaudRate = 9600;
  int DataBits = 8;
  char Parity = 'N';
  TSerialStopBits StopBits = stb1;
  TSerialFlowControl FlowControl = sfcNone;
};

struct TFtdiClientCallbacks {
  std::function<void(const std::string& data)> Data;  // empty data: modem signals changed
  std::function<void(const std::string& error)> Error;
  std::function<void()> Connect;
  // Which callbacks go through the main-thread poster; modem changes always do.
  bool DataOnMain = false;
  bool ErrorOnMain = false;
  bool ConnectOnMain = false;
  bool WatchModem = false;
};

class TFtdiClient : public std::enable_shared_from_this<TFtdiClient> {
public:
  static constexpr size_t ReadBufferSize = 65536;
  static constexpr uint32_t DeviceTimeoutMs = 100;
  static constexpr uint32_t WriteChunk = 512;
  // A write waits while the device still holds more than this to send.
  static constexpr uint32_t TxBacklogLimit = 512;
  static constexpr size_t TargetLimit = 49;
  // How long a direct write or line switch waits for the client's device call to end.
  static constexpr uint32_t DeviceWaitMs = 2 * DeviceTimeoutMs;

  // target: description ":" serial number. Created stopped.
  static std::shared_ptr<TFtdiClient> Create(TFtBackend& backend, std::string target, TFtdiLineSettings settings,
                                             bool halfDuplex, TMainThreadPost mainThread,
                                             TFtdiClientCallbacks callbacks);
  TFtdiClient(const TFtdiClient&) = delete;
  TFtdiClient& operator=(const TFtdiClient&) = delete;
  ~TFtdiClient();

  void Start();
  void Terminate();
  // Drops the callbacks; waits while one is running in another thread.
  void DetachCallbacks();
  // Terminates, then waits up to timeoutMs for the thread; true when it ended in time.
  // Either way the thread is no longer joinable afterwards.
  bool Finish(uint32_t timeoutMs);
  // True while the calling thread is running one of this client's callbacks.
  bool InCallbackOnThisThread() const;

  // Applied on the next pass.
  void ChangeSettings(const TFtdiLineSettings& settings);
  // Writes now, or queues the data in half-duplex mode; false when the output stays
  // busy, the device is not open or not everything was taken.
  bool Write(const std::string& data);
  void SwitchDtr(bool on);
  void SwitchRts(bool on);

  // The last modem status read, bit 4 CTS, 5 DSR, 6 RI, 7 DCD.
  uint32_t ModemStatus() const { return Modem; }
  std::string ErrorText() const;

private:
  struct TMainCall {
    bool Running = false;
    bool Done = false;
    bool Abandoned = false;
  };

  TFtdiClient(TFtBackend& backend, std::string target, TFtdiLineSettings settings, bool halfDuplex,
              TMainThreadPost mainThread, TFtdiClientCallbacks callbacks);

  void Execute();
  void Run();
  bool OpenDevice();
  bool Pass(bool& busy);
  bool ApplySettings();
  bool PollModem();
  bool ReadInput(bool& busy);
  bool WritePending(bool& busy);
  bool WriteChunks(const std::string& data, size_t& written);
  bool Check(FT_STATUS status, const char* call);
  void Fail(const std::string& text);
  bool AcquireOutput();
  // Takes DeviceLock within DeviceWaitMs, for callers that are not the client.
  bool LockDevice(std::unique_lock<std::mutex>& lock);
  void Deliver(bool onMain, std::function<void()> body);
  void RunCallback(const std::function<void()>& body);
  void RunPosted(const std::shared_ptr<TMainCall>& call, const std::function<void()>& body);
  void EndCallback();

  TFtBackend& Backend;
  const std::string TargetText;
  const bool HalfDuplexMode;
  const TMainThreadPost MainThread;
  const bool DataOnMain;
  const bool ErrorOnMain;
  const bool ConnectOnMain;
  const bool WatchModem;

  std::thread Worker;
  std::atomic<bool> Terminated{false};
  std::atomic<bool> Failure{false};  // a call failed, here or in a direct write
  std::atomic<bool> Done{false};
  std::atomic<uint32_t> Modem{0};

  mutable std::mutex StateLock;  // the fields below, with Wake
  std::condition_variable Wake;
  std::string Error;
  bool InCallback = false;
  std::thread::id CallbackThread;

  std::mutex CallbackLock;
  TFtdiClientCallbacks Callbacks;

  std::mutex SettingsLock;
  TFtdiLineSettings Settings;
  std::atomic<bool> SettingsChanged{true};

  // Device calls from this thread and from direct writes take turns.
  std::mutex DeviceLock;
  std::unique_ptr<TFtDevice> Device;
  std::vector<uint8_t> ReadBuffer;
  uint32_t LastModem = UINT32_MAX;

  std::mutex OutputGuard;  // the pending output and who writes
  std::string PendingOutput;
};
