/*
 * Runs one device in a worker thread and shares it with callers of Write and the line switches.
 * Execute opens the device, repeats Pass until a call fails or Terminated is set, closes the
 * device, reports a failure and sets Done, which Finish waits for. Deliver runs a callback in
 * place, or posts it and waits on Wake under StateLock. OutputGuard is taken before DeviceLock,
 * and DeviceLock is released before Deliver, because a handler may itself write or switch a line.
 * A failing Check in a direct write also sets Failure and so ends the loop.
 */
#include "adapters/dataportftdiclient.h"

#include <algorithm>
#include <chrono>

#include "support/rfutils.h"

namespace {

// Runs f when the scope ends, however it ends.
template <class F>
struct TAtExit {
  F Action;
  ~TAtExit() { Action(); }
};
// Spelled out for compilers without deduction for aggregates (clang 14).
template <class F>
TAtExit(F) -> TAtExit<F>;

// Device codes for the parity letters in either case; N and unknown letters give 0, no parity.
uint8_t ParityCode(char letter) {
  switch (letter) {
    case 'O': case 'o': return 1;
    case 'E': case 'e': return 2;
    case 'M': case 'm': return 3;
    case 'S': case 's': return 4;
    default: return 0;
  }
}

uint8_t StopBitsCode(TSerialStopBits stopBits) {
  switch (stopBits) {
    case stb15: return 1;
    case stb2: return 2;
    default: return 0;
  }
}

uint16_t FlowCode(TSerialFlowControl flow) {
  switch (flow) {
    case sfcSend: return FT_FLOW_RTS_CTS;
    case sfcReady: return FT_FLOW_DTR_DSR;
    case sfcSoft: return FT_FLOW_XON_XOFF;
    default: return FT_FLOW_NONE;
  }
}

constexpr uint8_t Xon = 0x11;
constexpr uint8_t Xoff = 0x13;
constexpr int OutputTries = 10;

}  // namespace

std::shared_ptr<TFtdiClient> TFtdiClient::Create(TFtBackend& backend, std::string target, TFtdiLineSettings settings,
                                                 bool halfDuplex, TMainThreadPost mainThread,
                                                 TFtdiClientCallbacks callbacks) {
  return std::shared_ptr<TFtdiClient>(new TFtdiClient(backend, std::move(target), settings, halfDuplex,
                                                      std::move(mainThread), std::move(callbacks)));
}

TFtdiClient::TFtdiClient(TFtBackend& backend, std::string target, TFtdiLineSettings settings, bool halfDuplex,
                         TMainThreadPost mainThread, TFtdiClientCallbacks callbacks)
    : Backend(backend),
      TargetText(std::move(target)),
      HalfDuplexMode(halfDuplex),
      MainThread(std::move(mainThread)),
      DataOnMain(callbacks.DataOnMain),
      ErrorOnMain(callbacks.ErrorOnMain),
      ConnectOnMain(callbacks.ConnectOnMain),
      WatchModem(callbacks.WatchModem),
      Callbacks(std::move(callbacks)),
      Settings(settings),
      ReadBuffer(ReadBufferSize) {}

// The last reference may be dropped by the thread itself when its owner let go of it.
TFtdiClient::~TFtdiClient() {
  if (!Worker.joinable()) return;
  // A thread cannot join itself, and destroying a std::thread that is still joinable would end the
  // program, so this case detaches.
  if (Worker.get_id() == std::this_thread::get_id()) {
    Worker.detach();
  } else {
    Terminate();
    Worker.join();
  }
}

void TFtdiClient::Start() {
  // The lambda's own reference keeps the object alive until Execute returns, even after the port
  // has dropped its pointer.
  Worker = std::thread([self = shared_from_this()] { self->Execute(); });
}

void TFtdiClient::Terminate() {
  {
    // Set under StateLock so that a waiter between testing its condition and going to sleep cannot
    // miss the wake-up.
    std::lock_guard lock(StateLock);
    Terminated = true;
  }
  Wake.notify_all();
}

void TFtdiClient::DetachCallbacks() {
  std::lock_guard lock(CallbackLock);
  Callbacks.Data = nullptr;
  Callbacks.Error = nullptr;
  Callbacks.Connect = nullptr;
}

bool TFtdiClient::Finish(uint32_t timeoutMs) {
  Terminate();
  bool ended = false;
  {
    std::unique_lock lock(StateLock);
    // Done is set at the very end of Execute, so the join after it is short; on a timeout the
    // thread is detached instead.
    ended = Wake.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return Done.load(); });
  }
  if (Worker.joinable()) {
    if (ended)
      Worker.join();
    else
      Worker.detach();
  }
  return ended;
}

bool TFtdiClient::InCallbackOnThisThread() const {
  std::lock_guard lock(StateLock);
  return InCallback && CallbackThread == std::this_thread::get_id();
}

void TFtdiClient::ChangeSettings(const TFtdiLineSettings& settings) {
  {
    std::lock_guard lock(SettingsLock);
    Settings = settings;
  }
  SettingsChanged = true;
}

std::string TFtdiClient::ErrorText() const {
  std::lock_guard lock(StateLock);
  return Error;
}

void TFtdiClient::Execute() {
  try {
    Run();
  } catch (...) {
    Fail(ExceptionText());
  }
  try {
    {
      // Closed before the failure is reported, and under DeviceLock so that a direct write cannot
      // be using the device meanwhile.
      std::lock_guard device(DeviceLock);
      Device.reset();
    }
    if (Failure) {
      const std::string text = ErrorText();
      Deliver(ErrorOnMain, [this, text] {
        if (Callbacks.Error) Callbacks.Error(text);
      });
    }
  } catch (...) {
    // The port is told nothing more; the device is closed either way.
  }
  DetachCallbacks();
  {
    std::lock_guard lock(StateLock);
    Done = true;
  }
  Wake.notify_all();
}

void TFtdiClient::Run() {
  if (!OpenDevice()) return;
  while (!Terminated && !Failure) {
    bool busy = false;
    if (!Pass(busy)) return;
    if (!busy) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

// A serial number opens by serial number, else a description by description.
bool TFtdiClient::OpenDevice() {
  const size_t colon = TargetText.find(':');
  const std::string description = TargetText.substr(0, colon);
  const std::string serial = colon == std::string::npos ? std::string() : TargetText.substr(colon + 1);
  std::unique_ptr<TFtDevice> device;
  FT_STATUS status = FT_DEVICE_NOT_FOUND;
  // "Adapter:A1" opens by the serial number "A1", "Adapter:" by description; with both parts empty
  // the status stays FT_DEVICE_NOT_FOUND.
  if (!serial.empty())
    status = Backend.OpenEx(serial.substr(0, TargetLimit), FT_OPEN_BY_SERIAL_NUMBER, device);
  else if (!description.empty())
    status = Backend.OpenEx(description.substr(0, TargetLimit), FT_OPEN_BY_DESCRIPTION, device);
  // Later steps use Device without a null test, so success without a device counts as a failure.
  if (status == FT_OK && !device) status = FT_INVALID_HANDLE;
  if (!Check(status, "FT_OpenEx")) return false;
  std::lock_guard lock(DeviceLock);
  Device = std::move(device);
  return true;
}

bool TFtdiClient::Pass(bool& busy) {
  // The flag starts true, so the first pass applies the settings and reports the connection; a
  // later change repeats both. It is cleared before the settings are read, so a change arriving
  // meanwhile is picked up by the next pass.
  if (SettingsChanged.exchange(false)) {
    if (!ApplySettings()) return false;
    Deliver(ConnectOnMain, [this] {
      if (Callbacks.Connect) Callbacks.Connect();
    });
  }
  if (WatchModem && !PollModem()) return false;
  if (!ReadInput(busy)) return false;
  return !HalfDuplexMode || WritePending(busy);
}

bool TFtdiClient::ApplySettings() {
  TFtdiLineSettings line;
  {
    std::lock_guard lock(SettingsLock);
    line = Settings;
  }
  const uint32_t baud = line.BaudRate > 0 ? uint32_t(line.BaudRate) : 9600;
  // Capped before the cast to uint8_t, where 264 would otherwise wrap to 8.
  const uint8_t bits = line.DataBits > 0 ? uint8_t(std::min(line.DataBits, 255)) : 8;
  std::lock_guard lock(DeviceLock);
  // The chain stops at the first failing call. The purge throws away bytes received or queued
  // before the new settings took effect.
  return Check(Device->ResetDevice(), "FT_ResetDevice") && Check(Device->SetBaudRate(baud), "FT_SetBaudRate") &&
         Check(Device->SetDataCharacteristics(bits, StopBitsCode(line.StopBits), ParityCode(line.Parity)),
               "FT_SetDataCharacteristics") &&
         Check(Device->SetFlowControl(FlowCode(line.FlowControl), Xon, Xoff), "FT_SetFlowControl") &&
         Check(Device->SetTimeouts(DeviceTimeoutMs, DeviceTimeoutMs), "FT_SetTimeouts") &&
         Check(Device->Purge(FT_PURGE_RX | FT_PURGE_TX), "FT_Purge") &&
         Check(Device->ResetDevice(), "FT_ResetDevice_2");
}

bool TFtdiClient::PollModem() {
  uint32_t status = 0;
  {
    std::lock_guard lock(DeviceLock);
    if (!Check(Device->GetModemStatus(status), "FT_GetModemStatus")) return false;
  }
  // LastModem starts at UINT32_MAX, so a first status such as 0x10 counts as a change and is
  // announced.
  if (status == LastModem) return true;
  LastModem = status;
  Modem = status;
  Deliver(true, [this] {
    if (Callbacks.Data) Callbacks.Data(std::string());
  });
  return true;
}

bool TFtdiClient::ReadInput(bool& busy) {
  uint32_t got = 0;
  {
    std::lock_guard lock(DeviceLock);
    uint32_t waiting = 0, sending = 0, events = 0;
    if (!Check(Device->GetStatus(waiting, sending, events), "FT_GetStatus")) return false;
    if (waiting == 0) return true;
    // Asks for no more than is already waiting, so Read need not sit out its timeout. With 70000
    // bytes waiting, 65536 are read now and 4464 are left for the next pass, which follows without
    // a sleep.
    const uint32_t wanted = std::min<uint32_t>(waiting, ReadBufferSize);
    if (!Check(Device->Read(ReadBuffer.data(), wanted, got), "FT_Read")) return false;
    got = std::min(got, wanted);
  }
  if (got == 0) return true;
  busy = true;
  std::string data(reinterpret_cast<const char*>(ReadBuffer.data()), got);
  Deliver(DataOnMain, [this, data = std::move(data)] {
    if (Callbacks.Data) Callbacks.Data(data);
  });
  return true;
}

bool TFtdiClient::WritePending(bool& busy) {
  // While the owner holds the output to add data, this pass skips the write rather than wait.
  std::unique_lock guard(OutputGuard, std::try_to_lock);
  if (!guard.owns_lock() || PendingOutput.empty()) return true;
  size_t written = 0;
  bool ok = false;
  {
    std::lock_guard lock(DeviceLock);
    ok = WriteChunks(PendingOutput, written);
  }
  PendingOutput.erase(0, written);
  if (written) busy = true;
  return ok;
}

bool TFtdiClient::Write(const std::string& data) {
  if (!AcquireOutput()) return false;
  std::unique_lock guard(OutputGuard, std::adopt_lock);
  // True here means queued; WritePending sends the data from the client thread.
  if (HalfDuplexMode) {
    PendingOutput += data;
    return true;
  }
  std::unique_lock device(DeviceLock, std::defer_lock);
  // Tested once the lock is held, as Execute may have closed the device during the wait.
  if (!LockDevice(device) || !Device || Failure || Terminated) return false;
  size_t written = 0;
  return WriteChunks(data, written) && written == data.size();
}

// Chunks of at most WriteChunk bytes while the device has room; stops at the first
// short write. Device and DeviceLock are held by the caller.
bool TFtdiClient::WriteChunks(const std::string& data, size_t& written) {
  written = 0;
  while (written < data.size()) {
    uint32_t waiting = 0, sending = 0, events = 0;
    if (!Check(Device->GetStatus(waiting, sending, events), "FT_GetStatus")) return false;
    // For 1300 bytes and a device that sends nothing meanwhile, 512 go at backlog 0 and 512 more
    // at backlog 512; then 1024 is over the limit and the call returns true with written at 1024.
    if (sending > TxBacklogLimit) return true;
    const uint32_t chunk = uint32_t(std::min<size_t>(WriteChunk, data.size() - written));
    uint32_t taken = 0;
    const auto* bytes = reinterpret_cast<const uint8_t*>(data.data() + written);
    if (!Check(Device->Write(bytes, chunk, taken), "FT_Write")) return false;
    if (taken == 0 || taken > chunk) taken = chunk;  // 0 is reported for a whole chunk taken
    written += taken;
    if (taken < chunk) return true;
  }
  return true;
}

// Line switches are not worth ending the client for: a dead device shows in the
// client's next status call.
void TFtdiClient::SwitchDtr(bool on) {
  std::unique_lock device(DeviceLock, std::defer_lock);
  if (LockDevice(device) && Device) (void)Device->SetDtr(on);
}

void TFtdiClient::SwitchRts(bool on) {
  std::unique_lock device(DeviceLock, std::defer_lock);
  if (LockDevice(device) && Device) (void)Device->SetRts(on);
}

// Success leaves OutputGuard locked for the caller to adopt; ten tries with 1 ms sleeps give up
// after roughly 10 ms.
bool TFtdiClient::AcquireOutput() {
  for (int attempt = 0; attempt < OutputTries; ++attempt) {
    if (OutputGuard.try_lock()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return false;
}

bool TFtdiClient::LockDevice(std::unique_lock<std::mutex>& lock) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(DeviceWaitMs);
  while (!lock.try_lock()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

bool TFtdiClient::Check(FT_STATUS status, const char* call) {
  if (status == FT_OK) return true;
  Fail(std::string(call) + ": " + FtStatusText(status));
  return false;
}

// The first failure is the one reported.
void TFtdiClient::Fail(const std::string& text) {
  std::lock_guard lock(StateLock);
  if (Failure) return;
  Error = text;
  Failure = true;
}

void TFtdiClient::Deliver(bool onMain, std::function<void()> body) {
  if (Terminated) return;
  if (!onMain || !MainThread) {
    RunCallback(body);
    return;
  }
  // Shared with the posted task, which may run after this function has stopped waiting and
  // returned.
  auto call = std::make_shared<TMainCall>();
  MainThread([self = shared_from_this(), call, body] { self->RunPosted(call, body); });
  std::unique_lock lock(StateLock);
  // Termination ends the wait only for a callback that has not begun; one already running is
  // waited out.
  Wake.wait(lock, [&] { return call->Done || (Terminated && !call->Running); });
  call->Abandoned = true;
}

void TFtdiClient::RunCallback(const std::function<void()>& body) {
  {
    std::lock_guard lock(StateLock);
    InCallback = true;
    CallbackThread = std::this_thread::get_id();
  }
  // Declared before the lock and so destroyed after it: as long as this thread holds CallbackLock,
  // InCallbackOnThisThread stays true and the port's StopClient does not try to take the lock
  // again.
  TAtExit end{[this] { EndCallback(); }};
  std::lock_guard lock(CallbackLock);
  body();
}

void TFtdiClient::EndCallback() {
  std::lock_guard lock(StateLock);
  InCallback = false;
  CallbackThread = std::thread::id();
}

// On the main thread: runs the callback unless the client stopped waiting for it.
void TFtdiClient::RunPosted(const std::shared_ptr<TMainCall>& call, const std::function<void()>& body) {
  {
    std::lock_guard lock(StateLock);
    // This test and the Running mark form one step under StateLock, so either the client sees the
    // callback running or the callback sees that it was abandoned.
    if (call->Abandoned || Terminated) return;
    call->Running = true;
  }
  // Runs even when the handler throws; otherwise Running would stay set and the client would wait
  // for ever.
  TAtExit done{[&] {
    {
      std::lock_guard lock(StateLock);
      call->Running = false;
      call->Done = true;
    }
    Wake.notify_all();
  }};
  RunCallback(body);
}
