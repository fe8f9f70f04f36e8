#pragma once
// CAN frames written as text, one a line, in the forms installers have at hand:
//   the candump -L log:        (1700000000.123456) can0 08510305#0305
//   the plain frame:           08510305#0305
//   the CAN log view's copy:   1-0<TAB>08510305<TAB>[03 05]<TAB>(М) Ответ модулей
#include <string>

#include "model/canframe.h"

struct TFrameText {
  std::string Time;  // as written in the candump log, empty when the line has none
  TCanFrame Frame;
};

enum class TFrameTextKind {
  Frame,      // out holds the frame
  Skip,       // a blank line or the header line of the view's copy
  Malformed,  // error tells why
};

// Lines longer than this are malformed, whatever they hold.
constexpr size_t MaxFrameTextLine = 1024;

TFrameTextKind ParseFrameText(const std::string& line, TFrameText& out, std::string& error);

// The time (when given), then P-S, the identifier, the data and the command's name as
// the CAN log view shows them, separated by tabs.
std::string DecodedFrameLine(const TFrameText& text);
