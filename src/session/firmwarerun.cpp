/*
 * Runs the panel object and the firmware updater side by side on one link, in turns that RunUntil
 * repeats until a condition holds. A received frame reaches the panel object before the updater,
 * and every tenth turn polls the updater.
 */
#include "session/firmwarerun.h"

#include "model/tarvikcommands.h"

namespace {

constexpr unsigned PollEveryTurns = 10;
constexpr uint8_t ProgrammingModeBit = 0x04;

}  // namespace

TFirmwareRun::TFirmwareRun(TPanelLink& link, TTarvik& panel, TTarvikFwUpdater& updater)
    : Link(link), Panel(panel), Updater(updater) {}

bool TFirmwareRun::RunUntil(const std::function<bool()>& done, unsigned limitMs) {
  for (unsigned waited = 0; waited < limitMs && !done(); waited += TurnMs) {
    if (!Link.Fault().empty()) return false;
    Turn();
  }
  return Link.Fault().empty();
}

void TFirmwareRun::Turn() {
  TCanFrame frame;
  while (Link.Receive(frame)) {
    Panel.DispatchFrame(frame.Id, frame.Data.data(), frame.Len);
    Updater.HandleFrame(frame.Id, frame.Data.data(), frame.Len);
  }
  Panel.ReadStep();
  Panel.WriteStep();
  if (++Turns % PollEveryTurns == 0) {
    Updater.Poll();
    if (OnPoll) OnPoll();
  }
  Link.Wait(TurnMs);
}

bool TFirmwareRun::WaitForProgrammingMode(unsigned limitMs) {
  // RunUntil also returns true when the time runs out, so the bit is tested again to tell success
  // from a timeout.
  return RunUntil([this] { return (Panel.Status.ModeFlags & ProgrammingModeBit) != 0; }, limitMs) &&
         (Panel.Status.ModeFlags & ProgrammingModeBit) != 0;
}

bool TFirmwareRun::LearnModules(int type, unsigned limitMs) {
  const uint8_t query[2] = {0, uint8_t(type)};
  Panel.SendFrame(cmdModulesRequest, query, 2);
  // The condition never holds, so the full limit passes while the turns take in the replies.
  return RunUntil([] { return false; }, limitMs);
}
