#pragma once
// Bit sets and key texts of the configuration.
#include <array>
#include <cstdint>
#include <string>

// 256-bit set of wires: bit n in byte n div 8 at bit n mod 8.
using TWireSet = std::array<uint8_t, 32>;

bool BitTest(const uint8_t* bytes, int n);
void BitSet(uint8_t* bytes, int n);
void BitClear(uint8_t* bytes, int n);
int BitCount(uint32_t value);
int BitCount(const TWireSet& set);

// 64 upper-case hex digits, byte 0 first.
std::string SetToHex(const TWireSet& set);
// Back from hex text, two digits per byte as HexPairToByte reads them.
TWireSet HexToSet(const std::string& text);
// Case-insensitive; a character that is not a hex digit adds nothing.
uint8_t HexPairToByte(const std::string& pair);
// 1-based numbers of the set bits joined by ", ".
std::string SetToNumberList(const TWireSet& set);
void ClearSet(TWireSet& set);

// The last 14 characters of a typed key, padded on the right with "0" to 14.
std::string EnteredKeyText(const std::string& typed);
// Only the digits 0-9, without leading and trailing "0".
std::string KeyDigitsForCompare(const std::string& text);

// The user's documents folder, the default folder of file dialogs.
std::string DocumentsFolder();

// Key code bytes 0..6 (least significant first) as 14 hex digits, most significant first.
std::string KeyCodeToDigits(const uint8_t* code);
// Digits padded on the right with "0" to 14; pair k from the left becomes byte 6 - k.
void DigitsToKeyCode(const std::string& digits, uint8_t* code);
std::string PadKeyDigits(const std::string& digits);

// The most digits a key code has: seven bytes, two hex digits each.
inline constexpr size_t KeyCodeDigitsMax = 14;
// Whether text can be a key code as the configuration holds it: empty (no key) or up
// to 14 hex digits of either case. Editors, loaders and imports refuse anything else.
bool IsKeyCodeText(const std::string& text);
