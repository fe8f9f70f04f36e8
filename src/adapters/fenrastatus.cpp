// The adapter's one-line state for the status bar.
#include "adapters/fenra.h"
#include "support/rfutils.h"
#include "support/ticks.h"

namespace {

// By the channel fault field: CAN1 silent adds the first X, CAN2 the second.
const char* const FaultMarks[] = {" [**]", " [X*]", " [*X]", " [XX]"};
// Compared strictly with whole seconds: 5 seconds of silence add nothing to the text, 6 do.
constexpr uint32_t SleepAfterSeconds = 5;

}  // namespace

// The first letter of the version selects the text: 'V' gives channel and speed, 'B' the firmware
// checksum and loader state, and other letters add nothing. StatusText calls this only with a
// non-empty version.
std::string TFenra::StatusOfVersion(const std::string& version) const {
  if (version[0] == 'V') {
    const TFenraStateBits bits = StateBits();
    // Channels are numbered from 0 in the state bits and from 1 on screen, so 0 reads as 1.
    std::string text = " канал " + std::to_string(bits.ActiveChannel + 1);
    text += bits.AutoSelect ? std::string(" (авто)") : " (уст." + std::to_string(bits.PreferredChannel + 1) + ")";
    // The mask keeps the index within the four marks.
    text += FaultMarks[bits.ChannelFault & 3];
    const std::string speed = SpeedText(ReportedSpeed());
    return speed.empty() ? text : text + " " + speed;
  }
  if (version[0] == 'B') {
    return std::string(" прошивка ") + (CrcOk() ? " [CRC OK]" : " [CRC не сошлось]") +
           (LoaderReady() ? " [загрузчик ОК]" : " [загрузчик не готов]");
  }
  return {};
}

std::string TFenra::StatusText() const {
  std::string text = "Фенра";
  if (!IsConnected()) return text + " не подключено";
  const std::string serial = SerialNumber();
  if (!serial.empty()) text += " " + serial;
  const std::string version = AdapterVersion();
  if (!version.empty()) text += " " + version + StatusOfVersion(version);
  // Silence is counted from the last packet, whether or not it carried a CAN frame.
  const uint32_t silent = ElapsedSeconds(Worker->LastPacketTime(), Tick64());
  if (silent > SleepAfterSeconds) text += " спит " + DurationText(silent);
  return text;
}
