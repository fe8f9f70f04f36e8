#pragma once
// The module firmware updater: writes a firmware file into the flash of one module,
// or of every module of a type, acting as the panel towards them. It drives the
// modules through three phases derived from their records on every step: entering
// the loader, erasing the file's pages, and sending the pages block by block, each
// block confirmed by every module before the next goes out. Frames go straight to
// the adapter; every received frame comes in through HandleFrame; Poll runs every
// 100 ms. Nothing blocks and nothing here knows of threads or windows.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "firmware/fwfile.h"
#include "model/canframe.h"

class TTarvik;

struct TModuleFwUpd {
  uint8_t ModuleType = 0;
  uint8_t ModuleNumber = 0;
  bool InLoader = false;
  bool Erased = false;
  bool Done = false;
  int32_t Errors = 0;
  int32_t PageConfirmed = 0;   // last page confirmed + 1
  int32_t BlockConfirmed = 0;  // last block of the current page confirmed + 1
  uint64_t LastRequest = 0;
  uint64_t LastConfirm = 0;
  uint64_t LastAlive = 0;
  // The last answer of any kind to what the updater asked (loader answer, erase or
  // write result), for telling which modules have gone silent.
  uint64_t LastHeard = 0;
};

using TModuleFwUpdArray = std::vector<TModuleFwUpd>;

// Frames of the update: t = module type, n = module number (0 = every module of the type).
constexpr uint32_t FwProgramModeCommand = 0x00800000;
constexpr uint32_t FwEraseCommand = 0x00810000;
constexpr uint32_t FwDataCommand = 0x14000000;
constexpr uint32_t FwPresenceCommand = 0x08500000;
constexpr uint32_t FwNormalAnswer = 0x08510000;
constexpr uint32_t FwLoaderAnswer = 0x08570000;
constexpr uint32_t FwEraseResult = 0x15200000;
constexpr uint32_t FwWriteResult = 0x15000000;
constexpr uint8_t FwPageWritten = 0;
constexpr uint8_t FwBlockWritten = 3;
constexpr int FwBlockSize = 256;
constexpr int FwFramesPerBlock = FwBlockSize / 8;
constexpr int FwBlocksPerPage = FwPageSize / FwBlockSize;
// The data identifier's offset field counts 8-byte units in 13 bits.
constexpr int64_t FwOffsetLimit = 65536;
// A programming-mode or erase request unanswered this long is sent again.
constexpr uint32_t FwRepeatRequestMs = 3000;
// Modules unheard of this long are named in the state while the retries go on.
constexpr uint32_t FwSilenceMs = 30000;
// The longest the updater itself waits before it names a module silent, and one more
// repeat of a request for its answer: an update without headway for that long has
// stalled, and its owner gives it up.
constexpr uint32_t FwStallMs = FwSilenceMs + FwRepeatRequestMs;

// Identifier of a command to module n of type t.
constexpr uint32_t FwModuleId(uint32_t command, int type, int number) {
  return command + uint32_t(type & 0xFF) * 256 + uint32_t(number & 0xFF);
}
// Identifier of the data frame at a byte offset, for every module of type t.
constexpr uint32_t FwDataId(int type, int64_t offset) {
  return FwDataCommand + uint32_t(type & 0xFF) * 524288 + uint32_t((offset / 8) & 0x1FFF);
}

// Why the file cannot go to modules of the type (no valid file, a file for another
// type, pages below 0 or past the 13-bit offset); empty when it can.
std::string FirmwareStartProblem(const TFirmwareFile* file, int type);

class TTarvikFwUpdater {
public:
  static constexpr const char* StateProgramMode = "Переход в режим программирования";
  static constexpr const char* StateErasing = "Очистка памяти микропрограммы";
  static constexpr const char* StateSending = "Отправка страницы памяти";
  static constexpr const char* StateDone = "Обновление завершено успешно";
  static constexpr const char* StateAborted = "Обновление прервано";
  static constexpr const char* NeedMasterKey = "!Предьявите ключ МАСТЕР";

  std::unique_ptr<TFirmwareFile> FwFile;
  uint8_t ModuleType = 0;
  uint8_t ModuleNumber = 0;
  bool AllInLoader = false;
  int CurrentPage = 0;
  int CurrentBlock = 0;
  uint64_t LastStep = 0;
  TModuleFwUpdArray Modules;
  int BlocksPerPage = FwBlocksPerPage;
  std::function<void(const std::string&)> OnLog;
  TTarvik* Panel = nullptr;
  TFrameSink* Adapter = nullptr;
  bool Active = false;
  bool StepPending = false;
  int Progress = -1;
  std::string StateText;

  // Binds the updater to a panel object (nullptr unbinds it); a running update marks the
  // panel object it is bound to as busy for every other device command.
  void AttachPanel(TTarvik* panel);
  bool LoadFirmware(const std::string& fileName);
  // The module type the loaded file is for; 255 without a valid file.
  uint8_t FileModuleType() const;
  // Number 255 (or 0) = every module of the type in the panel's module collection.
  // Refused, with the reason, while another exchange with the panel runs.
  void StartUpdate(TTarvik* panel, int type, int number);
  void HandleFrame(uint32_t id, const uint8_t* data, int length);
  void Poll();
  // Stops sending at once and leaves the modules as they are; the reason becomes the
  // state and a log line.
  void Abort(const std::string& reason = StateAborted);
  // The update has not come a step further for FwStallMs while the panel was in
  // programming mode: not every module entered the loader, confirmed the erase, the
  // current block or the current page. One module's answers alone are no headway
  // while another is silent.
  bool Stalled() const;
  // Aborts a stalled update, saying so; true when it did.
  bool GiveUpIfStalled();
  // The bound panel's status shows programming mode (the МАСТЕР key was presented).
  bool InProgrammingMode() const;

private:
  void Step();
  void StepProgramMode();
  void StepErase();
  void StepSend();
  void Refuse(const std::string& reason);
  void HandleLoaderFrame(uint32_t command, int type, int number, const uint8_t* data, int length);
  void HandleEraseResult(int number, uint8_t result);
  void HandlePageWritten(int number, int page);
  void HandleBlockWritten(int number, int block);
  // Every module confirmed the erase: the data phase, whose confirmations count.
  bool Sending() const;
  // The block awaited now, page·8 + block, once it has gone out; -1 while none is.
  int AwaitedBlock() const;
  // The data starts over from the first page, no module having confirmed any of it.
  void RestartData();
  void Complete();
  // Active := on, and the bound panel object's interlock with it.
  void SetActive(bool on);
  void ShowSilentModules();
  // The modules unheard of for FwSilenceMs, by name, separated by commas.
  std::string SilentModules() const;
  bool Send(uint32_t id, const uint8_t* data, int length);
  void SendProgramMode(int number);
  void Log(const std::string& line);
  // The page the file's data ends with; completion comes with its confirmation.
  int64_t FinalPage() const;
  std::string ModuleName(const TModuleFwUpd& module) const;
  template <typename TTest>
  bool Every(TTest test) const;
  template <typename TAction>
  void ForNumber(int number, TAction action);

  void NoteHeadway();

  std::string PhaseText;
  // The block sent last in this pass over the data, page·8 + block; -1 before the first.
  int SentBlock = -1;
  // When the update last came a step further, started, or was paused.
  uint64_t LastHeadway = 0;
};
