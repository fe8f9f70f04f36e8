// The simulated panel running a scenario: each step changes its state, sends on the
// bus what the panel sends for such a change, and writes the matching event record.
#include <algorithm>

#include "model/tarvikguardlayout.h"
#include "sim/panelsim.h"
#include "sim/scenario.h"

namespace {

// SendStateBlock adds the block number to the base, so wires 32..47 go out as 0x10100002.
constexpr uint32_t WireStatesCommand = 0x10100000;
constexpr uint32_t ZoneStatesCommand = 0x10160000;
constexpr uint32_t RelayStatesCommand = 0x08200000;
constexpr uint32_t OutputStatesCommand = 0x08220000;
constexpr uint32_t AddressRequestCommand = 0x08520000;
constexpr uint8_t Unaddressed = 99;
constexpr uint8_t ArmedState = 10, NormalState = 1;

// Leaving one of these codes for a normal one is what WireEvent reports as a return to normal.
bool Abnormal(uint8_t code) { return code >= 2 && code <= 5; }

// The wire event of a change of state (guard codes first, fire second); -1 for none.
int WireEvent(TPanelVariant variant, uint8_t from, uint8_t to) {
  // A guard wire going 3 -> 1 gives event 9, while 0 -> 1 gives -1, because a wire that was not in
  // trouble has nothing to recover from. Codes 5 and 11 share one event.
  const bool fire = variant == TPanelVariant::Fire;
  switch (to) {
    case 5:
    case 11: return fire ? 0 : 1;
    case 4: return fire ? 1 : 6;
    case 2: return fire ? 2 : 7;
    case 3: return fire ? 3 : 8;
    case 6: return fire ? 32 : -1;
    case 1:
    case 9:
    case 10: return Abnormal(from) || from == 11 ? (fire ? 4 : 9) : -1;
    default: return -1;
  }
}

// Bit 3 is masked off, so 3 (automatic) and 11 (manual) both count as running.
bool Running(uint8_t nibble) { return (nibble & 0x07) == 3; }
bool Manual(uint8_t nibble) { return (nibble & 0x08) != 0; }

}  // namespace

// Rewinds to the first step. The start time stays open until RunScenario or SkipScenario first
// needs it, so the steps count from then and not from this call.
void TPanelSim::SetScenario(std::shared_ptr<const TScenario> scenario) {
  Scenario = std::move(scenario);
  ScenarioNext = 0;
  ScenarioStarted = false;
  if (Bus()) Bus()->Wake(*this);
}

// Moves the start back instead of the clock, so steps that fall in the skipped time become due
// together and the next RunScenario runs them in order. The times are signed because a skip of 5 s
// at bus time 0 puts the start at -5,000,000.
void TPanelSim::SkipScenario(uint64_t us) {
  if (!ScenarioStarted) {
    ScenarioStarted = true;
    ScenarioStartUs = ScenarioOriginUs = int64_t(BusNow());
  }
  // ScenarioStartUs is the start of the current round and moves with each loop; ScenarioOriginUs
  // moves only here, so ScenarioTimeUs keeps counting across rounds.
  ScenarioStartUs -= int64_t(us);
  ScenarioOriginUs -= int64_t(us);
  if (Bus()) Bus()->Wake(*this);
}

uint64_t TPanelSim::ScenarioTimeUs() const {
  if (!ScenarioStarted) return 0;
  const int64_t passed = int64_t(BusNow()) - ScenarioOriginUs;
  return passed > 0 ? uint64_t(passed) : 0;
}

// Runs the steps that are due and returns when the next one is, or SimNever when there is none.
uint64_t TPanelSim::RunScenario(uint64_t nowUs) {
  if (!Scenario || Scenario->Steps.empty()) return SimNever;
  if (!ScenarioStarted) {
    ScenarioStarted = true;
    ScenarioStartUs = ScenarioOriginUs = int64_t(nowUs);
  }
  const int64_t now = int64_t(nowUs);
  const std::vector<TScenarioStep>& steps = Scenario->Steps;
  while (ScenarioNext < steps.size() && ScenarioStartUs + int64_t(steps[ScenarioNext].AtUs) <= now) {
    const TScenarioStep& step = steps[ScenarioNext++];
    // A loop ends the round: the steps after it are not reached. Its time is the length of a
    // round, so with a loop at 10 s and a start at 0 the next round starts at 10 s. If now is
    // already 35 s, the start becomes 35 s and the missed rounds are dropped.
    if (step.Action != saLoop) {
      RunStep(step);
      continue;
    }
    // A loop that fell more than a round behind starts again from now.
    ScenarioStartUs += int64_t(step.AtUs);
    if (ScenarioStartUs + int64_t(step.AtUs) < now) ScenarioStartUs = now;
    ScenarioNext = 0;
  }
  if (ScenarioNext >= steps.size()) return SimNever;
  return uint64_t(std::max(ScenarioStartUs + int64_t(steps[ScenarioNext].AtUs), now));
}

void TPanelSim::RunStep(const TScenarioStep& step) {
  // Kept for comparison, so that a step sends at most one status frame here, and only when the
  // status bytes really changed.
  const std::array<uint8_t, 8> before = StatusBytes();
  switch (step.Action) {
    case saWire: RunWireStep(step.Index, uint8_t(step.Value)); break;
    case saZone:
      SetZoneState(step.Index, uint8_t(step.Value));
      SendStateBlock(ZoneStatesCommand, ZoneStates, step.Index / 16);
      break;
    case saNotification: RunNotificationStep(step.Index, uint8_t(step.Value)); break;
    case saArm: RunArmStep(step.Index, step.Value != 0); break;
    case saRelay:
      SetRelayOn(step.Index, step.Value != 0);
      Reply(RelayStatesCommand, RelayBits.data(), 8);
      break;
    case saSounder:
      SetOutputOn(step.Index, step.Value != 0);
      Reply(OutputStatesCommand + uint32_t(step.Index / 64), OutputBits.data() + 8 * (step.Index / 64), 8);
      break;
    case saStatusBits:
      // Only the masked bits are replaced: flags 0x05 with mask 0x04 and bits 0 become 0x01.
      for (size_t i = 0; i < StatusFlags.size(); ++i)
        StatusFlags[i] = uint8_t((StatusFlags[i] & ~step.StatusMask[i]) | step.StatusBits[i]);
      break;
    case saClock:
      // Clock 0 means the step gave no time, and the panel then just reports its clock.
      // HandleClockRequest does not look at its frame, so an empty one will do.
      if (step.Clock != 0) SetClock(step.Clock);
      HandleClockRequest(TCanFrame());
      break;
    case saModuleAdd:
    case saModuleSet:
    case saModuleRemove: RunModuleStep(step); break;
    case saTrouble: AddTrouble(step.Trouble); break;
    case saTroubleClear: RunTroubleClear(step.Index, step.Value); break;
    case saDisplay:
      ScenarioDisplay = {step.Text1, step.Text2};
      DisplayPage = 0;
      SendDisplay();
      break;
    case saLoop: break;
  }
  // Holds events the parser could settle from the text alone. Wire and notification events depend
  // on the state before the step, so their own methods log them.
  if (step.Event.Code >= 0) LogEvent(uint8_t(step.Event.Code), step.Event.Param);
  if (StatusBytes() != before) SendStatus();
}

// The wire must be 0..255, as it indexes the array before SetWireState checks it. An unchanged
// state neither logs nor sends.
void TPanelSim::RunWireStep(int wire, uint8_t code) {
  const uint8_t from = WireStates[size_t(wire)];
  if (from == code) return;
  SetWireState(wire, code);
  const int event = WireEvent(PanelVariant, from, code);
  if (event >= 0) LogEvent(uint8_t(event), uint8_t(wire));
  SendStateBlock(WireStatesCommand, WireStates, wire / 16);
}

void TPanelSim::RunNotificationStep(int zone, uint8_t nibble) {
  const uint8_t from = NotificationStates[size_t(zone)];
  SetNotificationState(zone, nibble);
  // One step can log two events: 6 -> 11 starts the zone and makes it manual, giving 33 and then
  // 23.
  if (Running(nibble) && !Running(from)) LogEvent(33, uint8_t(zone));
  if (Manual(nibble) != Manual(from) && nibble != 0) LogEvent(Manual(nibble) ? 23 : 24, uint8_t(zone));
  SendNotificationStates();
}

// The zone and its configured wires are armed (or back to normal) together.
void TPanelSim::RunArmStep(int zone, bool arm) {
  const uint8_t state = arm ? ArmedState : NormalState;
  std::array<bool, 16> blocks{};
  for (int wire = 0; wire < 256; ++wire) {
    // Membership is read from the configuration memory: a record whose low three bits are 0 is not
    // a configured wire, and the next byte is its zone, counted from 0.
    const size_t record = size_t(GuardWireBase + GuardWireStride * wire);
    if ((Mem[record] & 0x07) == 0 || Mem[record + 1] != zone) continue;
    SetWireState(wire, state);
    // A frame carries 16 wires, so marking blocks sends each one once: wires 3, 7 and 20 need only
    // blocks 0 and 1.
    blocks[size_t(wire / 16)] = true;
  }
  SetZoneState(zone, state);
  SendStateBlock(ZoneStatesCommand, ZoneStates, zone / 16);
  for (int block = 0; block < 16; ++block)
    if (blocks[size_t(block)]) SendStateBlock(WireStatesCommand, WireStates, block);
}

// A module that joins or changes reports itself once; one without an address asks
// for one by its serial number.
void TPanelSim::RunModuleStep(const TScenarioStep& step) {
  const auto same = [&](const TSimModule& module) {
    return module.Type == step.Module.Type && module.Address == step.Module.Address;
  };
  auto found = std::find_if(SimModules.begin(), SimModules.end(), same);
  if (step.Action == saModuleRemove) {
    if (found != SimModules.end()) SimModules.erase(found);
    return;
  }
  // Adding a module that exists replaces it whole, so none of its old fields survive. Setting one
  // that does not exist adds it.
  if (step.Action == saModuleAdd && found != SimModules.end()) SimModules.erase(found);
  // After the erase above found is no longer valid; the test for saModuleAdd comes first so that
  // it is not used before it is set again.
  if (step.Action == saModuleAdd || found == SimModules.end()) {
    SimModules.push_back(step.Module);
    found = SimModules.end() - 1;
  } else {
    TSimModule& module = *found;
    // Fields tells which values the step named; the others keep what the module had.
    if (step.Fields & mfVersion) module.Version = step.Module.Version;
    if (step.Fields & mfFlags) module.StateFlags = step.Module.StateFlags;
    if (step.Fields & mfExtra) module.Extra = step.Module.Extra;
    if (step.Fields & mfErrors) module.CanErrors = step.Module.CanErrors;
    if (step.Fields & mfSerial) module.Serial = step.Module.Serial;
  }
  const TSimModule& module = *found;
  if (module.Address != Unaddressed) {
    SendModuleReply(module);
    return;
  }
  const uint8_t data[5] = {module.Type, uint8_t(module.Serial), uint8_t(module.Serial >> 8),
                           uint8_t(module.Serial >> 16), uint8_t(module.Serial >> 24)};
  Reply(AddressRequestCommand, data, 5);
}

// A negative type clears the whole list; otherwise every trouble of that one module goes.
void TPanelSim::RunTroubleClear(int type, int address) {
  if (type < 0) {
    Troubles.clear();
    return;
  }
  Troubles.erase(std::remove_if(Troubles.begin(), Troubles.end(),
                                [&](const TSimTrouble& t) { return t.ModuleType == type && t.ModuleAddress == address; }),
                 Troubles.end());
}
