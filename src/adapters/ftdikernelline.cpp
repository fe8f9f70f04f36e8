#include "adapters/ftdikernelline.h"

#include <termios.h>

#include <cerrno>
#include <utility>

#include "adapters/d2xx.h"
#include "adapters/ftdikernelbaud.h"

namespace {

// Reads the settings, lets change edit them and writes them back at once.
template <typename Change>
int ChangeTermios(int fd, Change change) {
  termios settings{};
  if (tcgetattr(fd, &settings) != 0) return errno;
  change(settings);
  return tcsetattr(fd, TCSANOW, &settings) == 0 ? 0 : errno;
}

constexpr std::pair<uint32_t, speed_t> StandardRates[] = {
    {50, B50},           {75, B75},           {110, B110},         {134, B134},         {150, B150},
    {200, B200},         {300, B300},         {600, B600},         {1200, B1200},       {1800, B1800},
    {2400, B2400},       {4800, B4800},       {9600, B9600},       {19200, B19200},     {38400, B38400},
    {57600, B57600},     {115200, B115200},   {230400, B230400},   {460800, B460800},   {500000, B500000},
    {576000, B576000},   {921600, B921600},   {1000000, B1000000}, {1152000, B1152000}, {1500000, B1500000},
    {2000000, B2000000}, {2500000, B2500000}, {3000000, B3000000}, {3500000, B3500000}, {4000000, B4000000},
};

bool StandardSpeed(uint32_t bitsPerSecond, speed_t& speed) {
  for (const auto& [rate, code] : StandardRates) {
    if (rate != bitsPerSecond) continue;
    speed = code;
    return true;
  }
  return false;
}

tcflag_t ParityFlags(uint8_t parity) {
  switch (parity) {
    case 1: return PARENB | PARODD;
    case 2: return PARENB;
    case 3: return PARENB | CMSPAR | PARODD;  // mark: the bit always 1
    case 4: return PARENB | CMSPAR;           // space: the bit always 0
    default: return 0;
  }
}

}  // namespace

int MakeTtyRaw(int fd) {
  return ChangeTermios(fd, [](termios& settings) {
    cfmakeraw(&settings);
    settings.c_cflag |= CLOCAL | CREAD;
    settings.c_cc[VMIN] = 1;
    settings.c_cc[VTIME] = 0;
  });
}

int SetTtyBaudRate(int fd, uint32_t bitsPerSecond) {
  speed_t speed = B0;
  if (!StandardSpeed(bitsPerSecond, speed)) return SetTtyCustomBaudRate(fd, bitsPerSecond);
  return ChangeTermios(fd, [speed](termios& settings) {
    // An input rate of its own left by an earlier custom rate would outlive this one;
    // without one the input follows the output rate.
    settings.c_cflag &= ~CIBAUD;
    cfsetspeed(&settings, speed);
  });
}

// One and a half stop bits exist in termios only for 5-bit words, and the FTDI
// driver sends two for any CSTOPB; two is the nearest a receiver expecting one and
// a half still takes, so 1 maps to CSTOPB like 2.
int SetTtyDataCharacteristics(int fd, uint8_t wordLength, uint8_t stopBits, uint8_t parity) {
  return ChangeTermios(fd, [=](termios& settings) {
    settings.c_cflag &= ~(CSIZE | CSTOPB | PARENB | PARODD | CMSPAR);
    settings.c_cflag |= (wordLength == 7 ? CS7 : CS8) | (stopBits != 0 ? CSTOPB : 0) | ParityFlags(parity);
  });
}

// termios has no DTR/DSR handshake, so that mode runs without flow control; the
// devices of this program do not use it.
int SetTtyFlowControl(int fd, uint16_t mode, uint8_t xon, uint8_t xoff) {
  return ChangeTermios(fd, [=](termios& settings) {
    settings.c_cflag &= ~CRTSCTS;
    settings.c_iflag &= ~(IXON | IXOFF | IXANY);
    if (mode == FT_FLOW_RTS_CTS) settings.c_cflag |= CRTSCTS;
    if (mode != FT_FLOW_XON_XOFF) return;
    settings.c_iflag |= IXON | IXOFF;
    settings.c_cc[VSTART] = cc_t(xon);
    settings.c_cc[VSTOP] = cc_t(xoff);
  });
}
