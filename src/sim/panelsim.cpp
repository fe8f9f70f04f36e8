/*
 * Runs the panel's side of the bus: incoming frames go through a command table to their handlers,
 * and Advance sends the periodic messages and the replies that have become due. Reply is the
 * common way out for status, UID check and answers; it sends at once or queues the frame for a
 * later Advance. The clock and the due times are reckoned in bus time, so the panel does nothing
 * periodic until a bus calls it.
 */
#include "sim/panelsim.h"

#include <algorithm>
#include <initializer_list>

namespace {

constexpr int UidAddress = 0x001A;
constexpr uint64_t UidCheckOffsetUs = 500'000;
constexpr uint64_t StateCycleOffsetUs = 250'000;
constexpr double MicrosecondsPerDay = 86'400'000'000.0;

// Power bits of a healthy panel: mains and battery, for the fire panel also the
// reserve supply and the charger.
constexpr uint8_t GuardPowerBits = 0x05;
constexpr uint8_t FirePowerBits = 0x0F;
constexpr uint8_t ArmedBit = 0x01;     // byte 1
constexpr uint8_t TroubleBit = 0x10;   // byte 1
constexpr uint8_t ProgrammingBit = 0x04;  // byte 2
constexpr uint8_t GuardVariantBit = 0x40;  // byte 3
constexpr uint8_t ArmedZoneState = 10;
constexpr uint8_t AlarmBit = 0x02, AttentionBit = 0x04, FireBit = 0x08;  // byte 1

bool AnyState(const std::array<uint8_t, 256>& states, std::initializer_list<uint8_t> codes) {
  return std::any_of(states.begin(), states.end(), [&](uint8_t state) {
    return std::find(codes.begin(), codes.end(), state) != codes.end();
  });
}

}  // namespace

// Keyed by the upper 16 bits of the identifier: 0x18730105 is looked up as 0x18730000 and goes to
// HandleRead. A command not listed here gets no answer.
const TPanelSim::TCommand TPanelSim::Commands[] = {
    {0x00010000, &TPanelSim::HandleClockRequest},
    {0x00030000, &TPanelSim::HandleClockSet},
    {0x08210000, &TPanelSim::HandleRelayRequest},
    {0x08230000, &TPanelSim::HandleOutputRequest},
    {0x08330000, &TPanelSim::HandleNotificationCommand},
    {0x08430000, &TPanelSim::HandleKey},
    {0x08500000, &TPanelSim::HandleModulePoll},
    {0x10610000, &TPanelSim::HandleTroubleRequest},
    {0x186C0000, &TPanelSim::HandleKeypadButton},
    {0x18710000, &TPanelSim::HandleWrite},
    {0x18720000, &TPanelSim::HandleFill},
    {0x18730000, &TPanelSim::HandleRead},
    {0x18740000, &TPanelSim::HandleCrc},
    {0x18950000, &TPanelSim::HandleEndProgramming},
};

TPanelSim::TPanelSim(TPanelVariant variant)
    : PanelVariant(variant == TPanelVariant::Fire ? TPanelVariant::Fire : TPanelVariant::Guard) {
  StatusFlags[0] = PanelVariant == TPanelVariant::Fire ? FirePowerBits : GuardPowerBits;
  ResetEventArea(Mem, slfLinear);
  ClockBase = Now();
  RefreshStates();
}

void TPanelSim::ReceiveFrame(const TCanFrame& frame) {
  const uint32_t command = frame.Id & 0xFFFF0000;
  for (const TCommand& entry : Commands)
    if (entry.Command == command) return (this->*entry.Handler)(frame);
}

void TPanelSim::Reply(uint32_t id, const uint8_t* data, int length, uint64_t workUs) {
  TCanFrame frame;
  frame.Id = id;
  frame.Len = uint8_t(std::clamp(length, 0, 8));
  std::copy(data, data + frame.Len, frame.Data.begin());
  const uint64_t delayUs = Timing.PanelReplyDelayUs + workUs;
  // Without a bus there is no Advance to send a queued frame later, so it goes straight to Send,
  // which refuses it.
  if (delayUs == 0 || !Bus()) {
    Send(frame);
    return;
  }
  // Never due before the reply queued last, since FeedDelayedReplies looks only at the front: with
  // one due at 5000, a reply ready at 3000 is booked for 5000 too.
  const uint64_t due = std::max(BusNow() + delayUs, DelayedReplies.empty() ? 0 : DelayedReplies.back().DueUs);
  DelayedReplies.push_back({due, frame});
}

uint64_t TPanelSim::FeedDelayedReplies(uint64_t nowUs) {
  while (!DelayedReplies.empty() && DelayedReplies.front().DueUs <= nowUs) {
    Send(DelayedReplies.front().Frame);
    DelayedReplies.pop_front();
  }
  return DelayedReplies.empty() ? SimNever : DelayedReplies.front().DueUs;
}

uint64_t TPanelSim::BusNow() const { return Bus() ? Bus()->NowUs() : ClockBaseUs; }

void TPanelSim::StartSession(uint64_t nowUs) {
  SessionStarted = true;
  NextStatusUs = nowUs;
  NextUidUs = nowUs + UidCheckOffsetUs;
  NextStateUs = nowUs + StateCycleOffsetUs;
}

// A late call (a real clock that was not pumped for a while) sends each message
// once and goes on from now rather than catching up.
uint64_t TPanelSim::Advance(uint64_t nowUs) {
  if (!SessionStarted) StartSession(nowUs);
  // The scenario goes first, so that a status sent in this same call already shows what its steps
  // changed.
  const uint64_t scenarioWake = RunScenario(nowUs);
  if (nowUs >= NextStatusUs) {
    SendStatus();
    // Counted from the due time, not from the call, so small delays do not add up: due at 2000000
    // and served at 2000300, the next status is due at 3000000.
    NextStatusUs = std::max(NextStatusUs + StatusPeriodUs, nowUs + 1);
  }
  if (nowUs >= NextUidUs) {
    SendUidCheck();
    NextUidUs = std::max(NextUidUs + UidCheckPeriodUs, nowUs + 1);
  }
  if (nowUs >= NextStateUs) {
    SendStateCycle();
    NextStateUs = std::max(NextStateUs + StatePeriodUs, nowUs + 1);
  }
  // The feeds run last, so replies queued earlier in this call are sent if due or counted in the
  // wake-up time returned.
  return std::min({NextStatusUs, NextUidUs, NextStateUs, scenarioWake, FeedReadReply(nowUs), FeedDelayedReplies(nowUs)});
}

uint16_t TPanelSim::SystemUid() const { return uint16_t(Mem[UidAddress] | Mem[UidAddress + 1] << 8); }

void TPanelSim::SetSystemUid(uint16_t uid) {
  Mem[UidAddress] = uint8_t(uid);
  Mem[UidAddress + 1] = uint8_t(uid >> 8);
}

TDateTime TPanelSim::Clock() const {
  const uint64_t now = BusNow();
  // Dates count in days, so 43200000000 us of bus time add 0.5. The comparison keeps the unsigned
  // difference from wrapping when bus time is behind the base; off the bus BusNow returns the base
  // itself and the clock stands still.
  return now > ClockBaseUs ? ClockBase + double(now - ClockBaseUs) / MicrosecondsPerDay : ClockBase;
}

void TPanelSim::SetClock(TDateTime when) {
  ClockBase = when;
  ClockBaseUs = BusNow();
}

// Bits derived from the live state are added to a copy of StatusFlags, so they vanish by
// themselves once their cause is gone.
std::array<uint8_t, 8> TPanelSim::StatusBytes() const {
  std::array<uint8_t, 8> status = StatusFlags;
  if (!Troubles.empty()) status[1] |= TroubleBit;
  if (PanelVariant == TPanelVariant::Guard &&
      std::find(ZoneStates.begin(), ZoneStates.end(), ArmedZoneState) != ZoneStates.end())
    status[1] |= ArmedBit;
  // A wire in alarm is the guard panel's alarm and the fire panel's fire.
  if (AnyState(WireStates, {5, 11}) || (PanelVariant == TPanelVariant::Guard && AnyState(ZoneStates, {5, 11})))
    status[1] |= PanelVariant == TPanelVariant::Guard ? AlarmBit : FireBit;
  if (AnyState(WireStates, {4})) status[1] |= AttentionBit;
  // Replaced rather than ORed, so a programming bit set in StatusFlags cannot show a mode the
  // panel is not in.
  status[2] = uint8_t((status[2] & ~ProgrammingBit) | (Programming ? ProgrammingBit : 0));
  // The comparison works as an exclusive or: the fault turns the reported variant round. Firmware
  // major 3 goes out as 0x43 from a guard panel and as 0x03 with the fault on.
  const bool reportsGuard = (PanelVariant == TPanelVariant::Guard) != HasFault(sfWrongVariant);
  status[3] = uint8_t((FirmwareMajor & 0x3F) | (reportsGuard ? GuardVariantBit : 0));
  status[4] = FirmwareMinor;
  return status;
}

void TPanelSim::SendStatus() {
  const std::array<uint8_t, 8> status = StatusBytes();
  Reply(0x00000000, status.data(), 8);
}

void TPanelSim::SendUidCheck() {
  const uint16_t uid = SystemUid();
  // Low byte first, as in memory: UID 0x1234 goes out as 00 34 12.
  const uint8_t data[3] = {0, uint8_t(uid), uint8_t(uid >> 8)};
  Reply(0x08540000, data, 3);
}

void TPanelSim::ResetEventLog(TSimLogFormat format) { ResetEventArea(Mem, format); }

bool TPanelSim::AppendEvent(const TEventRecord& record) { return AppendEventRecord(Mem, record); }

void TPanelSim::FillEventLog(TSimLogFormat format, int count, uint64_t seed) {
  ResetEventArea(Mem, format);
  for (const TEventRecord& record : GenerateEvents(PanelVariant, count, Clock() - 1.0 / 24, seed))
    AppendEventRecord(Mem, record);
}
