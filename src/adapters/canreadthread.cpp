/*
 * Runs the thread that owns the USB adapter: Execute opens and prepares the device, repeats Pass
 * until Terminate or a failed device call, and then releases the handle. A pass reads the waiting
 * bytes, frames the next packet once the transmit buffer is empty, and writes; if nothing moved it
 * naps and looks after a requested reset and changed channel or speed settings. Outgoing packets
 * come from the thread's own command queue and the owner's packet queue. After an adapter command
 * a quiet period holds back new packets while reading goes on.
 */
#include "adapters/canreadthread.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <utility>

#include <sys/prctl.h>

#include "adapters/fenra.h"
#include "support/rfutils.h"
#include "support/ticks.h"

namespace {

constexpr size_t MaxSerialLength = 49;

std::string Trimmed(const std::string& text) {
  const size_t begin = text.find_first_not_of(" \t\r\n");
  if (begin == std::string::npos) return {};
  return text.substr(begin, text.find_last_not_of(" \t\r\n") - begin + 1);
}

}  // namespace

TCANReadThread::TCANReadThread(TFenra& owner, const std::string& serialNumber, TCANThreadEvents events)
    : Owner(owner), Events(std::move(events)), Serial(Trimmed(serialNumber)) {}

// The thread must be joined before its members go; destroying a std::thread that is still joinable
// ends the program.
TCANReadThread::~TCANReadThread() {
  Terminate();
  WaitFor();
}

// Does nothing while a worker has not been joined, even if its loop has already ended.
void TCANReadThread::Start() {
  if (!Worker.joinable()) Worker = std::thread([this] { Execute(); });
}

// Timed waits of this thread end within microseconds of their time rather than the
// default 50 us of slack, for the frames it holds back to a gap.
void TCANReadThread::TightenTimerSlack() { prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL); }

// Only sets a flag, which RunLoop looks at between passes; a pass under way, with its nap, is
// finished first.
void TCANReadThread::Terminate() { Terminated = true; }

// Not for the worker itself, and so not for an event handler it calls: a thread cannot join
// itself.
void TCANReadThread::WaitFor() {
  if (Worker.joinable()) Worker.join();
}

std::string TCANReadThread::SerialNumber() const {
  std::lock_guard guard(InfoLock);
  return Serial;
}

std::string TCANReadThread::Description() const {
  std::lock_guard guard(InfoLock);
  return Desc;
}

std::string TCANReadThread::DriverVersion() const {
  std::lock_guard guard(InfoLock);
  return Driver;
}

std::string TCANReadThread::AdapterVersion() const {
  std::lock_guard guard(InfoLock);
  return Version;
}

void TCANReadThread::SetInfo(std::string& field, const std::string& value) {
  std::lock_guard guard(InfoLock);
  field = value;
}

void TCANReadThread::Trace(const std::string& text) {
  if (Owner.LogEnabled()) Owner.Logger.Log(7, text);
}

void TCANReadThread::Warn(const std::string& text) {
  if (Owner.LogEnabled()) Owner.Logger.Log(4, text);
}

void TCANReadThread::Execute() {
  // An exception that left the thread function would end the whole program.
  try {
    const std::string serial = SerialNumber();
    Trace("Открываем USB устройство с серийным номером: " + serial);
    TightenTimerSlack();
    OpenDevice();
    if (Handle) InitDevice();
    if (IsOpened) {
      if (Events.OnOpen) Events.OnOpen(*this);
      RunLoop();
    }
  } catch (...) {
    Warn("Ошибка при работе USB устройства: " + ExceptionText());
  }
  // The handle is released before Done is set, so whoever sees Done finds the device closed.
  Handle.reset();
  IsOpened = false;
  Done = true;
}

void TCANReadThread::OpenDevice() {
  try {
    // An empty serial number opens nothing; Handle stays null and the thread ends without OnOpen.
    const std::string serial = SerialNumber().substr(0, MaxSerialLength);
    if (serial.empty()) return;
    std::unique_ptr<TFtDevice> device;
    if (Owner.Backend().OpenEx(serial, FT_OPEN_BY_SERIAL_NUMBER, device) == FT_OK) Handle = std::move(device);
  } catch (...) {
    Handle.reset();
    Warn("Ошибка при открытии USB устройства: " + ExceptionText());
  }
}

void TCANReadThread::InitDevice() {
  try {
    // Short time-outs instead of none: a device call never holds the thread long.
    Handle->SetTimeouts(ReadTimeoutMs, WriteTimeoutMs);
    Handle->SetLatencyTimer(LatencyTimerMs);
    TFtDeviceDetail detail;
    if (Handle->GetDeviceInfo(detail) == FT_OK) {
      // From here on SerialNumber() gives what the device itself reports.
      SetInfo(Serial, detail.SerialNumber);
      SetInfo(Desc, detail.Description);
    }
    uint32_t version = 0;
    if (Handle->GetDriverVersion(version) == FT_OK) SetInfo(Driver, FtDriverVersionText(version));
    // Read before the next line, which builds the estimate of frame starts from this link's frame
    // length.
    LinkFrameUs = Handle->UsbFrameUs();
    GappedStart = TArbitrationEstimate(ReceiveLagUs(LinkFrameUs));
    IsOpened = Handle->ResetDevice() == FT_OK;
  } catch (...) {
    IsOpened = false;
    Warn("Ошибка при инициализации USB устройства: " + ExceptionText());
  }
}

void TCANReadThread::RunLoop() {
  try {
    while (!Terminated && Pass()) {
    }
  } catch (...) {
    Warn("Ошибка при работе USB устройства: " + ExceptionText());
  }
}

// One pass of the loop; false ends the thread.
bool TCANReadThread::Pass() {
  const uint64_t pushes = Owner.PacketQueue.PushCount();
  uint32_t waiting = 0, backlog = 0, events = 0;
  // Taken before the status call, so bytes the status does not report can only have come after
  // this time.
  LookUs = TickUs();
  if (Handle->GetStatus(waiting, backlog, events) != FT_OK) {
    Warn("Ошибка FT_GetStatus()");
    return false;
  }
  bool idle = true;
  if (!ReadDevice(waiting, idle)) return false;
  if (QuietUntil != 0 && Tick64() >= QuietUntil) QuietUntil = 0;
  // One queued packet has to be written out in full before the next is framed, as TxHolding and
  // TxGapped describe a single packet.
  if (TxCount == 0 && QuietUntil == 0) FrameNextPacket();
  if (!WriteDevice(backlog, idle)) return false;
  if (idle) {
    // A frame the program queues meanwhile goes out at once, not after the nap; a
    // frame held back goes out when its gap has passed.
    Owner.PacketQueue.WaitForPush(pushes, NapUs());
    // Reached on idle passes only, so steady traffic puts off resets and setting changes.
    Housekeeping();
  }
  return true;
}

// A held frame due in 300 us gives a nap of 300 us or NapLimitUs, whichever is less; one already
// due gives 0, and with no frame held the nap is NapLimitUs.
std::chrono::microseconds TCANReadThread::NapUs() const {
  const uint64_t now = TickUs();
  if (HeldDueUs == 0) return std::chrono::microseconds(NapLimitUs);
  return std::chrono::microseconds(HeldDueUs > now ? std::min(HeldDueUs - now, NapLimitUs) : 0);
}

bool TCANReadThread::ReadDevice(uint32_t waiting, bool& idle) {
  const size_t room = RxBuffer.size() - RxCount;
  if (waiting == 0) ClearedUs = LookUs;
  // With the receive buffer full the bytes stay in the device for a later pass.
  if (waiting == 0 || room == 0) return true;
  const uint32_t asked = static_cast<uint32_t>(std::min<size_t>(waiting, room));
  uint32_t got = 0;
  if (Handle->Read(RxBuffer.data() + RxCount, asked, got) != FT_OK) {
    Warn("Ошибка FT_Read()");
    return false;
  }
  // Keeps RxCount within the buffer whatever count the device reports.
  got = std::min(got, asked);
  if (got == 0) return true;
  idle = false;
  TakeInReceived(got);
  // Moved on only after the frames were delivered, because DeliverFrame measures from the earlier
  // look. After a partial read the device was not emptied, and the old time stands.
  if (got == waiting) ClearedUs = LookUs;
  return true;
}

// Takes bytes in without a device, along the same path as ReadDevice. With room for 100 bytes and
// 130 offered it takes 100 and returns that, so the caller knows what is left over.
size_t TCANReadThread::Receive(const uint8_t* bytes, size_t count) {
  const size_t taken = std::min(count, RxBuffer.size() - RxCount);
  if (taken == 0) return 0;
  std::memcpy(RxBuffer.data() + RxCount, bytes, taken);
  TakeInReceived(taken);
  return taken;
}

void TCANReadThread::TakeInReceived(size_t count) {
  // Logged before RxCount grows, since the new bytes begin at its old value.
  if (Owner.LogEnabled()) Trace("CAN->PC: RAW_READ=" + HexDump(RxBuffer.data() + RxCount, count));
  RxCount += count;
  TFenraCounters::Add(Stats.BytesRead, count);
  try {
    ExtractRxPacket();
  } catch (...) {
    Warn("ExtractRxPacket(): " + ExceptionText());
  }
}

bool TCANReadThread::WriteDevice(uint32_t deviceBacklog, bool& idle) {
  // While the driver still holds a long backlog, the packet waits in the transmit buffer.
  if (TxCount == 0 || deviceBacklog >= TxBacklogLimit) return true;
  const uint32_t offered = static_cast<uint32_t>(TxCount);
  uint32_t written = 0;
  if (Handle->Write(TxBuffer.data(), offered, written) != FT_OK) {
    Warn("Ошибка FT_Write()");
    return false;
  }
  // TxCount - written below is unsigned and would wrap round if more were reported than offered.
  if (written > offered) {
    written = offered;
    TFenraCounters::Add(Stats.WriteOverruns);
  }
  // A partial write does not count as progress: of 20 bytes with 12 written, the other 8 move to
  // the front and go out on a later pass, after the nap if nothing was read either.
  if (written == offered) idle = false;
  TFenraCounters::Add(Stats.BytesWritten, written);
  if (Owner.LogEnabled()) Trace("PC->CAN: RAW_WRITE=" + HexDump(TxBuffer.data(), written));
  std::lock_guard guard(TxLock);
  std::memmove(TxBuffer.data(), TxBuffer.data() + written, TxCount - written);
  TxCount -= written;
  if (TxCount == 0) {
    const uint64_t now = TickUs();
    // Only a packet from the owner's queue sets this time, and only one with a gap of its own is
    // reported to the estimate.
    if (TxHolding) TxWrittenUs = now;
    if (TxGapped) GappedStart.Handed(now);
    TxHolding = TxGapped = false;
  }
  return true;
}

// At most one packet per pass, adapter commands first.
void TCANReadThread::FrameNextPacket() {
  TCANPacket packet;
  if (CommandQueue.Pop(packet) && SendPacket(packet.Data.data(), packet.Length) != 0) return;
  // Raised before the pop, so that at no moment has a packet left the queue with neither this flag
  // nor TxCount showing it.
  TxHolding = true;
  HeldDueUs = 0;
  // With the last start at 10000 and a hold of 500 the packet is due at 10500; at 10200 it stays
  // queued and HeldDueUs tells NapUs when to wake. Without a hold or a known start, at is 0 and
  // the packet goes now.
  const auto due = [this](const TCANPacket& next) {
    const uint64_t from = GappedStart.LatestStartUs();
    const uint64_t at = next.HoldUs != 0 && from != 0 ? from + next.HoldUs : 0;
    if (at <= TickUs()) return true;
    HeldDueUs = at;
    return false;
  };
  const bool framed = Owner.PacketQueue.PopIf(packet, due) && SendPacket(packet.Data.data(), packet.Length) != 0;
  if (framed) TxGapped = packet.HoldUs != 0;
  if (!framed && TxCount == 0) TxHolding = false;
}

// Returns the bytes now in the transmit buffer, not just this packet's; 0 means nothing was added,
// because the payload was empty, a quiet period is running or the packet did not fit.
size_t TCANReadThread::SendPacket(const uint8_t* payload, size_t length) {
  if (length == 0 || QuietRunning()) return 0;
  std::lock_guard guard(TxLock);
  const size_t framed = FramePacket(payload, length, TxBuffer.data() + TxCount, TxBuffer.size() - TxCount);
  if (framed == 0) return 0;
  TxCount += framed;
  if (payload[0] == FenraKindFrame) TFenraCounters::Add(Stats.FramesSent);
  TFenraCounters::Add(Stats.PacketsSent);
  return TxCount;
}

bool TCANReadThread::QuietRunning() const { return QuietUntil != 0 && Tick64() < QuietUntil; }

void TCANReadThread::StartQuietPeriod() { QuietUntil = Tick64() + QuietPeriodMs; }

void TCANReadThread::Housekeeping() {
  // The exchange clears the request as it reads it, so one request gives one reset and a request
  // made meanwhile is kept for a later pass.
  if (ResetRequest.exchange(false)) {
    SendReset();
    // Started after the command is framed, as SendPacket refuses everything during a quiet period.
    // WriteDevice does not look at it and still sends the command.
    StartQuietPeriod();
  }
  const int channel = Owner.ChannelSetting();
  if (!QuietRunning() && channel != CurrentChannel && channel != 255) SendChannel(channel);
  const int speed = Owner.SpeedSetting();
  // Checked afresh, because a channel command just framed starts a quiet period; the speed then
  // waits for a later pass. Codes 0 to 8 are sent, others ignored.
  if (!QuietRunning() && speed >= 0 && speed < 9 && speed != CurrentSpeed) SendSpeed(speed);
}

void TCANReadThread::SendReset() {
  if (!IsOpened) return;
  Trace("PC -> Фенра: Команда сброса");
  Handle->Purge(FT_PURGE_RX | FT_PURGE_TX);
  if (Handle->ResetDevice() != FT_OK) return;
  const TFenraPayload payload = ResetPayload();
  SendPacket(payload.data(), payload.size());
}

void TCANReadThread::SendChannel(int mode) {
  Trace("PC -> Фенра: Команда установки канала " + std::to_string(mode));
  CurrentChannel = mode;
  // The channel is combined with the state byte from the adapter's last V reply.
  const TFenraPayload payload = ChannelPayload(ChannelStateByte(mode, LastState));
  if (SendPacket(payload.data(), payload.size()) != 0) StartQuietPeriod();
}

void TCANReadThread::SendSpeed(int code) {
  Trace("PC -> Фенра: Команда установки скорости " + std::to_string(code));
  CurrentSpeed = code;
  // The old speed no longer holds; the next V reply fills it in again.
  LastSpeed = FenraSpeedUnknown;
  const TFenraPayload payload = SpeedPayload(static_cast<uint8_t>(code));
  if (SendPacket(payload.data(), payload.size()) != 0) StartQuietPeriod();
}
