#pragma once
// CAN frames written as text, one a line, in the forms installers have at hand:
//   the candump -L log, as candump, candump -x and can-utils' asc2log write it (the last
//   word, the direction R or T, only with -x and from asc2log):
//                              (1700000000.123456) can0 08510305#0305 R
//   the plain frame:           08510305#0305
//   the CAN log view's copy:   1-0<TAB>08510305<TAB>[03 05]<TAB>(М) Ответ модулей
// Besides the data frames with 29-bit identifiers that the panel and its modules send,
// a log of the bus holds frames of other kinds, written as candump writes them:
//   701#05                     an 11-bit identifier (three digits): another device's frame
//   18730000#R  701#R2         a remote request, with the length it asks for
//   20000080#0000000000000000  an error frame of the interface: bit 0x20000000 of an
//                              8-digit identifier, the error classes in the bits below
//   123##1112233               a CAN FD frame: flags digit, then up to 64 bytes
//   123#1122334455667788_E     a classic frame of 8 bytes whose length code is 9..15
#include <cstdint>
#include <string>
#include <vector>

#include "model/canframe.h"
#include "model/canlogitems.h"

enum class TFrameKind { Data, Remote, Error, Fd };

// Bit 0x20000000 of an 8-digit identifier marks an error frame in candump's text.
constexpr uint32_t CanErrorFrameFlag = 0x20000000;

struct TFrameText {
  std::string Time;  // as written in the candump log, empty when the line has none
  TFrameKind Kind = TFrameKind::Data;
  bool Extended = true;  // a 29-bit identifier; false for an 11-bit one
  // The identifier (of an error frame: its error classes) and, but for CAN FD, the data.
  TCanFrame Frame;
  // The length code where the line gives it apart from the data: the length a remote
  // frame asks for, or 9..15 for a classic frame of 8 bytes; else 0.
  uint8_t LengthCode = 0;
  uint8_t FdFlags = 0;           // CAN FD: bit 0 bit rate switch, bit 1 error state indicator
  std::vector<uint8_t> FdData;   // CAN FD: the data
};

// Only a data frame with a 29-bit identifier and a length of at most 8 comes from the
// panel or a module; nothing else may reach the panel object.
bool IsPanelMessage(const TFrameText& text);

enum class TFrameTextKind {
  Frame,      // out holds the frame
  Skip,       // a blank line, a comment (#...) or the header line of the view's copy
  Malformed,  // error tells why
};

// Lines longer than this are malformed, whatever they hold.
constexpr size_t MaxFrameTextLine = 1024;

TFrameTextKind ParseFrameText(const std::string& line, TFrameText& out, std::string& error);

// The time (when given), then P-S, the identifier, the data and the command's name as
// the CAN log view shows them, separated by tabs. A frame that is no panel message has
// no P-S when its identifier is not a 29-bit one, and in place of the command's name
// says what kind of frame it is.
std::string DecodedFrameLine(const TFrameText& text);

// The interface name of the candump logs the program writes.
constexpr const char* CandumpInterface = "can0";

// A logged frame as a line of a candump -L -x log, without the line break:
// "(1700000000.123456) can0 08510305#0305 R", T for a frame the program sent. canplayer
// reads it (it ignores the direction) and so do log2asc and log2long.
std::string CandumpLogLine(const TCanLogItem& item);

// The frames of a list as a candump -L -x log, oldest first, a line each.
std::string CandumpLog(const TCanLogItemList& items);
