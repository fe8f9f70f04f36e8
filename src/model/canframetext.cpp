/*
 * Recognises a CAN frame in one line of text and writes a frame back as a tab-separated row.
 * ParseFrameText trims the line, skips blank and header lines, and picks a parser by the first
 * character and by whether the first word holds a '#'. The parsers share the identifier and byte
 * readers, and each reports failure through the error text. DecodedFrameLine goes the other way,
 * taking its columns from the CAN log's own text functions.
 */
#include "model/canframetext.h"

#include <cctype>

#include "model/canlogitems.h"
#include "model/tarvikcommands.h"
#include "support/textcase.h"

namespace {

constexpr uint32_t MaxIdentifier = 0x1FFFFFFF;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// The next run of characters up to a blank; the position moves past it and the blanks after.
std::string NextWord(const std::string& text, size_t& at) {
  // Expects to start on a non-blank character; at the end of the text it returns an empty word,
  // which callers treat as a missing part.
  const size_t start = at;
  while (at < text.size() && !IsBlank(text[at])) ++at;
  const std::string word = text.substr(start, at - start);
  while (at < text.size() && IsBlank(text[at])) ++at;
  return word;
}

bool ParseIdentifier(const std::string& text, uint32_t& id, std::string& error) {
  // Eight hex digits fill exactly 32 bits, so the shifts below can't lose any; the 29-bit limit is
  // checked once the value is complete.
  if (text.empty() || text.size() > 8) {
    error = "the identifier must be 1 to 8 hex digits: \"" + text + "\"";
    return false;
  }
  uint32_t value = 0;
  for (char c : text) {
    const int digit = HexValue(c);
    if (digit < 0) {
      error = "the identifier is not hexadecimal: \"" + text + "\"";
      return false;
    }
    value = value << 4 | uint32_t(digit);
  }
  if (value > MaxIdentifier) {
    error = "the identifier is wider than 29 bits: \"" + text + "\"";
    return false;
  }
  id = value;
  return true;
}

// Hex digit pairs, each pair optionally separated from the next by the given separator.
bool ParseBytes(const std::string& text, char separator, TCanFrame& frame, std::string& error) {
  frame.Len = 0;
  for (size_t at = 0; at < text.size();) {
    // A separator is accepted only between whole pairs and after the first byte: "03.05" gives two
    // bytes, while ".0305" and "0.305" fail. Repeated and trailing separators are passed over.
    if (separator && text[at] == separator && frame.Len > 0) {
      ++at;
      continue;
    }
    const int high = HexValue(text[at]);
    // With an odd number of digits the last one has no partner, so low becomes -1 and the text is
    // refused.
    const int low = at + 1 < text.size() ? HexValue(text[at + 1]) : -1;
    if (high < 0 || low < 0) {
      error = "the data must be pairs of hex digits: \"" + text + "\"";
      return false;
    }
    // Checked before the store, which keeps the index within the eight bytes of Data.
    if (frame.Len == 8) {
      error = "more than 8 data bytes: \"" + text + "\"";
      return false;
    }
    frame.Data[frame.Len++] = uint8_t(high << 4 | low);
    at += 2;
  }
  return true;
}

// "ID#DATA"; a remote frame "ID#R" has no data.
bool ParseCompact(const std::string& text, TCanFrame& frame, std::string& error) {
  const size_t hash = text.find('#');
  if (hash == std::string::npos) {
    error = "expected IDENTIFIER#DATA: \"" + text + "\"";
    return false;
  }
  if (!ParseIdentifier(text.substr(0, hash), frame.Id, error)) return false;
  const std::string data = text.substr(hash + 1);
  // R is no hex digit, so it can't be confused with data. Whatever follows it is ignored, and the
  // frame keeps no mark of having been remote: it looks like one without data.
  if (!data.empty() && (data[0] == 'R' || data[0] == 'r')) {
    frame.Len = 0;
    return true;
  }
  return ParseBytes(data, '.', frame, error);
}

bool ParseCandump(const std::string& line, TFrameText& out, std::string& error) {
  const size_t close = line.find(')');
  if (close == std::string::npos) {
    error = "the time has no closing parenthesis";
    return false;
  }
  // The caller has already seen '(' at position 0. For "(12.5)" close is 5, so the four characters
  // from position 1 are taken.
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
  if (at < line.size()) {
    error = "unexpected text after the frame: \"" + line.substr(at) + "\"";
    return false;
  }
  return ParseCompact(frame, out.Frame, error);
}

// "P-S", the identifier, "[DATA]" and the description, which is not read.
bool ParseViewColumns(const std::string& line, TFrameText& out, std::string& error) {
  size_t at = 0;
  const std::string cls = NextWord(line, at);
  const std::string id = NextWord(line, at);
  if (cls.size() != 3 || cls[1] != '-' || !std::isdigit(uint8_t(cls[0])) || !std::isdigit(uint8_t(cls[2]))) {
    error = "not a frame: expected IDENTIFIER#DATA, (TIME) INTERFACE IDENTIFIER#DATA or P-S IDENTIFIER [DATA]";
    return false;
  }
  if (!ParseIdentifier(id, out.Frame.Id, error)) return false;
  // The class is derived from the identifier again, so a row whose two columns disagree is refused
  // instead of trusting either.
  if (cls != CanClassText(out.Frame.Id)) {
    error = "P-S \"" + cls + "\" does not match the identifier " + id;
    return false;
  }
  const size_t close = line.find(']', at);
  // The end of the line is tested before line[at] is read, since the identifier may be the last
  // word.
  if (at >= line.size() || line[at] != '[' || close == std::string::npos) {
    error = "expected the data in brackets after the identifier";
    return false;
  }
  // A blank is the separator here, so "[03 05]" and "[0305]" give the same two bytes, and "[]"
  // gives none.
  return ParseBytes(line.substr(at + 1, close - at - 1), ' ', out.Frame, error);
}

bool IsViewHeader(const std::string& line) {
  size_t at = 0;
  // Both calls advance the same position, so the left one must run first to leave the second word
  // for the right one.
  return NextWord(line, at) == CanLogCaption(ccClass) && NextWord(line, at) == CanLogCaption(ccCommand);
}

}  // namespace

TFrameTextKind ParseFrameText(const std::string& raw, TFrameText& out, std::string& error) {
  out = {};
  error.clear();
  // Measured before trimming, so surrounding blanks count towards the limit. The message leaves
  // out the line itself.
  if (raw.size() > MaxFrameTextLine) {
    error = "the line is longer than " + std::to_string(MaxFrameTextLine) + " characters";
    return TFrameTextKind::Malformed;
  }
  const std::string line = TrimBlanks(raw);
  if (line.empty() || IsViewHeader(line)) return TFrameTextKind::Skip;
  bool parsed = false;
  if (line[0] == '(') {
    parsed = ParseCandump(line, out, error);
  } else {
    size_t at = 0;
    const std::string first = NextWord(line, at);
    if (first.find('#') == std::string::npos)
      parsed = ParseViewColumns(line, out, error);
    else if (at < line.size())
      error = "unexpected text after the frame: \"" + line.substr(at) + "\"";
    else
      parsed = ParseCompact(first, out.Frame, error);
  }
  if (!parsed) {
    // A parser may have filled the time or some bytes before failing; the reset keeps such a
    // partial frame from the caller.
    out = {};
    return TFrameTextKind::Malformed;
  }
  return TFrameTextKind::Frame;
}

std::string DecodedFrameLine(const TFrameText& text) {
  const TCanLogItem item = TCanLogItem::Of(text.Frame.Id, text.Frame.Data.data(), text.Frame.Len);
  std::string line = text.Time.empty() ? std::string() : text.Time + "\t";
  for (int column = 0; column < CanLogColumnCount; ++column) {
    if (column > 0) line += '\t';
    line += CanLogText(item, column);
  }
  return line;
}
