// State reports only the guard panel sends: its wire and zone states.
#include "model/tarvikcommands.h"
#include "model/tarvikguard.h"
#include "model/tarvikstates.h"

namespace {

constexpr int GuardZones = 256;

void ReportZoneStates(TTarvikGuard& panel, int block, const TFrameData& data) {
  for (int m = 0; m < StatesPerFrame; ++m) {
    // The frame's parameter picks the block: with 16 states per frame, entry 3 of block 2 is zone
    // 35.
    const int index = StatesPerFrame * block + m;
    // Stops a block number past the last zone from adding elements to the list.
    if (index >= GuardZones) return;
    const int code = StateNibble(data, m);
    // Stored before the notification, so a listener that looks at the zone finds the new state.
    panel.Zones.Find(index, true)->State = uint8_t(code);
    panel.OnZoneState.Notify(panel, index, GuardZoneStateText(code));
  }
}

}  // namespace

void TTarvikGuard::DispatchFrame(uint32_t id, const uint8_t* data, int length) {
  TTarvik::DispatchFrame(id, data, length);
  const TFrameData frame(data, length);
  switch (CanCommand(id)) {
    case cmdWireStates: ReportWireStates(*this, CanParameter(id), frame, GuardWireStateText); break;
    case cmdZoneStates: ReportZoneStates(*this, CanParameter(id), frame); break;
    default: break;
  }
}
