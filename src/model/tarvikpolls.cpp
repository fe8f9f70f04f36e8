#include "model/tarvikpolls.h"

#include "model/tarvik.h"
#include "model/tarvikcommands.h"

namespace {

constexpr uint8_t UnassignedAddress = 99;
constexpr int HighestModuleType = 13;

// Adds or refreshes the module and tells the user interface when anything changed.
void UpdateModule(TTarvik& panel, TTarvikModule record) {
  record.UpdateTime = Now();
  if (panel.Modules.Update(record)) panel.OnModule.Notify(panel);
}

// The target is stored before the send because ContinueTroublePoll matches replies against it. The
// page travels low byte first: 300 (0x012C) goes out as 2C 01.
bool RequestTroublePage(TTarvik& panel, uint8_t type, uint8_t address, uint16_t page) {
  panel.TroubleModuleType = type;
  panel.TroubleModuleAddress = address;
  panel.TroublePage = page;
  const uint8_t data[8] = {type, address, uint8_t(page), uint8_t(page >> 8)};
  return panel.SendFrame(cmdTroublesRequest, data, 4);
}

// The module after the current one in the collection, or nothing.
const TTarvikModule* NextTroubleModule(const TTarvik& panel) {
  TTarvikModule current;
  current.Type = panel.TroubleModuleType;
  current.Address = panel.TroubleModuleAddress;
  const int position = panel.Modules.IndexOf(current);
  // A module that is not found gives nullptr, which makes the caller end the poll.
  return position < 0 ? nullptr : panel.Modules.Items(position + 1);
}

void ContinueTroublePoll(TTarvik& panel, const TFrameData& data) {
  // A record from a module other than the one being polled is kept in the list by HandleTrouble
  // but does not move the poll.
  if (!panel.TroublePoll || data[0] != panel.TroubleModuleType || data[1] != panel.TroubleModuleAddress) return;
  const uint16_t count = data.Word(2);
  const uint16_t number = data.Word(4);
  // With a count of 2, records 0 and 1 ask for pages 1 and 2, and record 2 moves on to the next
  // module.
  if (number < count) {
    RequestTroublePage(panel, data[0], data[1], uint16_t(number + 1));
    return;
  }
  // After the panel itself the modules of the collection follow, in its order.
  const bool panelDone = panel.TroubleModuleType == 0 && panel.TroubleModuleAddress == 0;
  const TTarvikModule* next = panelDone ? panel.Modules.Items(0) : NextTroubleModule(panel);
  if (next)
    RequestTroublePage(panel, next->Type, next->Address, 0);
  else
    panel.TroublePoll = false;
}

}  // namespace

bool TTarvik::PollModules() {
  ModulePollIndex = 0;
  return PollModulesStep();
}

bool TTarvik::PollModulesStep() {
  if (ModulePollIndex < 0 || ModulePollIndex > HighestModuleType) return false;
  const TModuleType& type = Modules.Table()[size_t(ModulePollIndex)];
  if (type.Name.empty()) return false;
  // The index advances before the send, so the next reply asks for the following type. After type
  // 13 it becomes -1, which the range check above turns into a stop.
  ModulePollIndex = ModulePollIndex == HighestModuleType ? -1 : ModulePollIndex + 1;
  const uint8_t data[8] = {0, type.Code};
  return SendFrame(cmdModulesRequest, data, 2);
}

bool TTarvik::RequestTroubles() {
  TroublePoll = true;
  return RequestTroublePage(*this, 0, 0, 0);
}

void HandleModuleReply(TTarvik& panel, const TFrameData& data) {
  UpdateModule(panel, TTarvikModule::FromPayload(data.data()));
  panel.PollModulesStep();
}

void HandleAddressRequest(TTarvik& panel, const TFrameData& data) {
  TTarvikModule record;
  record.Type = data[0];
  record.Address = UnassignedAddress;
  // Low byte first: 78 56 34 12 gives 0x12345678. Without the casts the top byte would be shifted
  // as a signed int.
  record.Serial = uint32_t(data[1]) | uint32_t(data[2]) << 8 | uint32_t(data[3]) << 16 | uint32_t(data[4]) << 24;
  UpdateModule(panel, record);
}

void HandleLoaderReply(TTarvik& panel, int parameter, const TFrameData& data) {
  TTarvikModule record;
  // For example, 0x0305 is type 3, address 5.
  record.Type = uint8_t(parameter >> 8);
  record.Address = uint8_t(parameter);
  record.LoaderMode = 1;
  record.Version = data[0];
  record.LoaderData = data[1];
  record.Extra = data[2];
  UpdateModule(panel, record);
}

void HandleTrouble(TTarvik& panel, const TFrameData& data) {
  panel.Troubles.Add(data.data());
  ContinueTroublePoll(panel, data);
}
