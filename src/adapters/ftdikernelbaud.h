#pragma once
// Baud rates that have no termios speed code. They need the kernel's own termios2
// structure, whose header cannot be included beside the C library's <termios.h>,
// hence a unit of their own.
#include <cstdint>

// 0, or the errno of the call that failed.
int SetTtyCustomBaudRate(int fd, uint32_t bitsPerSecond);
