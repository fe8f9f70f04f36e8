// Any text line read as a CAN frame (a traffic log fed to tarvik-cli decode): the
// parser reads within the line and a frame it accepts decodes to its row texts.
#include <string>

#include "model/canframetext.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string line(reinterpret_cast<const char*>(data), size);
  TFrameText frame;
  std::string error;
  if (ParseFrameText(line, frame, error) == TFrameTextKind::Frame && frame.Frame.Len <= 8)
    (void)DecodedFrameLine(frame);
  return 0;
}
