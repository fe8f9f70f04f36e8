#pragma once
// Scrambling of key codes on the guard panel's bus. The value is derived from the
// system UID each time and never stored; the text form of a code is in tarvikutils.
#include <cstdint>

constexpr int KeyCodeSize = 7;

// Low byte of u xor (u shr 8), u = the UID as 16 bits (-1 gives 0xFFFF).
uint8_t KeyScrambleBase(int32_t systemUid);
// XORs code byte i (0..6) with (base + i) mod 256; the same call restores the code.
void ScrambleKeyCode(uint8_t* code, int32_t systemUid);
