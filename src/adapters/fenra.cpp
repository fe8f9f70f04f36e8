/*
 * Runs the main-thread side of the adapter around Worker, the I/O thread object that exists from
 * Open until Close. Outgoing frames become packets in PacketQueue, while adapter commands go to
 * the worker's own CommandQueue. State queries are answered by the worker, or by a default when
 * there is none. The watchdog timer compares the worker's last packet time with InactivityTimeout
 * and raises HasTimedOut, which arriving frames clear from the I/O thread.
 */
#include "adapters/fenra.h"

#include <utility>

#include "support/ticks.h"

TFenra::TFenra(TFtBackend& backend, std::string logFolder) : Devices(backend), Folder(std::move(logFolder)) {
  Logger.SetFileName(Folder + "canusb.log");
  Logger.SetAppName("canusb");
  Logger.SetTimeFormat("HH:NN:SS.ZZZ");
  Logger.SetWrapCount(0);
  Logger.SetSyslogHost("127.0.0.1");
}

// The thread must end before member destruction starts, because members declared after Worker,
// such as Channel and Speed, would be destroyed while it still reads them.
TFenra::~TFenra() { Close(); }

bool TFenra::EnumerateDevices(std::vector<TFtDeviceInfo>& list, const std::string& filter) {
  list.clear();
  uint32_t count = 0;
  if (Devices.CreateDeviceInfoList(count) != FT_OK) return false;
  for (uint32_t index = 0; index < count; ++index) {
    TFtDeviceDetail detail;
    if (Devices.GetDeviceInfoDetail(index, detail) != FT_OK) continue;
    if (!filter.empty() && detail.Description.find(filter) == std::string::npos) continue;
    // Index stays the position in the backend's list: with three devices and the second filtered
    // out, the entries carry 0 and 2.
    list.push_back({index, detail.Type, detail.Id, detail.SerialNumber, detail.Description});
  }
  return !list.empty();
}

bool TFenra::Open(const std::string& serialNumber) {
  Close();
  IsActive = true;
  TCANThreadEvents events = ThreadEvents;
  // The user's handler is copied here, so a later change to ThreadEvents takes effect at the next
  // Open.
  events.OnFrame = [this, user = ThreadEvents.OnFrame](TCANReadThread& thread) {
    HasTimedOut = false;
    if (user) user(thread);
  };
  Worker = std::make_unique<TCANReadThread>(*this, serialNumber, std::move(events));
  Worker->SetStatistics(Stats);
  Worker->Start();
  WatchdogOn = true;
  // True tells that the thread was started; whether the device is open is answered by IsConnected.
  return true;
}

void TFenra::Close() {
  IsActive = false;
  Stats.Reset();
  // The worker goes before the queues are cleared, or a running thread could still put frames into
  // an emptied queue.
  Worker.reset();
  HasTimedOut = false;
  WatchdogOn = false;
  FrameQueue.Clear();
  PacketQueue.Clear();
}

bool TFenra::IsConnected() const { return Worker && Worker->Opened(); }

bool TFenra::SendFrame(uint32_t id, const uint8_t* data, size_t length, uint32_t holdUs) {
  if (!IsConnected()) return false;
  const TFenraPayload payload = FramePayload(id, data, length);
  return PacketQueue.PushData(id, payload.size(), payload.data(), holdUs);
}

bool TFenra::SendFrame(const TCanFrame& frame) { return SendFrame(frame.Id, frame.Data.data(), frame.Len); }

bool TFenra::SendHeldFrame(const TCanFrame& frame, uint32_t gapUs) {
  return SendFrame(frame.Id, frame.Data.data(), frame.Len, gapUs);
}

// The queue is asked before the thread: the thread marks itself holding before it
// takes a packet from the queue, so a frame is never between the two unseen.
bool TFenra::Transmitting(uint64_t& lastSentUs) const {
  lastSentUs = Worker ? Worker->LastWrittenUs() : 0;
  if (!IsConnected()) return false;
  return PacketQueue.Count() > 0 || Worker->Holding();
}

bool TFenra::SendAdapterCommand(const uint8_t* bytes, size_t length) {
  // Unlike SendFrame this needs only a worker, so a command can be queued before the device is
  // open.
  return Worker && Worker->CommandQueue.PushData(0, length, bytes);
}

bool TFenra::Ping() {
  if (LogEnabled()) Logger.Log(7, "PC -> Фенра: Пинг");
  const TFenraPayload payload = PingPayload();
  return SendAdapterCommand(payload.data(), payload.size());
}

void TFenra::RequestReset() {
  if (Worker) Worker->RequestReset();
}

std::string TFenra::SerialNumber() const { return Worker ? Worker->SerialNumber() : std::string(); }
std::string TFenra::Description() const { return Worker ? Worker->Description() : std::string(); }
std::string TFenra::DriverVersion() const { return Worker ? Worker->DriverVersion() : std::string(); }
std::string TFenra::AdapterVersion() const { return Worker ? Worker->AdapterVersion() : std::string(); }
uint8_t TFenra::ReportedSpeed() const { return Worker ? Worker->ReportedSpeed() : FenraSpeedUnknown; }
TFenraStateBits TFenra::StateBits() const { return DecodeStateByte(Worker ? Worker->StateByte() : 0); }
bool TFenra::CrcOk() const { return Worker && Worker->CrcOk(); }
bool TFenra::LoaderReady() const { return Worker && Worker->LoaderReady(); }

TFenraStatistics TFenra::GetStatistics() {
  if (Worker) Stats = Worker->Statistics();
  return Stats;
}

bool TFenra::LoadSettings(const TIniFile& ini) {
  Channel = static_cast<int32_t>(ini.ReadInt64(SettingsSection, "CHANNEL", Channel));
  Speed = static_cast<int32_t>(ini.ReadInt64(SettingsSection, "SPEED", Speed));
  SetCANInactivityTimeout(
      static_cast<uint32_t>(ini.ReadInt64(SettingsSection, "CAN_INACTIVITY_TIMEOUT", InactivityTimeout)));
  return true;
}

bool TFenra::SaveSettings(TIniFile& ini) const {
  ini.WriteInteger(SettingsSection, "CHANNEL", Channel);
  ini.WriteInteger(SettingsSection, "SPEED", Speed);
  ini.WriteInteger(SettingsSection, "CAN_INACTIVITY_TIMEOUT", InactivityTimeout);
  return true;
}

void TFenra::SetCANInactivityTimeout(uint32_t ms) {
  InactivityTimeout = ms;
  WatchdogOn = ms != 0;
  if (WatchdogOn) HasTimedOut = false;
}

void TFenra::WatchdogTimerTimer() {
  const uint64_t now = Tick64();
  Logger.Tick(now);
  if (!WatchdogOn || !Worker) return;
  // The limit must be exceeded: with 5000 ms and a last packet at 10000, the call at 15000 passes
  // and the one at 16000 fires.
  if (InactivityTimeout > 0 && ElapsedMs(Worker->LastPacketTime(), now) > InactivityTimeout) {
    // Once fired, the watchdog stays off until the timeout is set again or the adapter reopened.
    WatchdogOn = false;
    HasTimedOut = true;
    // Called last, with both flags already set, so a handler may reopen the adapter or set the
    // timeout and its changes stand.
    if (OnCANTimeout) OnCANTimeout(*this);
  } else {
    HasTimedOut = false;
  }
}
