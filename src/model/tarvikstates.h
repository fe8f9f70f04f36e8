#pragma once
// Texts of the element states the panel reports, and the 4-bit state layout of its
// wire and zone state frames.
#include <cstdint>
#include <string>

class TTarvik;
struct TFrameData;

// Texts of 4-bit state codes; a code without a text is "$" and two hex digits.
std::string GuardWireStateText(int code);
std::string FireWireStateText(int code);
std::string GuardZoneStateText(int code);
// Relay and СЗУ outputs: "ВКЛ" or "-".
std::string OutputStateText(bool on);
// One 4-bit fire notification state: "А."/"Р." + "РАБ"/"НОРМ", or "-".
std::string FireNotificationText(int nibble);

// Entries in a state frame: 16 four-bit codes, entry m in byte m div 2, low nibble first.
constexpr int StatesPerFrame = 16;
int StateNibble(const TFrameData& data, int m);

// Wire state frame of block n: wires 16n .. 16n + 15 (those beyond the panel's 256
// wires are dropped) get their State and are reported through OnWireState.
void ReportWireStates(TTarvik& panel, int block, const TFrameData& data, std::string (*text)(int));
