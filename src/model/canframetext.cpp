// Reading frames from text lines; the texts written for them are in canframeprint.cpp.
#include "model/canframetext.h"

#include <algorithm>
#include <cctype>

#include "model/tarvikcommands.h"
#include "support/textcase.h"

namespace {

constexpr uint32_t MaxIdentifier = 0x1FFFFFFF;
constexpr uint32_t MaxStandardIdentifier = 0x7FF;
constexpr size_t ClassicBytes = 8, FdBytes = 64;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Gives -1 for a character that is no hex digit, so the result has to stay signed until it has
// been tested.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// The next run of characters up to a blank; the position moves past it and the blanks after.
std::string NextWord(const std::string& text, size_t& at) {
  const size_t start = at;
  while (at < text.size() && !IsBlank(text[at])) ++at;
  const std::string word = text.substr(start, at - start);
  while (at < text.size() && IsBlank(text[at])) ++at;
  return word;
}

// Takes text of any length: an empty one gives 0, and past eight digits the upper ones are shifted
// out. Both callers therefore check the number of digits themselves.
bool ParseHex(const std::string& text, uint32_t& value, std::string& error) {
  value = 0;
  for (char c : text) {
    const int digit = HexValue(c);
    if (digit < 0) {
      error = "the identifier is not hexadecimal: \"" + text + "\"";
      return false;
    }
    value = value << 4 | uint32_t(digit);
  }
  return true;
}

// Eight digits, as the CAN log view writes the identifier.
bool ParseExtendedIdentifier(const std::string& text, uint32_t& id, std::string& error) {
  if (!ParseHex(text, id, error)) return false;
  if (text.size() != 8) {
    error = "the identifier must be 8 hex digits: \"" + text + "\"";
    return false;
  }
  // Eight digits can hold 32 bits, so the top three must be zero: 1FFFFFFF passes and 20000000
  // does not, since this form takes no error flag.
  if (id > MaxIdentifier) {
    error = "the identifier is wider than 29 bits: \"" + text + "\"";
    return false;
  }
  return true;
}

// As candump writes it: three digits for an 11-bit identifier, eight for a 29-bit one
// or, with the error flag, for an error frame.
bool ParseFrameIdentifier(const std::string& text, TFrameText& out, std::string& error) {
  if (text.size() != 3 && text.size() != 8) {
    error = "the identifier must be 3 (11-bit) or 8 (29-bit) hex digits: \"" + text + "\"";
    return false;
  }
  uint32_t value = 0;
  if (!ParseHex(text, value, error)) return false;
  // The number of digits, not the value, tells the two kinds apart: 00000123 is a 29-bit
  // identifier although it would fit in 11 bits.
  out.Extended = text.size() == 8;
  if (!out.Extended && value > MaxStandardIdentifier) {
    error = "an 11-bit identifier is at most 7FF: \"" + text + "\"";
    return false;
  }
  // The error flag is let through here, so the limit is 3FFFFFFF; 40000000 and above fail.
  if (value > (MaxIdentifier | CanErrorFrameFlag)) {
    error = "the identifier is wider than 29 bits: \"" + text + "\"";
    return false;
  }
  // 20000080 becomes an error frame with Id 80: the flag moves into Kind and is masked out of the
  // identifier. Three digits cannot reach that bit.
  if (value & CanErrorFrameFlag) out.Kind = TFrameKind::Error;
  out.Frame.Id = value & MaxIdentifier;
  return true;
}

// Hex digit pairs, each pair optionally separated from the next by the given separator.
bool ParseBytes(const std::string& text, char separator, size_t most, std::vector<uint8_t>& bytes,
                std::string& error) {
  bytes.clear();
  for (size_t at = 0; at < text.size();) {
    // Separators are passed over once a byte has been read, also when repeated or at the end. One
    // at the start falls through to the digit test and fails, as does one inside a pair, "0.3".
    if (separator && text[at] == separator && !bytes.empty()) {
      ++at;
      continue;
    }
    const int high = HexValue(text[at]);
    const int low = at + 1 < text.size() ? HexValue(text[at + 1]) : -1;
    if (high < 0 || low < 0) {
      error = "the data must be pairs of hex digits: \"" + text + "\"";
      return false;
    }
    if (bytes.size() == most) {
      error = "more than " + std::to_string(most) + " data bytes: \"" + text + "\"";
      return false;
    }
    bytes.push_back(uint8_t(high << 4 | low));
    at += 2;
  }
  return true;
}

bool ParseClassicBytes(const std::string& text, char separator, TCanFrame& frame, std::string& error) {
  std::vector<uint8_t> bytes;
  if (!ParseBytes(text, separator, ClassicBytes, bytes, error)) return false;
  // At most ClassicBytes, 8, were accepted, so the count fits Len and the copy below needs no
  // bound of its own. Bytes past Len keep what they held.
  frame.Len = uint8_t(bytes.size());
  std::copy(bytes.begin(), bytes.end(), frame.Data.begin());
  return true;
}

bool IsFdLength(size_t length) {
  return length <= 8 || length == 12 || length == 16 || length == 20 || length == 24 || length == 32 ||
         length == 48 || length == 64;
}

// After "ID##": the flags digit, then the data.
bool ParseFd(const std::string& text, TFrameText& out, std::string& error) {
  out.Kind = TFrameKind::Fd;
  // Empty text is ruled out here, which also keeps text.substr(1) below within range. For
  // 123##1112233 the flags are 1 and the data 11 22 33.
  const int flags = text.empty() ? -1 : HexValue(text[0]);
  if (flags < 0) {
    error = "a CAN FD frame has a hex flags digit after ##: \"" + text + "\"";
    return false;
  }
  out.FdFlags = uint8_t(flags);
  if (!ParseBytes(text.substr(1), '.', FdBytes, out.FdData, error)) return false;
  if (!IsFdLength(out.FdData.size())) {
    error = "a CAN FD frame holds 0 to 8, 12, 16, 20, 24, 32, 48 or 64 bytes, not " +
            std::to_string(out.FdData.size());
    return false;
  }
  return true;
}

// After "ID#R": nothing, or the length asked for.
bool ParseRemote(const std::string& text, TFrameText& out, std::string& error) {
  out.Kind = TFrameKind::Remote;
  // LengthCode stays 0 here, so #R and #R0 give the same result.
  if (text.empty()) return true;
  if (text.size() == 1 && text[0] >= '0' && text[0] <= '8') {
    out.LengthCode = uint8_t(text[0] - '0');
    return true;
  }
  error = "a remote frame is #R or #R with the length asked for, 0 to 8: \"R" + text + "\"";
  return false;
}

// After "ID#": the data, and after exactly 8 bytes maybe "_" and a length code 9..F.
bool ParseClassic(const std::string& text, TFrameText& out, std::string& error) {
  const size_t mark = text.find('_');
  if (!ParseClassicBytes(text.substr(0, mark), '.', out.Frame, error)) return false;
  if (mark == std::string::npos) return true;
  // Exactly one character may follow the mark. In 1122334455667788_E the mark is at 16 and the
  // size is 18, so E is read as 14; otherwise code is -1 and fails the test below.
  const int code = mark + 2 == text.size() ? HexValue(text[mark + 1]) : -1;
  if (out.Frame.Len != ClassicBytes || code <= int(ClassicBytes)) {
    error = "a length code _9 to _F follows exactly 8 data bytes: \"" + text + "\"";
    return false;
  }
  out.LengthCode = uint8_t(code);
  return true;
}

// "ID#DATA", "ID#R", "ID##FDATA".
bool ParseCompact(const std::string& text, TFrameText& out, std::string& error) {
  const size_t hash = text.find('#');
  if (hash == std::string::npos) {
    error = "expected IDENTIFIER#DATA: \"" + text + "\"";
    return false;
  }
  // The identifier comes first because it may set Kind to Error, which the check below must see
  // before ParseFd or ParseRemote would overwrite it.
  if (!ParseFrameIdentifier(text.substr(0, hash), out, error)) return false;
  const std::string rest = text.substr(hash + 1);
  const bool fd = !rest.empty() && rest[0] == '#';
  // R is no hex digit, so a remote request cannot be mistaken for data. With nothing after the #,
  // both flags are false and ParseClassic gives a data frame of length 0.
  const bool remote = !rest.empty() && (rest[0] == 'R' || rest[0] == 'r');
  if ((fd || remote) && out.Kind == TFrameKind::Error) {
    error = "an error frame is written IDENTIFIER#DATA: \"" + text + "\"";
    return false;
  }
  if (fd) return ParseFd(rest.substr(1), out, error);
  if (remote) return ParseRemote(rest.substr(1), out, error);
  return ParseClassic(rest, out, error);
}

bool IsDirection(const std::string& word) { return word == "R" || word == "T"; }

bool ParseCandump(const std::string& line, TFrameText& out, std::string& error) {
  const size_t close = line.find(')');
  if (close == std::string::npos) {
    error = "the time has no closing parenthesis";
    return false;
  }
  // The caller has seen the opening parenthesis at 0, so close is at least 1; "()" gives an empty
  // time, rejected next.
  out.Time = line.substr(1, close - 1);
  if (out.Time.empty() || out.Time.find_first_not_of("0123456789.") != std::string::npos) {
    error = "the time is not a number: \"" + out.Time + "\"";
    return false;
  }
  size_t at = close + 1;
  while (at < line.size() && IsBlank(line[at])) ++at;
  const std::string device = NextWord(line, at);
  const std::string frame = NextWord(line, at);
  if (device.empty() || frame.empty()) {
    error = "expected (TIME) INTERFACE IDENTIFIER#DATA";
    return false;
  }
  // candump -x and asc2log end the line with the direction, which tells nothing here.
  const size_t direction = at;
  // NextWord moves the position, so the second comparison asks whether anything follows the
  // direction word. The old position is kept in direction for the message.
  if (at < line.size() && (!IsDirection(NextWord(line, at)) || at < line.size())) {
    error = "unexpected text after the frame: \"" + line.substr(direction) + "\"";
    return false;
  }
  return ParseCompact(frame, out, error);
}

// "P-S", the identifier, "[DATA]" and the description, which is not read.
bool ParseViewColumns(const std::string& line, TFrameText& out, std::string& error) {
  size_t at = 0;
  const std::string cls = NextWord(line, at);
  const std::string id = NextWord(line, at);
  // The size is tested first so that the three indexes exist. The cast keeps isdigit defined for
  // bytes above 7F, such as those of Cyrillic letters, where char is signed.
  if (cls.size() != 3 || cls[1] != '-' || !std::isdigit(uint8_t(cls[0])) || !std::isdigit(uint8_t(cls[2]))) {
    error = "not a frame: expected IDENTIFIER#DATA, (TIME) INTERFACE IDENTIFIER#DATA or P-S IDENTIFIER [DATA]";
    return false;
  }
  if (!ParseExtendedIdentifier(id, out.Frame.Id, error)) return false;
  if (cls != CanClassText(out.Frame.Id)) {
    error = "P-S \"" + cls + "\" does not match the identifier " + id;
    return false;
  }
  const size_t close = line.find(']', at);
  if (at >= line.size() || line[at] != '[' || close == std::string::npos) {
    error = "expected the data in brackets after the identifier";
    return false;
  }
  return ParseClassicBytes(line.substr(at + 1, close - at - 1), ' ', out.Frame, error);
}

bool IsViewHeader(const std::string& line) {
  size_t at = 0;
  // The left call runs first: it reads column one and moves the position to column two for the
  // right one.
  return NextWord(line, at) == CanLogCaption(ccClass) && NextWord(line, at) == CanLogCaption(ccCommand);
}

// Blank lines, comments (canplayer reads only lines that begin with "(") and the
// header of the view's copy.
bool IsSkipped(const std::string& line) { return line.empty() || line[0] == '#' || IsViewHeader(line); }

}  // namespace

bool IsPanelMessage(const TFrameText& text) {
  // LengthCode 0 leaves out the classic frames written with _9 to _F, which are also of kind Data.
  return text.Kind == TFrameKind::Data && text.Extended && text.LengthCode == 0;
}

TFrameTextKind ParseFrameText(const std::string& raw, TFrameText& out, std::string& error) {
  out = {};
  error.clear();
  // Measured before trimming, so surrounding blanks count towards the limit.
  if (raw.size() > MaxFrameTextLine) {
    error = "the line is longer than " + std::to_string(MaxFrameTextLine) + " characters";
    return TFrameTextKind::Malformed;
  }
  const std::string line = TrimBlanks(raw);
  if (IsSkipped(line)) return TFrameTextKind::Skip;
  bool parsed = false;
  if (line[0] == '(') {
    parsed = ParseCandump(line, out, error);
  } else {
    size_t at = 0;
    const std::string first = NextWord(line, at);
    // The first word chooses the form: with a # it must be the whole line, without one the line is
    // read as columns of the log view.
    if (first.find('#') == std::string::npos)
      parsed = ParseViewColumns(line, out, error);
    else if (at < line.size())
      error = "unexpected text after the frame: \"" + line.substr(at) + "\"";
    else
      parsed = ParseCompact(first, out, error);
  }
  if (!parsed) {
    // The parsers write into out as they go, so a failed line can leave a half-filled frame;
    // clearing it keeps that from the caller. The error text stays.
    out = {};
    return TFrameTextKind::Malformed;
  }
  return TFrameTextKind::Frame;
}
