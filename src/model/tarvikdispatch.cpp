// Frames of the panel and its modules as the panel object receives them: status,
// clock, element states, keys, modules, troubles, display text and memory replies.
#include <algorithm>
#include <utility>

#include "model/tarvik.h"
#include "support/ticks.h"
#include "model/tarvikcommands.h"
#include "model/tarvikpolls.h"
#include "model/tarvikstates.h"
#include "support/cp1251.h"

namespace {

// Place of one status bit and the member it fills; the member pointer lets DecodeStatus set the
// flags in one loop.
struct TStatusFlag {
  int Byte, Bit;
  bool TPanelStatus::*Field;
};

// A number of Width bits starting at bit Shift of a single byte, so it cannot cross a byte
// boundary.
struct TStatusNumber {
  int Byte, Shift, Width;
  uint8_t TPanelStatus::*Field;
};

// Byte and bit of every flag of the status message.
constexpr TStatusFlag StatusFlags[] = {
    {0, 0, &TPanelStatus::MainPower},         {0, 1, &TPanelStatus::ReservePower},
    {0, 2, &TPanelStatus::BatteryPresent},    {0, 3, &TPanelStatus::ChargerOk},
    {0, 4, &TPanelStatus::Siren1On},          {0, 5, &TPanelStatus::Siren2On},
    {0, 6, &TPanelStatus::AutomaticsOff},     {0, 7, &TPanelStatus::AutomaticsOn},
    {1, 0, &TPanelStatus::Armed},             {1, 1, &TPanelStatus::Alarm},
    {1, 2, &TPanelStatus::Attention},         {1, 3, &TPanelStatus::Fire},
    {1, 4, &TPanelStatus::Trouble},           {1, 5, &TPanelStatus::ReaderActive},
    {1, 6, &TPanelStatus::ModuleSubstituted}, {3, 6, &TPanelStatus::GuardVersion},
    {5, 4, &TPanelStatus::ExtSirenFault},     {6, 2, &TPanelStatus::TamperMain},
    {6, 3, &TPanelStatus::TamperModule},      {6, 4, &TPanelStatus::BatteryCharging},
    {7, 2, &TPanelStatus::ClockFault},        {7, 3, &TPanelStatus::Can1Fault},
    {7, 4, &TPanelStatus::Can2Fault},         {7, 6, &TPanelStatus::Supply1Fault},
    {7, 7, &TPanelStatus::Supply2Fault},
    // One bit, two meanings: a lost device (guard), a power supply battery fault (fire).
    {5, 7, &TPanelStatus::DeviceLost},        {5, 7, &TPanelStatus::PsuBatteryFault},
};

// Multi-bit fields; bit 4 of byte 6 is also the fire panel's BatteryCharging flag.
constexpr TStatusNumber StatusNumbers[] = {
    {2, 0, 8, &TPanelStatus::ModeFlags},      {3, 0, 6, &TPanelStatus::FirmwareMajor},
    {4, 0, 8, &TPanelStatus::FirmwareMinor},  {5, 0, 2, &TPanelStatus::Siren1Line},
    {5, 2, 2, &TPanelStatus::Siren2Line},     {5, 5, 2, &TPanelStatus::AutomaticsFault},
    {6, 0, 2, &TPanelStatus::IndicatorFault}, {6, 4, 2, &TPanelStatus::AckButton1Fault},
    {6, 6, 2, &TPanelStatus::AckButton2Fault},
};

constexpr uint8_t ModeProgramming = 0x04;
constexpr int GuardVersionByte = 3;
constexpr uint8_t GuardVersionBit = 0x40;
constexpr int RelayCount = 64;
constexpr int OutputsPerBlock = 64;
constexpr int LastOutputBlock = 3;
constexpr int DisplayFragmentMask = 0x0F;

// Both tables are applied whatever the variant, so shared bits fill the members of both meanings
// and a reader must choose by variant. Byte 3 of 0x45 gives GuardVersion true from bit 6 and
// FirmwareMajor 5 from the low six bits.
TPanelStatus DecodeStatus(const TFrameData& data) {
  TPanelStatus status;
  for (const TStatusFlag& flag : StatusFlags) status.*flag.Field = (data[flag.Byte] >> flag.Bit) & 1;
  for (const TStatusNumber& number : StatusNumbers)
    status.*number.Field = uint8_t((data[number.Byte] >> number.Shift) & ((1 << number.Width) - 1));
  return status;
}

// A status message of the other variant: the object stays, the transfer stops.
void CheckVariant(TTarvik& panel, const TFrameData& data) {
  const TPanelVariant variant = data[GuardVersionByte] & GuardVersionBit ? TPanelVariant::Guard : TPanelVariant::Fire;
  if (variant == panel.Variant) return;
  panel.Variant = variant;
  panel.Reading = false;
  panel.Writing = false;
  panel.ResultText = variant == TPanelVariant::Guard ? "!Подключена охранная версия прибора Тарвик!"
                                                     : "!Подключена пожарная версия прибора Тарвик-Ф!";
}

void HandleStatus(TTarvik& panel, const TFrameData& data) {
  CheckVariant(panel, data);
  panel.Status = DecodeStatus(data);
  const bool programming = panel.Status.ModeFlags & ModeProgramming;
  // A write that has sent its last frame gives up MasterAccess itself while it waits
  // for the CRC, but the panel stays in programming mode until it answers.
  const bool granted = panel.MasterAccess || panel.WritePrepared;
  if (!programming) panel.SessionEnding = false;
  panel.MasterAccess = programming && !panel.SessionEnding;
  if (granted && !programming) panel.ProgrammingLost();
  panel.OnStatus.Notify(panel);
}

void HandleClock(TTarvik& panel, const TFrameData& data) {
  TDateTimeParts parts;
  parts.Year = 2000 + data[1];
  parts.Month = data[0] & 0x0F;
  parts.Day = data[2] & 0x1F;
  parts.Hour = data[3];
  parts.Minute = data[4];
  parts.Second = data[5];
  TDateTime value = 0;
  panel.PanelClock = TryEncodeDateTime(parts, value) ? value : 0;
  panel.OnClock.Notify(panel);
}

void HandleRelayStates(TTarvik& panel, const TFrameData& data) {
  for (int r = 0; r < RelayCount; ++r) {
    const bool on = (data[r / 8] >> (r % 8)) & 1;
    panel.Relays.Find(r, true)->IsOn = on;
    panel.OnRelayState.Notify(panel, r, OutputStateText(on));
  }
}

// One block of 64 СЗУ outputs; each block asks for the next, up to the last one, while
// anybody listens to them.
void HandleOutputStates(TTarvik& panel, int block, const TFrameData& data) {
  if (!panel.OnOutputState.HasListeners() || block > LastOutputBlock) return;
  for (int n = 0; n < OutputsPerBlock; ++n)
    panel.OnOutputState.Notify(panel, OutputsPerBlock * block + n, OutputStateText((data[n / 8] >> (n % 8)) & 1));
  if (block < LastOutputBlock) panel.RequestOutputStates((block + 1) * OutputsPerBlock);
}

void HandleUidCheck(TTarvik& panel, const TFrameData& data) {
  const int32_t uid = data.Word(1);
  if (panel.SystemUid != -1 && panel.SystemUid == uid) return;
  panel.SystemUid = uid;
  panel.OnSystemUid.Notify(panel);
}

void HandleDisplayText(TTarvik& panel, int parameter, const TFrameData& data) {
  const int fragment = parameter & DisplayFragmentMask;
  // The mask lets 0 to 15 through while DisplayText has four entries, so fragments from 4 up are
  // dropped.
  if (fragment >= int(panel.DisplayText.size())) return;
  panel.DisplayText[size_t(fragment)] = Cp1251ToUtf8(std::string(reinterpret_cast<const char*>(data.data()),
                                                                 size_t(data.Length)));
}

}  // namespace

void TTarvik::DispatchFrame(uint32_t id, const uint8_t* data, int length) {
  // Only write frames still to go are paced by what may have held the last one back.
  if (!WriteQueue.empty()) {
    TCanFrame received;
    received.Id = id;
    received.Len = uint8_t(std::clamp(length, 0, 8));
    if (data) std::copy_n(data, received.Len, received.Data.begin());
    LastWriteStart.Received(received, TickUs());
  }
  const TFrameData frame(data, length);
  const int p = CanParameter(id);
  switch (CanCommand(id)) {
    case cmdStatus: HandleStatus(*this, frame); break;
    case cmdClock:
      // The reply meets the deadline of the clock request.
      if (std::exchange(ClockAsked, false)) Deadline = 0;
      HandleClock(*this, frame);
      break;
    case cmdRelayStates: HandleRelayStates(*this, frame); break;
    case cmdOutputStates: HandleOutputStates(*this, p, frame); break;
    case cmdPanelKey: KeyReceived(frame.data()); break;
    case cmdModuleReply: HandleModuleReply(*this, frame); break;
    case cmdAddressRequest: HandleAddressRequest(*this, frame); break;
    case cmdUidCheck: HandleUidCheck(*this, frame); break;
    case cmdLoaderReply: HandleLoaderReply(*this, p, frame); break;
    case cmdTrouble: HandleTrouble(*this, frame); break;
    case cmdTroubleText: Troubles.SetText(p, frame.data()); break;
    case cmdKeypadText: HandleDisplayText(*this, p, frame); break;
    case cmdMemoryData:
      Deadline = 0;
      if (p == SystemUidAddress) {
        SystemUid = frame.Word(0);
        OnSystemUid.Notify(*this);
      }
      HandleMemoryData(p, frame.data(), frame.Length);
      break;
    case cmdCrcReply: HandleCrcReply(frame.data(), frame.Length); break;
    case cmdMemoryBlock: HandleMemoryBlock(p, frame.data(), frame.Length); break;
    case cmdWriteResult: HandleWriteResult(frame.data(), frame.Length); break;
    default: break;
  }
}

std::string TTarvik::DisplayLines() const {
  // Fragments 0 and 1 make up the first line, 2 and 3 the second; one not yet received adds
  // nothing.
  return DisplayText[0] + DisplayText[1] + "\r\n" + DisplayText[2] + DisplayText[3] + "\r\n";
}

void TTarvik::ResetStatus() {
  Status = TPanelStatus();
  DisplayText.fill(std::string());
  // The same 0 that HandleClock stores for an invalid time. No callback runs here, so a caller has
  // to refresh its own view.
  PanelClock = 0;
}
