#pragma once
// CAN identifiers of the panel protocol: the identifier layout, the commands and
// their names as the traffic log shows them.
#include <array>
#include <cstdint>
#include <string>

// An identifier is P (bits 28..27), S (bits 26..24), the command code (bits 23..16)
// and a 16-bit parameter; the command is the identifier with the parameter cleared.
constexpr uint32_t CanCommandMask = 0xFFFF0000;

constexpr uint32_t CanCommand(uint32_t id) { return id & CanCommandMask; }
constexpr int CanParameter(uint32_t id) { return int(id & 0xFFFF); }
constexpr int CanPriority(uint32_t id) { return int((id >> 27) & 3); }
constexpr int CanSubClass(uint32_t id) { return int((id >> 24) & 7); }

// "P-S", e.g. "3-0".
std::string CanClassText(uint32_t id);
// The identifier as 8 upper-case hex digits.
std::string CanIdText(uint32_t id);

// "(П)" marks frames of the panel (or of the configurator acting as the panel),
// "(М)" frames of a module (or of the configurator acting as one).
constexpr uint32_t cmdStatus = 0x00000000;
constexpr uint32_t cmdClockRequest = 0x00010000;
constexpr uint32_t cmdClock = 0x00020000;
constexpr uint32_t cmdClockSet = 0x00030000;
constexpr uint32_t cmdModuleProgramMode = 0x00800000;
constexpr uint32_t cmdFlashErase = 0x00810000;
constexpr uint32_t cmdModuleProgramData = 0x00820000;
constexpr uint32_t cmdModuleBlockCrc = 0x00840000;
constexpr uint32_t cmdModuleWireStates = 0x08110000;
constexpr uint32_t cmdPanelWireConfig = 0x08120000;
constexpr uint32_t cmdPanelWireRequest = 0x08130000;
constexpr uint32_t cmdModuleWireRequest = 0x08140000;
constexpr uint32_t cmdZoneWiresRequest = 0x08150000;
constexpr uint32_t cmdRelayStates = 0x08200000;
constexpr uint32_t cmdRelayStatesRequest = 0x08210000;
constexpr uint32_t cmdOutputStates = 0x08220000;
constexpr uint32_t cmdOutputStatesRequest = 0x08230000;
constexpr uint32_t cmdFireNotificationCommand = 0x08330000;
constexpr uint32_t cmdFireNotificationStates = 0x08360000;
constexpr uint32_t cmdPanelKey = 0x08400000;
constexpr uint32_t cmdKeyWiresMask = 0x08410000;
constexpr uint32_t cmdModuleKey = 0x08430000;
constexpr uint32_t cmdModulesRequest = 0x08500000;
constexpr uint32_t cmdModuleReply = 0x08510000;
constexpr uint32_t cmdAddressRequest = 0x08520000;
constexpr uint32_t cmdAddressAssign = 0x08530000;
constexpr uint32_t cmdUidCheck = 0x08540000;
constexpr uint32_t cmdUidCheckError = 0x08550000;
constexpr uint32_t cmdLoaderReply = 0x08570000;
constexpr uint32_t cmdWireStates = 0x10100000;
constexpr uint32_t cmdZoneStates = 0x10160000;
constexpr uint32_t cmdTrouble = 0x10600000;
constexpr uint32_t cmdTroublesRequest = 0x10610000;
constexpr uint32_t cmdModuleFirmwareData = 0x14000000;
constexpr uint32_t cmdModuleWriteResult = 0x15000000;
constexpr uint32_t cmdModuleEraseResult = 0x15200000;
constexpr uint32_t cmdZoneWires = 0x18180000;
constexpr uint32_t cmdTroubleText = 0x18620000;
constexpr uint32_t cmdKeypadButton = 0x186C0000;
constexpr uint32_t cmdKeypadText = 0x186D0000;
constexpr uint32_t cmdMemoryData = 0x18700000;
constexpr uint32_t cmdMemoryWrite = 0x18710000;
constexpr uint32_t cmdMemoryFill = 0x18720000;
constexpr uint32_t cmdMemoryRead = 0x18730000;
constexpr uint32_t cmdCrcRequest = 0x18740000;
constexpr uint32_t cmdCrcReply = 0x18750000;
constexpr uint32_t cmdMemoryBlock = 0x18760000;
constexpr uint32_t cmdWriteResult = 0x18770000;
constexpr uint32_t cmdLcdText = 0x18900000;
constexpr uint32_t cmdKeypadKeyEvent = 0x18910000;
constexpr uint32_t cmdKeypadIndicators = 0x18920000;
constexpr uint32_t cmdKeypadPressEvent = 0x18930000;
constexpr uint32_t cmdKeypadMode = 0x18940000;
constexpr uint32_t cmdSessionEnd = 0x18950000;

// Image word that holds the system UID; a 2-byte read of it is the synchronisation.
constexpr int SystemUidAddress = 0x001A;

// The log name of a frame, with the data appended for the trouble text, keypad button
// and keypad text commands (characters are Windows-1251, read up to the frame length);
// empty for identifiers the catalogue does not know.
std::string CommandName(uint32_t id, const uint8_t* data, int length);

// Received frame data in a zeroed 8-byte buffer, the length clamped to 0..8, so that
// a short frame reads as if its missing bytes were 0.
struct TFrameData {
  TFrameData(const uint8_t* data, int length);
  std::array<uint8_t, 8> Bytes{};
  int Length = 0;

  const uint8_t* data() const { return Bytes.data(); }
  uint8_t operator[](int i) const { return Bytes[size_t(i)]; }
  uint16_t Word(int i) const { return uint16_t(Bytes[size_t(i)] | Bytes[size_t(i) + 1] << 8); }
};
