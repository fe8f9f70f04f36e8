// Key reports of the panel: the last key and its level, programming access, and the
// release of a key that the configurator presented itself.
#include <algorithm>

#include "model/tarvik.h"
#include "model/tarvikcommands.h"
#include "model/tarvikfire.h"
#include "model/tarvikkeycode.h"
#include "model/tarvikutils.h"

namespace {

constexpr int LevelByte = 7;
constexpr uint8_t GuardMasterLevel = 7;
constexpr uint8_t FireMasterLevel = 7;
constexpr uint8_t FireLowestMasterLevel = 3;

// True when the report answers the key the user presented: the key is then no
// longer pending, the key check has ended and its deadline is met (a transfer keeps
// its own), and the key is the access key if the report grants access (master).
// Reports of other keys leave the check and its deadline as they are.
bool TakePendingKey(TTarvik& panel, bool master) {
  if (panel.PendingKey.empty() || panel.PendingKey != panel.LastKeyCode) return false;
  panel.AccessKey = master ? panel.PendingKey : std::string();
  panel.EndKeyCheck();
  return true;
}

// Sends the reported key back unchanged with mode 0, which releases it.
void ReleaseKey(TTarvik& panel, const uint8_t* payload) {
  uint8_t data[8];
  std::copy(payload, payload + 8, data);
  data[LevelByte] = 0;
  panel.SendFrame(cmdModuleKey, data, 8);
}

void NotifyKey(TTarvik& panel) {
  panel.OnKey.Notify(panel);
}

}  // namespace

// The panel's report of the access key presented again after a restart is released
// like any presented key but not reported: the user presented nothing. Once access is
// granted again the read goes on at once: the request the restart lost goes out again.
bool TTarvik::TakeRegainedKey(const uint8_t* payload, bool master) {
  if (!RegainingAccess || LastKeyCode != AccessKey) return false;
  RegainingAccess = false;
  if (payload[LevelByte] != 0) ReleaseKey(*this, payload);
  if (!master) return true;
  MasterAccess = true;
  LastRequest.clear();
  return true;
}

// The answer to the presented key is always reported, whatever its level and
// whether or not the panel's status has already shown programming mode, so that
// the key check that waits for it ends.
void TTarvik::KeyReceived(const uint8_t* payload) {
  uint8_t code[KeyCodeSize];
  std::copy(payload, payload + KeyCodeSize, code);
  ScrambleKeyCode(code, SystemUid);
  LastKeyCode = KeyCodeToDigits(code);
  const uint8_t level = payload[LevelByte];
  LastKeyLevel = level <= GuardMasterLevel ? level : 0;
  if (level > GuardMasterLevel) return;
  if (TakeRegainedKey(payload, level == GuardMasterLevel)) return;
  if (level == GuardMasterLevel) MasterAccess = true;
  if (TakePendingKey(*this, level == GuardMasterLevel) && level != 0) ReleaseKey(*this, payload);
  NotifyKey(*this);
}

void TTarvikFire::KeyReceived(const uint8_t* payload) {
  LastKeyCode = KeyCodeToDigits(payload);
  const uint8_t level = payload[LevelByte];
  if (level > FireMasterLevel) return;
  if (TakeRegainedKey(payload, level >= FireLowestMasterLevel)) return;
  const bool answered = TakePendingKey(*this, level >= FireLowestMasterLevel);
  if (answered && level != 0) ReleaseKey(*this, payload);
  if (level == 0) {
    LastKeyLevel = 0;
  } else if (level <= 2) {
    LastKeyLevel = level;
    if (!answered) Reading = false;
  } else {
    LastKeyLevel = FireMasterLevel;
    const bool granted = !MasterAccess;
    MasterAccess = true;
    if (!granted && !answered) return;
  }
  NotifyKey(*this);
}
