/*
 * XORs the seven key code bytes in place with a running value folded from the system UID.
 */
#include "model/tarvikkeycode.h"

uint8_t KeyScrambleBase(int32_t systemUid) {
  const uint32_t u = uint32_t(systemUid) & 0xFFFF;
  return uint8_t((u ^ (u >> 8)) & 0xFF);
}

void ScrambleKeyCode(uint8_t* code, int32_t systemUid) {
  const uint8_t base = KeyScrambleBase(systemUid);
  for (int i = 0; i < KeyCodeSize; ++i) code[i] ^= uint8_t(base + i);
}
