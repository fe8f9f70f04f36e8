#include "model/tarvikstates.h"

#include <cstdio>

#include "model/tarvik.h"
#include "model/tarvikcommands.h"

namespace {

using TStateTexts = const char* const[16];

// Indexed by state code; a nullptr entry makes CodeText show the code itself.
constexpr TStateTexts GuardWireTexts = {"-",     "НОРМ",  "КЗ",    "ОБР",   "ВНИМ",  "ТРЕВ",  "ОТКЛ",  "П./С.",
                                        nullptr, "ДАТЧ",  "ОХР",   "ТРЕВ",  "П.ТР.", nullptr, nullptr, nullptr};
constexpr TStateTexts FireWireTexts = {"-",     "НОРМ", "КЗ",  "ОБР",  "ВНИМ",  "ТРЕВ",  "ОТКЛ",  "П./С.",
                                       nullptr, "ДЕЖ",  "ОХР", "ТРЕВ", "П.ТР.", nullptr, nullptr, nullptr};
constexpr TStateTexts GuardZoneTexts = {"-",     "НОРМ", "АВАР", "ОБР",  "ВНИМ",  "ТРЕВ",  nullptr, nullptr,
                                        nullptr, "ДАТЧ", "ОХР",  "ТРЕВ", nullptr, nullptr, nullptr, nullptr};

constexpr int PanelWires = 256;

std::string CodeText(TStateTexts& texts, int code) {
  // The mask keeps the index inside the 16 entries: 0x1D becomes 13, which has no guard wire text
  // and shows as "$0D".
  code &= 0x0F;
  if (texts[code]) return texts[code];
  char text[4];
  std::snprintf(text, sizeof text, "$%02X", unsigned(code));
  return text;
}

}  // namespace

std::string GuardWireStateText(int code) { return CodeText(GuardWireTexts, code); }
std::string FireWireStateText(int code) { return CodeText(FireWireTexts, code); }
std::string GuardZoneStateText(int code) { return CodeText(GuardZoneTexts, code); }

std::string OutputStateText(bool on) { return on ? "ВКЛ" : "-"; }

std::string FireNotificationText(int nibble) {
  // Bits 0-2 are the state and bit 3 picks the prefix: 0x0B is state 3 with bit 3 set, "Р.РАБ".
  const int state = nibble & 0x07;
  if (state != 3 && state != 6) return "-";
  return std::string(nibble & 0x08 ? "Р." : "А.") + (state == 3 ? "РАБ" : "НОРМ");
}

int StateNibble(const TFrameData& data, int m) {
  const uint8_t byte = data[m / 2];
  return m % 2 == 0 ? byte & 0x0F : byte >> 4;
}

void ReportWireStates(TTarvik& panel, int block, const TFrameData& data, std::string (*text)(int)) {
  for (int m = 0; m < StatesPerFrame; ++m) {
    const int index = StatesPerFrame * block + m;
    if (index >= PanelWires) return;
    const int code = StateNibble(data, m);
    panel.Wires.Find(index, true)->State = uint8_t(code);
    panel.OnWireState.Notify(panel, index, text(code));
  }
}
