// The texts written for frames: the decoded line and the candump log line.
#include <cinttypes>
#include <cstdio>

#include "model/canframetext.h"
#include "model/tarvikcommands.h"
#include "support/rfutils.h"

namespace {

// The error classes of an error frame's identifier, as the Linux CAN stack sets them.
constexpr struct {
  uint32_t Bit;
  const char* Name;
} ErrorClasses[] = {
    {0x001, "тайм-аут передачи"},        {0x002, "потеря арбитража"},
    {0x004, "ошибка контроллера"},       {0x008, "нарушение протокола"},
    {0x010, "ошибка трансивера"},        {0x020, "нет подтверждения (ACK)"},
    {0x040, "отключение от шины (bus-off)"}, {0x080, "ошибка шины"},
    {0x100, "контроллер перезапущен"},   {0x200, "счетчики ошибок"},
};

std::string ErrorFrameName(uint32_t classes) {
  std::string name = "Кадр ошибки";
  const char* separator = ": ";
  for (const auto& entry : ErrorClasses) {
    if (!(classes & entry.Bit)) continue;
    name += separator;
    name += entry.Name;
    separator = ", ";
  }
  return name;
}

std::string FrameKindName(const TFrameText& text) {
  const char* const narrow = ", 11-битный идентификатор";
  std::string name;
  switch (text.Kind) {
    case TFrameKind::Error: return ErrorFrameName(text.Frame.Id);
    case TFrameKind::Remote:
      name = "Запрос передачи (RTR), длина " + std::to_string(text.LengthCode);
      return text.Extended ? name : name + narrow;
    case TFrameKind::Fd:
      name = "Кадр CAN FD";
      if (text.FdFlags & 1) name += ", BRS";
      if (text.FdFlags & 2) name += ", ESI";
      return text.Extended ? name : name + narrow;
    case TFrameKind::Data: break;
  }
  name = text.Extended ? "Кадр" : "Кадр с 11-битным идентификатором";
  if (text.LengthCode != 0)
    name += (text.Extended ? " с кодом длины " : ", код длины ") + std::to_string(text.LengthCode);
  return name;
}

std::string IdentifierText(const TFrameText& text) {
  if (text.Kind == TFrameKind::Error) return CanIdText(text.Frame.Id | CanErrorFrameFlag);
  if (text.Extended) return CanIdText(text.Frame.Id);
  char digits[4];
  std::snprintf(digits, sizeof digits, "%03X", unsigned(text.Frame.Id & 0x7FF));
  return digits;
}

std::string OtherFrameLine(const TFrameText& text) {
  const bool classed = text.Extended && text.Kind != TFrameKind::Error;
  const std::string data = text.Kind == TFrameKind::Fd ? HexDump(text.FdData.data(), text.FdData.size())
                                                        : HexDump(text.Frame.Data.data(), text.Frame.Len);
  return (classed ? CanClassText(text.Frame.Id) : std::string()) + "\t" + IdentifierText(text) + "\t" + data +
         "\t" + FrameKindName(text);
}

std::string PanelMessageLine(const TFrameText& text) {
  const TCanLogItem item = TCanLogItem::Of(text.Frame.Id, text.Frame.Data.data(), text.Frame.Len);
  std::string line;
  for (int column = 0; column < CanLogColumnCount; ++column) {
    if (column > 0) line += '\t';
    line += CanLogText(item, column);
  }
  return line;
}

}  // namespace

std::string DecodedFrameLine(const TFrameText& text) {
  const std::string time = text.Time.empty() ? std::string() : text.Time + "\t";
  return time + (IsPanelMessage(text) ? PanelMessageLine(text) : OtherFrameLine(text));
}

std::string CandumpLogLine(const TCanLogItem& item) {
  // As candump writes it: ten digits of seconds, six of microseconds; canplayer and
  // log2asc read the part after the point as a count of microseconds.
  char head[64];
  std::snprintf(head, sizeof head, "(%010" PRIu64 ".%06" PRIu64 ") %s %08X#", item.TimeUs / 1000000,
                item.TimeUs % 1000000, CandumpInterface, unsigned(item.Id & 0x1FFFFFFF));
  std::string line = head;
  for (int i = 0; i < item.Length(); ++i) AppendHexByte(line, item.Bytes()[i]);
  return line + (item.Direction == TCanDirection::Sent ? " T" : " R");
}

std::string CandumpLog(const TCanLogItemList& items) {
  std::string log;
  for (size_t i = 0; i < items.Count(); ++i) log += CandumpLogLine(items[i]) + "\n";
  return log;
}
