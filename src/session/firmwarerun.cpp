#include "session/firmwarerun.h"

#include "model/tarvikcommands.h"
#include "support/ticks.h"

namespace {

constexpr uint64_t PollEveryMs = 100;
constexpr uint8_t ProgrammingModeBit = 0x04;

}  // namespace

TFirmwareRun::TFirmwareRun(TPanelLink& link, TTarvik& panel, TTarvikFwUpdater& updater)
    : Link(link), Panel(panel), Updater(updater), NextPoll(Tick64() + PollEveryMs) {}

// The limit and the polls follow the clock: a received frame ends a turn's wait early,
// so counting turns would shorten both.
bool TFirmwareRun::RunUntil(const std::function<bool()>& done, unsigned limitMs) {
  const uint64_t start = Tick64();
  while (!done() && ElapsedMs(start, Tick64()) < limitMs) {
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
  // The next poll is timed from this one, which runs on a beat or on a frame's arrival.
  // Held to a grid of its own instead, a poll woken by one module's confirmation could
  // come just before another's and leave the next block a whole period late.
  if (const uint64_t now = Tick64(); now >= NextPoll) {
    NextPoll = now + PollEveryMs;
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
