/*
 * Holds the guard panel's key areas, the conversion of its clock correction and the defaults of a
 * new configuration. The key area functions tell how many slots a level has and where they start;
 * the reset below walks the slots with them.
 */
#include "model/tarvikguard.h"

#include <algorithm>
#include <cmath>

#include "model/tarvikguardlayout.h"

namespace {

struct TGuardKeyArea {
  int Slots;
  int Base;
};

// Indexed by key level, so the rows must stay in the order of TGuardKeyLevel. With 8 bytes a slot,
// the last three areas adjoin: 10240 + 16 * 8 = 10368.
constexpr TGuardKeyArea GuardKeyAreas[] = {{256, 2048}, {16, 10240}, {14, 10368}, {2, 10480}};

bool IsGuardKeyLevel(int level) { return level >= gklHoz && level <= gklMaster; }

}  // namespace

int GuardKeySlots(int level) { return IsGuardKeyLevel(level) ? GuardKeyAreas[level].Slots : 0; }

int GuardKeyBase(int level) { return IsGuardKeyLevel(level) ? GuardKeyAreas[level].Base : 0; }

uint8_t EncodeTimeCorrection(double seconds) {
  // Clamping lets a NaN through, and rounding one gives no defined number.
  if (std::isnan(seconds)) return 0;
  const double value = std::clamp(seconds, -12.7, 12.7);
  const auto tenths = uint8_t(std::lround(std::fabs(value) * 10));
  // -3.2 s becomes 32 tenths and is stored as 128 + 32 = 160. The clamp keeps the tenths within
  // 127, clear of the sign bit.
  return value < 0 ? uint8_t(128 + tenths) : tenths;
}

double DecodeTimeCorrection(uint8_t value) {
  const double seconds = (value & 0x7F) / 10.0;
  return (value & 0x80) ? -seconds : seconds;
}

TTarvikGuard::TTarvikGuard() : TTarvik(TPanelVariant::Guard) {}

void TTarvikGuard::NewConfiguration() {
  TTarvik::NewConfiguration();
  TypePCN = 0;
  TimeCorrection = 0;
  AliceLine = 1;
  AliceCard = 1;
  for (int i = 0; i < GuardZoneCount; ++i) {
    TTarvikGuardZone* zone = Zones.Find(i, true);
    zone->AckTime = 0;
    zone->AckButtonIndex = 0;
    zone->BypassWireIndex = 0;
  }
  for (int i = 0; i < GuardRelayCount; ++i) {
    TTarvikRelay* relay = Relays.Find(i, true);
    relay->RelayType = 0;
    relay->OffMode = 0;
    relay->DelayTime = 0;
    relay->WorkTime = 0;
    relay->WiresMask.fill(0);
    relay->TroublesMask = 0;
  }
  for (int i = 0; i < GuardSirenCount; ++i) {
    TTarvikGuardSiren* siren = Sirens.Find(i, true);
    siren->SirenType = 0;
    siren->WorkTime = 0;
  }
  for (int level = gklHoz; level <= gklMaster; ++level)
    for (int i = 0; i < GuardKeySlots(level); ++i) {
      TTarvikKey* key = Keys.FindByLevel(level, i, true);
      key->Digits.clear();
      key->ZoneIndex = 0;
      // Eight zeros are also what DecodeAliceEntry() returns for an all-zero entry.
      key->AliceCards = level == gklHoz ? "00000000" : "";
    }
  // Has to follow the loop, which clears the digits of every slot.
  Keys.FindByLevel(gklMaster, 0, true)->Digits = "0593";  // the default МАСТЕР code
}
