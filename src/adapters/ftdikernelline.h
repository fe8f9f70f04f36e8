#pragma once
// The line settings of an open serial tty, through termios. Each call returns 0, or
// the errno of the call that failed.
#include <cstdint>

// Raw bytes both ways, receiver on, modem lines not needed to open. Reads wait for
// one byte (VMIN 1), so that a non-blocking read answers EAGAIN when nothing is
// there and 0 only once the tty has been hung up (its device went away).
int MakeTtyRaw(int fd);
// Standard rates through the termios speed codes, any other one as a rate of its own.
int SetTtyBaudRate(int fd, uint32_t bitsPerSecond);
// Values as the D2XX call takes them, already checked: word length 7 or 8, stop bits
// 0..2, parity 0..4.
int SetTtyDataCharacteristics(int fd, uint8_t wordLength, uint8_t stopBits, uint8_t parity);
// mode is one of FT_FLOW_*, already checked.
int SetTtyFlowControl(int fd, uint16_t mode, uint8_t xon, uint8_t xoff);
