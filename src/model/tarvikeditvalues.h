#pragma once
// Values as the element editors show and take them: the minutes-or-seconds time byte,
// the two display forms of a key code, and the checks and sorting of the ХОЗ keys
// (duplicate codes, the Alesya card numbers of the key translator).
#include <cstdint>
#include <string>
#include <vector>

#include "model/tarvikelements.h"

// The time byte of relays, zones and sirens: bit 7 set = minutes, clear = seconds,
// bits 0..6 the value. Shown as a pair of which at most one is not 0.
constexpr int TimeByteMax = 127;
struct TTimePair {
  int Minutes = 0;
  int Seconds = 0;
  bool operator==(const TTimePair&) const = default;
};
TTimePair DecodeTimeByte(uint8_t value);
// Minutes of at least 1 give 128 + minutes, otherwise the seconds; both are held to 0..127.
uint8_t EncodeTimeByte(int minutes, int seconds);

// Display forms of a key code. Digits always hold the Dallas form (hex, most
// significant first); the Wiegand form is the number of the code as the key record
// holds it. The record pads a code on the right to 14 digits, and a card number fills
// its upper six bytes, so a lowest byte of 00 is padding: such a record shows the
// value of its first 12 digits, any other record the value of all 14. Codes that the
// record stores alike therefore show alike, read back from the panel or not.
enum TKeyFormat { kfDallas = 0, kfWiegand = 1 };
// The largest code a key record holds: 7 bytes.
constexpr uint64_t KeyCodeMaxValue = 0x00FFFFFFFFFFFFFFull;
// The hex digits of the text (other characters skipped), the first 14 as the record
// takes them, read as above and written in decimal. An empty text stays empty.
std::string DallasToWiegand(const std::string& text);
// The text as an unsigned decimal number (0 when it is not one) in upper-case hex:
// 12 digits up to the largest card number (2^48 - 1), so that the record's padding
// follows the card; a larger code gets 14 (more only past the record's 7 bytes), so
// that no padding shifts it. An empty text stays empty.
// Every card number, and every larger code whose lowest byte is not 0, comes back from
// DallasToWiegand as typed; a larger code ending in a 0 byte is the same record as that
// code divided by 256 and shows as that.
std::string WiegandToDallas(const std::string& text);
// The text trimmed of spaces and converted from one form to another.
std::string ConvertKeyText(const std::string& text, TKeyFormat from, TKeyFormat to);

// ХОЗ key numbers (Index + 1) from 1 to 256; 0 stands for none.
constexpr int HozKeyCount = 256;
// The first ХОЗ key other than the one numbered except whose code equals digits as the
// panel stores it (padded to 14 digits); 0 for an empty digits or without a match.
int FindDuplicateHozKey(const TTarvikKeyList& keys, const std::string& digits, int except);
// The first ХОЗ key other than the one numbered except whose AliceCards holds the
// hex digit of number (1..15) anywhere; 0 for number 0 or without a match.
int FindAliceNumberUser(const TTarvikKeyList& keys, int number, int except);

// Alesya cards of a ХОЗ key: card c (1..8) covers the wires 8(c - 1) + 1 .. 8c.
constexpr int AliceCardCount = 8;
constexpr int AliceNumberMax = 15;
// Hex digit k (0-based) of AliceCards as a number; 0 when it is missing or not a digit.
int AliceCardNumber(const std::string& cards, int k);
// Gives every ХОЗ key with a code a number on each card that covers one of the wires
// of its zone: keys 1..15 their own number, the others the smallest number not given
// out yet. False when the 15 numbers ran out; what could be given is stored anyway.
bool AutoSortAliceCards(const TTarvikWireList& wires, TTarvikKeyList& keys);

// The trouble texts of the relays, item n = bit n of TroublesMask.
extern const std::vector<std::string> RelayTroubleTexts;
