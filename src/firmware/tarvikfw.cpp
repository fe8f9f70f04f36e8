#include "firmware/tarvikfw.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

#include "model/tarvik.h"
#include "support/ticks.h"

namespace {

constexpr uint8_t ProgramMode = 1;
constexpr uint8_t ModeProgrammingBit = 0x04;
constexpr uint32_t StepAfterAnswerMs = 500;
constexpr uint32_t AliveQueryMs = 1000;
constexpr uint32_t ConfirmQueryMs = 2000;
constexpr uint8_t ErasedFlash = 0xFF;

std::string Format(const char* format, ...) {
  char text[160];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  return text;
}

// A tick of 0 (never) counts as long ago, however young the tick counter is.
uint32_t Since(uint64_t tick) { return tick == 0 ? UINT32_MAX : ElapsedMs(tick, Tick64()); }

}  // namespace

template <typename TTest>
bool TTarvikFwUpdater::Every(TTest test) const {
  return std::all_of(Modules.begin(), Modules.end(), test);
}

template <typename TAction>
void TTarvikFwUpdater::ForNumber(int number, TAction action) {
  for (TModuleFwUpd& module : Modules)
    if (module.ModuleNumber == number) action(module);
}

void TTarvikFwUpdater::AttachPanel(TTarvik* panel) {
  if (Panel && Panel != panel) Panel->FirmwareUpdating = false;
  Panel = panel;
  if (!panel) return;
  Adapter = panel->Adapter;
  panel->FirmwareUpdating = Active;
}

void TTarvikFwUpdater::SetActive(bool on) {
  Active = on;
  if (Panel) Panel->FirmwareUpdating = on;
}

bool TTarvikFwUpdater::LoadFirmware(const std::string& fileName) {
  if (!FwFile) FwFile = std::make_unique<TFirmwareFile>();
  return FwFile->LoadFromFile(fileName);
}

uint8_t TTarvikFwUpdater::FileModuleType() const {
  return FwFile && FwFile->Valid() ? ModuleTypeOfHwCode(FwFile->HwCode) : FwNoModuleType;
}

std::string FirmwareStartProblem(const TFirmwareFile* file, int type) {
  if (!file || !file->Valid()) return "Файл прошивки не выбран";
  // A code of no module type matches none, not even the type number that stands for it.
  const uint8_t fileType = ModuleTypeOfHwCode(file->HwCode);
  if (fileType == FwNoModuleType || fileType != type) return "Модуль не соответствует файлу!";
  // Pages travel as single bytes: a negative one would reach the modules as another.
  if (file->FirstPage < 0) return "Файл прошивки не подходит: страница с отрицательным номером";
  // Offsets travel as 13 bits of 8-byte units: pages 32 and up cannot be addressed.
  if ((file->LastPage + 1) * FwPageSize > FwOffsetLimit)
    return "Файл прошивки не подходит: страницы с 32-й и выше не адресуются (смещение от 65536)";
  return {};
}

void TTarvikFwUpdater::Log(const std::string& line) {
  if (OnLog) OnLog(line);
}

// The length must fit the frame's data; callers here pass 1, 2 or 8 bytes. They ignore the result,
// as a frame that was not sent shows up as a missing answer.
bool TTarvikFwUpdater::Send(uint32_t id, const uint8_t* data, int length) {
  if (!Adapter) return false;
  TCanFrame frame;
  frame.Id = id;
  frame.Len = uint8_t(length);
  std::copy_n(data, length, frame.Data.begin());
  return Adapter->SendFrame(frame);
}

void TTarvikFwUpdater::SendProgramMode(int number) {
  const uint8_t mode = ProgramMode;
  Send(FwModuleId(FwProgramModeCommand, ModuleType, number), &mode, 1);
  Log(Format("Prog mode=%d, Mod=%d, Num=%d", mode, ModuleType, number));
}

bool TTarvikFwUpdater::InProgrammingMode() const { return Panel && (Panel->Status.ModeFlags & ModeProgrammingBit); }

int64_t TTarvikFwUpdater::FinalPage() const { return FwFile ? FwFile->LastDataPage : -1; }

std::string TTarvikFwUpdater::ModuleName(const TModuleFwUpd& module) const {
  const std::string type = Panel ? Panel->Modules.TypeName(module.ModuleType) : std::string();
  return (type.empty() ? std::to_string(module.ModuleType) : type) + " №" + std::to_string(module.ModuleNumber);
}

void TTarvikFwUpdater::Refuse(const std::string& reason) {
  StateText = PhaseText = reason;
  Log(reason);
}

void TTarvikFwUpdater::StartUpdate(TTarvik* panel, int type, int number) {
  if (!panel) return;
  if (panel != Panel) AttachPanel(panel);
  if (!InProgrammingMode()) {
    panel->ResultText = NeedMasterKey;
    return;
  }
  SetActive(false);
  if (const std::string busy = panel->DeviceBusyMessage(); !busy.empty()) return Refuse(busy);
  if (number == 255) number = 0;
  Modules.clear();
  Progress = -1;
  if (const std::string problem = FirmwareStartProblem(FwFile.get(), type); !problem.empty()) return Refuse(problem);
  ModuleType = uint8_t(type);
  ModuleNumber = uint8_t(number);
  AllInLoader = false;
  CurrentPage = 0;
  CurrentBlock = 0;
  SentBlock = -1;
  LastStep = Tick64();
  BlocksPerPage = FwBlocksPerPage;
  StepPending = false;
  const auto addRecord = [this](int address) {
    TModuleFwUpd module;
    module.ModuleType = ModuleType;
    module.ModuleNumber = uint8_t(address);
    module.LastRequest = module.LastHeard = Tick64();
    Modules.push_back(module);
  };
  if (number != 0) {
    addRecord(number);
  } else {
    for (int i = 0; i < panel->Modules.Count(); ++i)
      if (panel->Modules.Items(i)->Type == type) addRecord(panel->Modules.Items(i)->Address);
  }
  if (Modules.empty()) {
    Refuse("Нет модулей " + panel->Modules.TypeName(type) + " для обновления");
    return;
  }
  StateText = PhaseText = StateProgramMode;
  SetActive(true);
  NoteHeadway();
  SendProgramMode(ModuleNumber);
}

void TTarvikFwUpdater::Abort(const std::string& reason) {
  if (!Active) return;
  SetActive(false);
  StepPending = false;
  Modules.clear();
  Progress = -1;
  StateText = PhaseText = reason;
  Log(reason);
}

void TTarvikFwUpdater::NoteHeadway() { LastHeadway = Tick64(); }

bool TTarvikFwUpdater::Stalled() const { return Active && Since(LastHeadway) > FwStallMs; }

bool TTarvikFwUpdater::GiveUpIfStalled() {
  if (!Stalled()) return false;
  const std::string silent = SilentModules();
  Abort(std::string(StateAborted) + ": " + std::to_string(FwStallMs / 1000) + " с без подтверждения от модулей" +
        (silent.empty() ? "" : "; нет ответа: " + silent));
  return true;
}

void TTarvikFwUpdater::Poll() {
  if (!Active) return;
  // The update pauses while the panel is out of programming mode; the pause is no stall.
  if (!InProgrammingMode()) return NoteHeadway();
  if (StepPending) {
    StepPending = false;
    Step();
  }
  for (const TModuleFwUpd& module : Modules) {
    if (Since(module.LastAlive) <= AliveQueryMs || Since(module.LastConfirm) <= ConfirmQueryMs) continue;
    const uint8_t query[2] = {module.ModuleNumber, module.ModuleType};
    Send(FwPresenceCommand, query, 2);
  }
  ShowSilentModules();
}

std::string TTarvikFwUpdater::SilentModules() const {
  std::string silent;
  for (const TModuleFwUpd& module : Modules) {
    if (module.Done || Since(module.LastHeard) <= FwSilenceMs) continue;
    silent += (silent.empty() ? "" : ", ") + ModuleName(module);
  }
  return silent;
}

// While the retries go on, the state says which modules have not answered for a while.
void TTarvikFwUpdater::ShowSilentModules() {
  if (!Active) return;
  const std::string silent = SilentModules();
  StateText = silent.empty() ? PhaseText : "Нет ответа: " + silent;
}

// No phase is stored: it follows from the flags of all modules. One module that falls back to
// normal mode takes the whole group back to StepProgramMode, while Erased and the page position
// stay, so sending resumes at the same block.
void TTarvikFwUpdater::Step() {
  if (!FwFile || !Active || Modules.empty()) return;
  if (!Every([](const TModuleFwUpd& m) { return m.InLoader; }))
    StepProgramMode();
  else if (!Every([](const TModuleFwUpd& m) { return m.Erased; }))
    StepErase();
  else
    StepSend();
}

void TTarvikFwUpdater::StepProgramMode() {
  StateText = PhaseText = StateProgramMode;
  LastStep = Tick64();
  for (TModuleFwUpd& module : Modules) {
    if (module.InLoader || Since(module.LastRequest) <= FwRepeatRequestMs) continue;
    module.LastRequest = Tick64();
    SendProgramMode(module.ModuleNumber);
  }
}

void TTarvikFwUpdater::StepErase() {
  StateText = PhaseText = StateErasing;
  Progress = 0;
  const int first = int(FwFile->FirstPage), count = int(FwFile->PageCount());
  for (TModuleFwUpd& module : Modules) {
    if (module.Erased || Since(module.LastRequest) <= FwRepeatRequestMs) continue;
    module.LastRequest = Tick64();
    const uint8_t range[2] = {uint8_t(first), uint8_t(count)};
    Send(FwModuleId(FwEraseCommand, ModuleType, module.ModuleNumber), range, 2);
    Log(Format("Send FLASH erase Page=%d, Count=%d, Mod=%d, Num=%d", first, count, ModuleType,
               module.ModuleNumber));
  }
}

void TTarvikFwUpdater::StepSend() {
  StateText = PhaseText = StateSending;
  std::vector<uint8_t> page;
  bool found = FwFile->GetPageData(CurrentPage, page);
  while (!found && CurrentPage < FwFile->LastPage) found = FwFile->GetPageData(++CurrentPage, page);
  // Every module has the whole page: its confirmation is awaited, nothing more is sent.
  if (!found || CurrentBlock >= BlocksPerPage) return;
  if (Every([this](const TModuleFwUpd& m) { return m.BlockConfirmed == CurrentBlock; }))
    for (TModuleFwUpd& module : Modules) module.LastRequest = Tick64();
  Log(Format("Send FW Block=%d, Mod=%d, Num=%d", CurrentPage * BlocksPerPage + CurrentBlock, ModuleType, 0));
  const int64_t done = (CurrentPage - FwFile->FirstPage) * FwPageSize + int64_t(CurrentBlock) * FwBlockSize;
  const int64_t percent = std::max<int64_t>(FwFile->PageCount() * FwPageSize / 100, 1);
  Progress = int(std::clamp<int64_t>(done / percent, 0, 100));
  // A shorter page is sent as if its rest were erased flash.
  page.resize(FwPageSize, ErasedFlash);
  for (int i = 0; i < FwFramesPerBlock; ++i) {
    const int inPage = CurrentBlock * FwBlockSize + 8 * i;
    Send(FwDataId(ModuleType, int64_t(CurrentPage) * FwPageSize + inPage), page.data() + inPage, 8);
  }
  SentBlock = CurrentPage * BlocksPerPage + CurrentBlock;
  LastStep = Tick64();
}

void TTarvikFwUpdater::HandleFrame(uint32_t id, const uint8_t* data, int length) {
  const uint32_t command = id & 0xFFFF0000;
  const int type = int((id >> 8) & 0xFF), number = int(id & 0xFF);
  const int size = std::clamp(length, 0, 8);
  uint8_t bytes[8] = {};
  if (data) std::copy_n(data, size, bytes);
  if (!Active) return;
  // These go ahead of the type check because HandleLoaderFrame compares the type itself: for a
  // normal answer it looks in the first data byte, not in the identifier.
  if (command == FwNormalAnswer || command == FwLoaderAnswer) return HandleLoaderFrame(command, type, number, bytes, size);
  if (type != ModuleType) return;
  if (command == FwEraseResult) return HandleEraseResult(number, bytes[0]);
  if (command != FwWriteResult) return;
  if (bytes[0] == FwPageWritten) HandlePageWritten(number, bytes[1]);
  if (bytes[0] == FwBlockWritten) HandleBlockWritten(number, bytes[1]);
}

void TTarvikFwUpdater::HandleLoaderFrame(uint32_t command, int type, int number, const uint8_t* data, int length) {
  const bool loader = command == FwLoaderAnswer;
  if (loader ? type != ModuleType : length < 1 || data[0] != ModuleType) return;
  ForNumber(number, [&](TModuleFwUpd& module) {
    module.InLoader = loader;
    module.LastAlive = Tick64();
    if (loader) module.LastHeard = Tick64();
  });
  if (!loader) {
    if (Every([](const TModuleFwUpd& m) { return !m.InLoader; })) AllInLoader = false;
  } else if (!AllInLoader && Every([](const TModuleFwUpd& m) { return m.InLoader; })) {
    AllInLoader = true;
    StepPending = true;
    NoteHeadway();
    return;
  }
  if (Since(LastStep) > StepAfterAnswerMs) StepPending = true;
}

void TTarvikFwUpdater::HandleEraseResult(int number, uint8_t result) {
  ForNumber(number, [&](TModuleFwUpd& module) { module.LastHeard = Tick64(); });
  if (result != 0) {
    Log(Format("Error erase Res=%d, Mod=%d, Num=%d", result, ModuleType, number));
    ForNumber(number, [](TModuleFwUpd& module) { ++module.Errors; });
    return;
  }
  Log(Format("Confirm erase Mod=%d, Num=%d", ModuleType, number));
  ForNumber(number, [](TModuleFwUpd& module) {
    module.InLoader = module.Erased = true;
    module.Errors = module.PageConfirmed = module.BlockConfirmed = 0;
    module.LastConfirm = Tick64();
  });
  if (!Every([](const TModuleFwUpd& m) { return m.Erased; })) return;
  RestartData();
  StepPending = true;
  NoteHeadway();
}

// Once every module has confirmed the erase, also when an erase result comes again in
// the middle of the data: the erase wiped what was confirmed, so no earlier
// confirmation of any module may count in the new pass.
void TTarvikFwUpdater::RestartData() {
  CurrentPage = 0;
  CurrentBlock = 0;
  SentBlock = -1;
  for (TModuleFwUpd& module : Modules) {
    module.PageConfirmed = module.BlockConfirmed = 0;
    module.Done = false;
  }
}

bool TTarvikFwUpdater::Sending() const {
  return !Modules.empty() && Every([](const TModuleFwUpd& m) { return m.Erased; });
}

int TTarvikFwUpdater::AwaitedBlock() const {
  const int block = CurrentPage * BlocksPerPage + CurrentBlock;
  return Sending() && CurrentBlock < BlocksPerPage && SentBlock == block ? block : -1;
}

// The page being sent counts as written by a module once that module has confirmed
// each of its blocks, the last of which goes out only when every module confirmed the
// ones before it. Any other page confirmation (before the data, of another page, or in
// the middle of the page) is a sign of life only: counted, it would skip blocks never
// sent or complete an update that wrote nothing.
void TTarvikFwUpdater::HandlePageWritten(int number, int page) {
  const bool pageAwaited = Sending() && page == CurrentPage;
  const auto counts = [&](const TModuleFwUpd& m) {
    return m.ModuleNumber == number && pageAwaited && m.BlockConfirmed == BlocksPerPage;
  };
  const bool counted = std::any_of(Modules.begin(), Modules.end(), counts);
  Log(Format(counted ? "Confirm Page=%d, Mod=%d, Num=%d" : "Confirm Page=%d, Mod=%d, Num=%d ignored: not awaited", page,
             ModuleType, number));
  ForNumber(number, [&](TModuleFwUpd& module) {
    module.InLoader = true;
    module.LastConfirm = module.LastHeard = Tick64();
    if (!counts(module)) return;
    module.PageConfirmed = page + 1;
    module.BlockConfirmed = 0;
    if (module.PageConfirmed <= FinalPage()) return;
    module.Done = true;
    Log(Format("Last page confirmed, Mod=%d, Num=%d", ModuleType, number));
  });
  if (!counted) return;
  if (!Every([this](const TModuleFwUpd& m) { return m.PageConfirmed == CurrentPage + 1; })) return;
  ++CurrentPage;
  CurrentBlock = 0;
  StepPending = true;
  NoteHeadway();
  if (CurrentPage > FinalPage()) Complete();
}

void TTarvikFwUpdater::HandleBlockWritten(int number, int block) {
  Log(Format(" Confirm Block=%d, Mod=%d, Num=%d", block, ModuleType, number));
  // Only the block sent and awaited counts: one not yet sent, or the next page's first
  // while the page's confirmation is awaited, would skip data.
  const bool awaited = block == AwaitedBlock();
  bool counted = false;
  ForNumber(number, [&](TModuleFwUpd& module) {
    module.InLoader = true;
    module.LastConfirm = module.LastHeard = Tick64();
    if (!awaited) return;
    module.BlockConfirmed = CurrentBlock + 1;
    counted = true;
  });
  if (!counted || !Every([this](const TModuleFwUpd& m) { return m.BlockConfirmed == CurrentBlock + 1; })) return;
  ++CurrentBlock;
  StepPending = true;
  NoteHeadway();
}

void TTarvikFwUpdater::Complete() {
  Log("All modules confirmed");
  SetActive(false);
  StepPending = false;
  Modules.clear();
  StateText = PhaseText = StateDone;
  Progress = -1;
  if (Panel) Panel->EndSession(false);
}
