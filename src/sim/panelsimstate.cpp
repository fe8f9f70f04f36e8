// What the simulated panel reports about itself: clock, element states, modules,
// troubles and the keypad display.
#include <algorithm>
#include <cstdio>

#include "model/tarvikfirelayout.h"
#include "model/tarvikguardlayout.h"
#include "sim/panelsim.h"
#include "support/cp1251.h"

namespace {

constexpr uint8_t GuardWireNormal = 1;  // "НОРМ"
constexpr uint8_t FireWireNormal = 9;   // "ДЕЖ"
constexpr uint8_t ZoneNormal = 1;       // "НОРМ"
constexpr uint8_t NotificationNormal = 6;  // "А.НОРМ": normal, automatic mode
constexpr uint8_t UnaddressedModule = 99;
constexpr int TroubleTextPart = 6;  // characters per text frame
constexpr int TroubleTextParts = 3;
constexpr int DisplayWidth = 16;
constexpr int DisplayPages = 4;

// A display line in Windows-1251, cut or padded with spaces to the display width.
std::string DisplayText(const std::string& utf8) {
  std::string line = Utf8ToCp1251(utf8);
  line.resize(DisplayWidth, ' ');
  return line;
}

// "label" and the number right-aligned on one display line.
std::string CountLine(const std::string& label, int count) {
  const std::string number = std::to_string(count);
  const int used = int(Utf8ToCp1251(label).size() + number.size());
  return label + std::string(size_t(std::max(DisplayWidth - used, 1)), ' ') + number;
}

}  // namespace

void TPanelSim::SetWireState(int wire, uint8_t code) {
  if (wire >= 0 && wire < 256) WireStates[size_t(wire)] = code & 0x0F;
}

void TPanelSim::SetZoneState(int zone, uint8_t code) {
  if (zone >= 0 && zone < 256) ZoneStates[size_t(zone)] = code & 0x0F;
}

void TPanelSim::SetRelayOn(int relay, bool on) {
  if (relay < 0 || relay >= 64) return;
  const uint8_t bit = uint8_t(1 << (relay % 8));
  uint8_t& byte = RelayBits[size_t(relay / 8)];
  byte = uint8_t(on ? byte | bit : byte & ~bit);
}

void TPanelSim::SetOutputOn(int output, bool on) {
  if (output < 0 || output >= 256) return;
  const uint8_t bit = uint8_t(1 << (output % 8));
  uint8_t& byte = OutputBits[size_t(output / 8)];
  byte = uint8_t(on ? byte | bit : byte & ~bit);
}

void TPanelSim::SetNotificationState(int entry, uint8_t nibble) {
  if (entry >= 0 && entry < 16) NotificationStates[size_t(entry)] = nibble & 0x0F;
}

// Configured wires in their normal state, the guard zones they belong to likewise,
// and each fire notification zone that has a type in its normal automatic state.
void TPanelSim::RefreshStates() {
  WireStates.fill(0);
  ZoneStates.fill(0);
  NotificationStates.fill(0);
  for (int wire = 0; wire < 256; ++wire) {
    if (PanelVariant == TPanelVariant::Fire) {
      if (Mem[size_t(FireWireBase + wire)] & 0x07) WireStates[size_t(wire)] = FireWireNormal;
      continue;
    }
    const size_t record = size_t(GuardWireBase + GuardWireStride * wire);
    if ((Mem[record] & 0x07) == 0) continue;
    WireStates[size_t(wire)] = GuardWireNormal;
    ZoneStates[Mem[record + 1]] = ZoneNormal;
  }
  if (PanelVariant == TPanelVariant::Fire)
    for (int zone = 0; zone < 16; ++zone)
      if (Mem[size_t(FireZoneBase + FireRecordSize * zone)] & 0x0F)
        NotificationStates[size_t(zone)] = NotificationNormal;
}

int TPanelSim::ConfiguredWires() const {
  return int(std::count_if(WireStates.begin(), WireStates.end(), [](uint8_t state) { return state != 0; }));
}

void TPanelSim::HandleClockRequest(const TCanFrame&) {
  const TDateTimeParts now = DecodeDateTime(Clock());
  const uint8_t data[6] = {uint8_t(now.Month), uint8_t(now.Year - 2000), uint8_t(now.Day),
                           uint8_t(now.Hour),  uint8_t(now.Minute),      uint8_t(now.Second)};
  Reply(0x00020000, data, 6);
}

// An invalid date or time leaves the clock as it is.
void TPanelSim::HandleClockSet(const TCanFrame& frame) {
  if (frame.Len < 6) return;
  TDateTimeParts parts;
  parts.Month = frame.Data[0];
  parts.Year = 2000 + frame.Data[1];
  parts.Day = frame.Data[2];
  parts.Hour = frame.Data[3];
  parts.Minute = frame.Data[4];
  parts.Second = frame.Data[5];
  TDateTime when = 0;
  if (TryEncodeDateTime(parts, when)) SetClock(when);
}

void TPanelSim::HandleRelayRequest(const TCanFrame&) { Reply(0x08200000, RelayBits.data(), 8); }

// Byte 0 is the first output wanted; the answer is the block of 64 holding it.
void TPanelSim::HandleOutputRequest(const TCanFrame& frame) {
  if (frame.Len < 1) return;
  const int block = frame.Data[0] / 64;
  Reply(0x08220000 + uint32_t(block), OutputBits.data() + 8 * block, 8);
}

// Only the state question (1, 0) of a fire panel is answered.
void TPanelSim::HandleNotificationCommand(const TCanFrame& frame) {
  if (PanelVariant != TPanelVariant::Fire || frame.Len < 2 || frame.Data[0] != 1 || frame.Data[1] != 0) return;
  SendNotificationStates();
}

void TPanelSim::SendNotificationStates() {
  uint8_t data[8];
  for (int i = 0; i < 8; ++i)
    data[i] = uint8_t(NotificationStates[size_t(2 * i)] | NotificationStates[size_t(2 * i + 1)] << 4);
  Reply(0x08360000, data, 8);
}

// Byte 1 is the type asked; byte 0 = 0 asks for all modules of it, another value
// for the module with that address only.
void TPanelSim::HandleModulePoll(const TCanFrame& frame) {
  if (frame.Len < 2) return;
  for (const TSimModule& module : SimModules) {
    if (module.Type != frame.Data[1] || module.Address == UnaddressedModule) continue;
    if (frame.Data[0] != 0 && frame.Data[0] != module.Address) continue;
    SendModuleReply(module);
  }
}

void TPanelSim::SendModuleReply(const TSimModule& module) {
  const uint8_t data[8] = {module.Type,           module.Address,    module.CanErrors,
                           uint8_t(module.StateFlags), uint8_t(module.StateFlags >> 8), uint8_t(module.Extra),
                           uint8_t(module.Extra >> 8), module.Version};
  Reply(0x08510000 + uint32_t(module.Type << 8 | module.Address), data, 8);
}

// Page 0 and page 1 both give the first trouble; troubles are numbered from 1, so
// the program asks for page n + 1 after trouble n. A module without troubles
// answers with a count of 0. Each trouble is followed by its text parts.
void TPanelSim::HandleTroubleRequest(const TCanFrame& frame) {
  if (frame.Len < 4) return;
  const uint8_t type = frame.Data[0], address = frame.Data[1];
  const int page = frame.Data[2] | frame.Data[3] << 8;
  std::vector<const TSimTrouble*> own;
  for (const TSimTrouble& trouble : Troubles)
    if (trouble.ModuleType == type && trouble.ModuleAddress == address) own.push_back(&trouble);
  const int count = int(own.size());
  const int number = count == 0 ? 0 : std::clamp(page, 1, count);
  const uint8_t code = count == 0 ? 0 : own[size_t(number - 1)]->Code;
  const uint8_t record[8] = {type, address, uint8_t(count), uint8_t(count >> 8), uint8_t(number), uint8_t(number >> 8),
                             code, 0};
  Reply(0x10600000, record, 8);
  if (count == 0) return;
  const std::string text = Utf8ToCp1251(own[size_t(number - 1)]->Text);
  for (int part = 0; part < TroubleTextParts; ++part) {
    const size_t from = size_t(part * TroubleTextPart);
    if (part > 0 && from >= text.size()) break;
    uint8_t data[8] = {uint8_t(number), uint8_t(number >> 8)};
    for (size_t i = 0; i < size_t(TroubleTextPart) && from + i < text.size(); ++i)
      data[2 + i] = uint8_t(text[from + i]);
    Reply(0x18620000 + uint32_t(part), data, 8);
  }
}

// "C" goes back to the first page, "+" and "-" page through the display.
void TPanelSim::HandleKeypadButton(const TCanFrame& frame) {
  if (frame.Len < 1) return;
  switch (frame.Data[0]) {
    case 1: DisplayPage = 0; break;
    case 2: DisplayPage = (DisplayPage + 1) % DisplayPages; break;
    case 3: DisplayPage = (DisplayPage + DisplayPages - 1) % DisplayPages; break;
    default: return;
  }
  SendDisplay();
}

void TPanelSim::SendStateCycle() {
  SendNibbleBlocks(0x10100000, WireStates);
  if (PanelVariant == TPanelVariant::Guard) SendNibbleBlocks(0x10160000, ZoneStates);
  for (const TSimModule& module : SimModules) {
    if (module.Address != UnaddressedModule) continue;
    const uint8_t data[5] = {module.Type, uint8_t(module.Serial), uint8_t(module.Serial >> 8),
                             uint8_t(module.Serial >> 16), uint8_t(module.Serial >> 24)};
    Reply(0x08520000, data, 5);
  }
  SendDisplay();
}

// 16 four-bit states per frame, the even one in the low nibble; blocks whose
// states are all 0 are left out.
void TPanelSim::SendNibbleBlocks(uint32_t command, const std::array<uint8_t, 256>& states) {
  for (int block = 0; block < 16; ++block) {
    const auto first = states.begin() + 16 * block;
    if (!std::all_of(first, first + 16, [](uint8_t state) { return state == 0; }))
      SendStateBlock(command, states, block);
  }
}

void TPanelSim::SendStateBlock(uint32_t command, const std::array<uint8_t, 256>& states, int block) {
  const auto first = states.begin() + 16 * block;
  uint8_t data[8];
  for (int i = 0; i < 8; ++i) data[i] = uint8_t(first[2 * i] | first[2 * i + 1] << 4);
  Reply(command + uint32_t(block), data, 8);
}

void TPanelSim::SendDisplay() {
  char version[16];
  std::snprintf(version, sizeof version, " v%d.%02d", FirmwareMajor & 0x3F, FirmwareMinor);
  const bool own = DisplayPage != 0 || Programming || (ScenarioDisplay[0].empty() && ScenarioDisplay[1].empty());
  const std::string lines =
      own ? DisplayText(std::string(PanelVariant == TPanelVariant::Fire ? "ТАРВИК-Ф" : "ТАРВИК") + version) +
                DisplayText(DisplayLine2())
          : DisplayText(ScenarioDisplay[0]) + DisplayText(ScenarioDisplay[1]);
  for (int part = 0; part < 4; ++part)
    Reply(0x186D0000 + uint32_t(part), reinterpret_cast<const uint8_t*>(lines.data()) + 8 * part, 8);
}

std::string TPanelSim::DisplayLine2() const {
  if (Programming) return "Программирование";
  switch (DisplayPage) {
    case 1: return CountLine("Шлейфов:", ConfiguredWires());
    case 2: return CountLine("Модулей:", int(SimModules.size()));
    case 3: return CountLine("Неисправн.:", int(Troubles.size()));
    default: {
      const TDateTimeParts now = DecodeDateTime(Clock());
      char text[32];
      std::snprintf(text, sizeof text, "%02d.%02d.%02d   %02d:%02d", now.Day, now.Month, now.Year % 100, now.Hour,
                    now.Minute);
      return text;
    }
  }
}
