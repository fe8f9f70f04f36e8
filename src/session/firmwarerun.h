#pragma once
// The firmware updater driven over a panel link as the firmware window drives it:
// every 10 ms the received frames go to the panel object and then to the updater,
// the panel object takes its request turn, and every 100 ms the updater polls.
#include <cstdint>
#include <functional>

#include "firmware/tarvikfw.h"
#include "model/tarvik.h"
#include "session/panellink.h"

class TFirmwareRun {
public:
  static constexpr unsigned TurnMs = 10;

  TFirmwareRun(TPanelLink& link, TTarvik& panel, TTarvikFwUpdater& updater);

  // Turns until done() holds or limitMs have passed; false when the link broke.
  bool RunUntil(const std::function<bool()>& done, unsigned limitMs);
  void Turn();
  // Waits for the panel's status to show its programming mode.
  bool WaitForProgrammingMode(unsigned limitMs);
  // Asks for the modules of a type and lets limitMs pass, so that the panel object's
  // module collection knows them.
  bool LearnModules(int type, unsigned limitMs);

  // Called after each poll of the updater.
  std::function<void()> OnPoll;

private:
  TPanelLink& Link;
  TTarvik& Panel;
  TTarvikFwUpdater& Updater;
  uint64_t NextPoll;
};
