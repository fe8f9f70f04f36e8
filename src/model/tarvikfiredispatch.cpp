// State reports only the fire panel sends: its wire states and the states of its
// fire notification.
#include "model/tarvikcommands.h"
#include "model/tarvikfire.h"
#include "model/tarvikstates.h"

namespace {

// 16 notification entries, two per byte, low nibble first; then the СЗУ output
// states are asked for from the first block on. Neither is done while nobody listens.
void ReportNotificationStates(TTarvikFire& panel, const TFrameData& data) {
  if (!panel.OnZoneState.HasListeners()) return;
  for (int entry = 0; entry < StatesPerFrame; ++entry)
    panel.OnZoneState.Notify(panel, entry, FireNotificationText(StateNibble(data, entry)));
  panel.RequestOutputStates(0);
}

}  // namespace

void TTarvikFire::DispatchFrame(uint32_t id, const uint8_t* data, int length) {
  TTarvik::DispatchFrame(id, data, length);
  const TFrameData frame(data, length);
  switch (CanCommand(id)) {
    case cmdWireStates: ReportWireStates(*this, CanParameter(id), frame, FireWireStateText); break;
    case cmdFireNotificationStates: ReportNotificationStates(*this, frame); break;
    default: break;
  }
}
