#pragma once
// How the fire editor frames show and store the values whose control differs from the
// field: the relay function list, the external siren delay in seconds and the serial
// number of the panel for the monitoring unit (УОО).
#include <cstdint>
#include <string>

// The fire relay function list: items 0 to 4 are the relay types 0 to 4, item 5
// ("Сброс дымовых извещателей") is the type 15 the panel knows it by. Every stored
// type from 5 up shows item 5.
constexpr int FireRelayResetItem = 5;
constexpr uint8_t FireRelayResetType = 15;
int FireRelayTypeItem(uint8_t relayType);
// Items beyond the list count as its last one.
uint8_t FireRelayTypeOfItem(int item);

// The external siren delay is kept in steps of 30 s, 0 to 15 of them (0 to 450 s).
constexpr int ExtSirenDelayStep = 30;
constexpr int ExtSirenDelayMaxSeconds = 450;
int ExtSirenDelaySeconds(uint8_t delayTime);
// Down to a multiple of the step, within 0 to 450 s.
int RoundExtSirenDelay(int seconds);
uint8_t ExtSirenDelayTime(int seconds);

// The serial number field: decimal digits up to the bound, which is below 2^32.
constexpr uint64_t BpsSerialBound = 4000000000u;
// Whether typing digit with the characters [start, start + length) selected (the
// cursor at start when length is 0) leaves a number not above the bound.
bool BpsSerialDigitAccepted(const std::string& text, int start, int length, char digit);
// The text the field holds after any change: a number above the bound becomes the
// bound, a negative or unreadable text becomes empty, anything else its plain decimal
// form without leading zeros.
std::string NormalBpsSerialText(const std::string& text);
// The number a normal text stands for; 0 when empty.
uint32_t BpsSerialOfText(const std::string& text);
