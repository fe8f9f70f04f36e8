#include "adapters/keyro.h"

#include <cctype>

#include "model/tarvikutils.h"
#include "support/ticks.h"

namespace {

constexpr size_t KeyDigits = 2 * KeyCodeSize;

bool IsKeyLine(const std::string& line) {
  if (line.size() != KeyDigits) return false;
  for (const char c : line)
    if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

// Lines the port lists are "description:serial".
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    const size_t end = text.find("\r\n", start);
    lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) break;
    start = end + 2;
  }
  return lines;
}

}  // namespace

std::vector<TKeyroCode> TKeyroLineParser::Feed(const std::string& bytes) {
  std::vector<TKeyroCode> codes;
  for (const char c : bytes) {
    if (c == '\n') {
      EndLine(codes);
    } else if (!Discarding) {
      Partial += c;
      if (Partial.size() > MaxLine) {
        Partial.clear();
        Discarding = true;
      }
    }
  }
  return codes;
}

void TKeyroLineParser::EndLine(std::vector<TKeyroCode>& codes) {
  if (!Partial.empty() && Partial.back() == '\r') Partial.pop_back();
  if (!Discarding && IsKeyLine(Partial)) {
    TKeyroCode code{};
    DigitsToKeyCode(Partial, code.data());
    codes.push_back(code);
  }
  Partial.clear();
  Discarding = false;
}

TKeyro::TKeyro(TFtBackend& backend) : Port(backend) {
  Port.OnOpen = [this](TDataPort&) { ReaderStatus("Кейро подключен", KeyroStatusConnected); };
  Port.OnDataAppearUnsafe = [this](TDataPort&) {
    if (NotifyWindow) NotifyWindow(KeyroDataMessage);
  };
  Port.OnError = [this](TDataPort&, const std::string& message) { PortError(message); };
  Port.SetBaudRate(KeyroBaudRate);
  Port.SetStopBits(stb2);
  Port.SetFlowControl(sfcNone);
  Port.HalfDuplex = true;
}

std::vector<std::string> TKeyro::ListReaders() const { return SplitLines(ListFtdiPorts(Port.Backend())); }

bool TKeyro::Open(const std::string& line) {
  Error = false;
  ReaderTarget = line;
  Port.SetStopBits(stb2);
  Port.OpenPort(line);
  OpenRequested = true;
  return true;
}

void TKeyro::Close() {
  OpenRequested = false;
  Port.ClosePort();
}

bool TKeyro::WriteText(const std::string& text) {
  BytesWrittenTotal += text.size();
  return Port.Send(text);
}

std::string TKeyro::ReadText(size_t maximum) {
  std::string text = Port.Receive(maximum);
  if (!text.empty()) {
    LastReadTime = Tick64();
    BytesReadTotal += text.size();
  }
  return text;
}

std::vector<TKeyroCode> TKeyro::ReadKeyCodes() { return Lines.Feed(ReadText(Port.InputSize())); }

void TKeyro::PortError(const std::string& message) {
  ReaderStatus("Ошибка Кейро: " + message, KeyroStatusError);
  Port.SerialNumber.clear();
  OpenRequested = false;
  Error = true;
}

void TKeyro::ReaderStatus(const std::string& text, int code) {
  if (OnReaderStatus) OnReaderStatus(*this, text, code);
}
