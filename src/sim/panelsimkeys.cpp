// Keys presented to the simulated panel, and its programming mode.
#include <algorithm>
#include <cstring>

#include "model/tarvikfirelayout.h"
#include "model/tarvikguard.h"
#include "model/tarvikkeycode.h"
#include "model/tarvikutils.h"
#include "sim/panelsim.h"

namespace {

constexpr int CodeBytes = KeyCodeSize;
constexpr uint8_t FireMasterLevel = 3;
constexpr uint8_t FireKeyEvent = 5;  // "УД 1, ключ: %d"

// Guard key levels as the panel reports them, with the event each one logs;
// МАСТЕР first, so that a code stored at several levels counts as the highest.
struct TGuardLevel {
  int Level;
  uint8_t ReportLevel;
  uint8_t EventCode;
};
constexpr TGuardLevel GuardLevels[] = {
    {gklMaster, 7, 14},
    {gklMonter, 2, 13},
    {gklGz, 1, 12},
    {gklHoz, 0, 11},
};

uint8_t ProgrammingEvent(TPanelVariant variant) { return variant == TPanelVariant::Fire ? 21 : 36; }

bool IsBlank(const uint8_t* code) {
  return std::all_of(code, code + CodeBytes, [](uint8_t byte) { return byte == 0; });
}

}  // namespace

// Only a presentation (mode 2) is answered; the release and the test and automatics
// modes need no reply. The report carries the code as it came, and level 0 for a key
// the panel does not know.
void TPanelSim::HandleKey(const TCanFrame& frame) {
  if (frame.Len < 8 || frame.Data[7] != uint8_t(TKeyMode::Present)) return;
  uint8_t code[CodeBytes];
  std::copy_n(frame.Data.begin(), CodeBytes, code);
  if (PanelVariant == TPanelVariant::Guard) ScrambleKeyCode(code, SystemUid());
  TKeyMatch match;
  const bool known = FindKey(code, match);
  if (known) {
    LogEvent(match.EventCode, uint8_t(match.Slot));
    if (match.Master && !Programming) EnterProgramming();
    if (match.Master && HasFault(sfStatusBeforeKey)) SendStatus();
  }
  uint8_t report[8];
  std::copy_n(frame.Data.begin(), CodeBytes, report);
  report[7] = known ? match.ReportLevel : 0;
  Reply(0x08400000, report, 8);
}

bool TPanelSim::FindKey(const uint8_t* code, TKeyMatch& match) const {
  if (IsBlank(code)) return false;
  return PanelVariant == TPanelVariant::Fire ? FindFireKey(code, match) : FindGuardKey(code, match);
}

bool TPanelSim::FindGuardKey(const uint8_t* code, TKeyMatch& match) const {
  for (const TGuardLevel& level : GuardLevels)
    for (int slot = 0; slot < GuardKeySlots(level.Level); ++slot) {
      const int address = GuardKeyBase(level.Level) + 8 * slot;
      if (!std::equal(code, code + CodeBytes, Mem.begin() + address)) continue;
      match = {level.ReportLevel, level.EventCode, slot, level.Level == gklMaster};
      return true;
    }
  return false;
}

// A fire key record holds its level in byte 7; level 0 is an unused slot.
bool TPanelSim::FindFireKey(const uint8_t* code, TKeyMatch& match) const {
  for (int slot = 0; slot < FireKeyCount; ++slot) {
    const int address = FireKeyBase + 8 * slot;
    const uint8_t level = Mem[size_t(address + FireKeyLevelByte)];
    if (level == 0 || !std::equal(code, code + CodeBytes, Mem.begin() + address)) continue;
    match = {std::min<uint8_t>(level, 7), FireKeyEvent, slot, level >= FireMasterLevel};
    return true;
  }
  return false;
}

std::string TPanelSim::MasterKey() const {
  for (int slot = 0; slot < (PanelVariant == TPanelVariant::Fire ? FireKeyCount : GuardKeySlots(gklMaster)); ++slot) {
    const int address =
        PanelVariant == TPanelVariant::Fire ? FireKeyBase + 8 * slot : GuardKeyBase(gklMaster) + 8 * slot;
    const uint8_t* code = Mem.data() + address;
    const bool master = PanelVariant == TPanelVariant::Fire ? code[FireKeyLevelByte] >= FireMasterLevel : true;
    if (master && !IsBlank(code)) return KeyCodeToDigits(code);
  }
  return {};
}

void TPanelSim::EnterProgramming() {
  Programming = true;
  LogEvent(ProgrammingEvent(PanelVariant), 0);
}

// Byte 0 = 1 restarts the panel: a new session whose periodic messages start from
// the beginning; the memory stays as it is.
void TPanelSim::HandleEndProgramming(const TCanFrame& frame) {
  LeaveProgramming(frame.Len >= 1 && frame.Data[0] == 1);
}

void TPanelSim::LeaveProgramming(bool restart) {
  if (Programming) LogEvent(ProgrammingEvent(PanelVariant), restart ? 2 : 1);
  Programming = false;
  TransferSilent = false;
  StoreDoneUs = LastFillResultUs = 0;
  RefreshStates();
  if (restart) SessionStarted = false;
}

void TPanelSim::LogEvent(uint8_t code, uint8_t param) {
  TEventRecord record;
  record.DateTime = PackEventTime(Clock());
  record.Code = code;
  record.Param = param;
  AppendEventRecord(Mem, record);
}
