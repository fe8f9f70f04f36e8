// The receive side of the adapter's I/O thread: packets taken out of the receive
// buffer, adapter replies and CAN frames acted on and counted.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "adapters/canreadthread.h"
#include "adapters/fenra.h"
#include "support/rfutils.h"
#include "support/ticks.h"

namespace {

const char* const LengthMismatch = "CAN->PC: несоответствие длины данных в пакете!";

// Two upper-case hex digits, as the log lines show bytes.
std::string Hex2(uint8_t value) {
  // Two digits and the closing null.
  char text[3];
  std::snprintf(text, sizeof text, "%02X", value);
  return text;
}

}  // namespace

// The lambda handles each packet found, and the return value says how many bytes are done with.
// What is left moves to the front of the buffer, where the next read appends to it.
void TCANReadThread::ExtractRxPacket() {
  const size_t consumed = ExtractPackets(RxBuffer.data(), RxCount, [this](TFenraTake take, const TFenraHeld& held) {
    if (take == ftOverlong) {
      TFenraCounters::Add(Stats.BadPackets);
      Warn(LengthMismatch);
      return;
    }
    // Caught per packet: an exception that left the lambda would skip the move below, and the
    // bytes already handled would be met again on the next read.
    try {
      HandlePacket(held);
    } catch (...) {
      Warn("Ошибка разбора пакета: " + ExceptionText());
    }
  });
  std::memmove(RxBuffer.data(), RxBuffer.data() + consumed, RxCount - consumed);
  RxCount -= consumed;
}

void TCANReadThread::HandlePacket(const TFenraHeld& held) {
  if (Owner.LogEnabled()) Trace("CAN->PC: RAW_PKT=" + HexDump(held.Bytes.data(), held.Count));
  const TFenraPacket packet = ParsePacket(held);
  if (packet.Kind == fpkIncomplete) {
    TFenraCounters::Add(Stats.BadPackets);
    Warn(LengthMismatch);
    return;
  }
  // Counted and timed before the checksum is looked at, so a frame that HandleFrame then rejects
  // is also in PacketsReceived.
  TFenraCounters::Add(Stats.PacketsReceived);
  LastPacket = Tick64();
  if (packet.Kind == fpkReply) {
    HandleReply(packet.Reply);
  } else {
    HandleFrame(packet);
  }
}

// Reply checksums are not compared.
void TCANReadThread::HandleReply(const std::string& reply) {
  if (reply.empty()) return;
  TFenraStatus status;
  if (ReadStatusReply(reply, status)) {
    SetInfo(Version, status.Version);
    if (reply[0] == 'V') {
      // The state kept here goes into the next channel command, see SendChannel.
      LastSpeed = status.Speed;
      LastState = status.State;
      LastError = status.Error;
      Trace("CAN->PC: COMMAND V=" + status.Version + " SPEED=$" + Hex2(status.Speed) + " STATE=$" +
            Hex2(status.State) + " ERR=$" + Hex2(status.Error));
    } else {
      LoaderCrcOk = status.CrcOk;
      LoaderIsReady = status.LoaderReady;
      const std::string stat = Hex2(uint8_t(reply[4]));
      Trace("CAN->PC: [B] ver=" + status.Version + " stat=$" + stat);
      Trace("CAN->PC: COMMAND B=" + status.Version.substr(1) + " STATE=$" + stat);
    }
  } else if (reply[0] == 'A') {
    Trace("CAN->PC: [A]");
  }
  // Called for every reply that is not empty, whether or not it was recognised above.
  if (Events.OnAdapterReply) Events.OnAdapterReply(*this, reply);
}

void TCANReadThread::HandleFrame(const TFenraPacket& packet) {
  // A checksum failure counts twice, as a bad packet and as a CRC error.
  if (!packet.ChecksumOk()) {
    TFenraCounters::Add(Stats.BadPackets);
    TFenraCounters::Add(Stats.CrcErrors);
    Warn("CAN->PC: сбой CRC пакета! PktCRC=" + Hex2(packet.ReceivedChecksum) + " CRC=" + Hex2(packet.Checksum));
    return;
  }
  if (packet.Len == 0 || packet.Len > packet.Data.size()) {
    TFenraCounters::Add(Stats.BadPackets);
    return;
  }
  DeliverFrame(packet.Id, packet.Len, packet.Data.data());
}

void TCANReadThread::DeliverFrame(uint32_t id, uint8_t length, const uint8_t* data) {
  // Held to the end, so both event handlers run under this lock, on the thread that brought the
  // bytes.
  std::lock_guard guard(RxLock);
  TFenraCounters::Add(Stats.FramesReceived);
  TFenraCounters::Add(Stats.BytesRead, length);
  Stats.LastFrameTime = LastPacket.load();
  if (Events.OnFrame) Events.OnFrame(*this);
  TCanFrame frame;
  frame.Id = id;
  frame.Len = std::min<uint8_t>(length, 8);
  std::memcpy(frame.Data.data(), data, frame.Len);
  const uint64_t now = TickUs();
  // The last argument is the time since the device was last seen with nothing left to read: with
  // now at 5000 and ClearedUs at 4200 it is 800. It is 0 when no such look is known.
  GappedStart.Received(frame, now, ClearedUs != 0 && now > ClearedUs ? now - ClearedUs : 0);
  if (Events.OnFrameRaw) Events.OnFrameRaw(*this, frame);
  // The queue comes last; if it is full, the events and counters have had the frame all the same.
  Owner.FrameQueue.PushData(id, frame.Len, frame.Data.data());
}
