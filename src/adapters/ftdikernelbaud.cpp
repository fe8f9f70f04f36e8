/*
 * Sets one rate for both directions through termios2 and keeps the other settings.
 */
#include "adapters/ftdikernelbaud.h"

#include <asm/termbits.h>
#include <sys/ioctl.h>

#include <cerrno>

int SetTtyCustomBaudRate(int fd, uint32_t bitsPerSecond) {
  termios2 settings{};
  if (ioctl(fd, TCGETS2, &settings) != 0) return errno;
  // Old speed bits would mix with BOTHER, which selects the numeric speeds.
  settings.c_cflag &= ~(CBAUD | CBAUD << IBSHIFT);
  settings.c_cflag |= BOTHER | BOTHER << IBSHIFT;
  settings.c_ispeed = bitsPerSecond;
  settings.c_ospeed = bitsPerSecond;
  return ioctl(fd, TCSETS2, &settings) == 0 ? 0 : errno;
}
