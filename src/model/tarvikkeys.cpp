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

// True when the report is the key the user presented: it is then no longer pending.
bool TakePendingKey(TTarvik& panel) {
  if (panel.PendingKey != panel.LastKeyCode) return false;
  panel.PendingKey.clear();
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
  if (panel.OnKey) panel.OnKey(panel);
}

}  // namespace

void TTarvik::KeyReceived(const uint8_t* payload) {
  uint8_t code[KeyCodeSize];
  std::copy(payload, payload + KeyCodeSize, code);
  ScrambleKeyCode(code, SystemUid);
  LastKeyCode = KeyCodeToDigits(code);
  const uint8_t level = payload[LevelByte];
  LastKeyLevel = level <= GuardMasterLevel ? level : 0;
  if (!Reading && !Writing) Deadline = 0;
  if (level == 0) {
    NotifyKey(*this);
  } else if (level < GuardMasterLevel) {
    if (TakePendingKey(*this))
      ReleaseKey(*this, payload);
    else
      NotifyKey(*this);
  } else if (level == GuardMasterLevel) {
    if (!MasterAccess) {
      MasterAccess = true;
      if (TakePendingKey(*this)) ReleaseKey(*this, payload);
    }
    NotifyKey(*this);
  }
}

// The report answers the key presentation, so its deadline is met as on the guard
// panel; left armed, it would end the transfer that the key was presented for.
void TTarvikFire::KeyReceived(const uint8_t* payload) {
  LastKeyCode = KeyCodeToDigits(payload);
  const uint8_t level = payload[LevelByte];
  if (!Reading && !Writing) Deadline = 0;
  if (level == 0) {
    LastKeyLevel = 0;
    NotifyKey(*this);
  } else if (level <= 2) {
    LastKeyLevel = level;
    if (TakePendingKey(*this)) {
      ReleaseKey(*this, payload);
    } else {
      Reading = false;
      NotifyKey(*this);
    }
  } else if (level <= FireMasterLevel) {
    LastKeyLevel = FireMasterLevel;
    if (MasterAccess) return;
    MasterAccess = true;
    if (TakePendingKey(*this)) ReleaseKey(*this, payload);
    NotifyKey(*this);
  }
}
