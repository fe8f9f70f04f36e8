#pragma once
// Peripheral modules of the simulated bus that can be reprogrammed: each one answers
// the presence query in normal mode, enters its firmware loader on the programming
// mode request, erases the pages asked for, takes the 32 data frames of a block and
// confirms the block, confirms a page after its eighth block, and keeps the flash it
// was given, so that a test can compare it with the firmware file. When the panel's
// programming session ends, a module that was written returns to normal mode with
// its new firmware version.
//
// Fault switches: a module that stops answering after a page, erase errors before
// the first good erase, a lost data frame (its block is then not confirmed), and
// late confirmations.
#include <array>
#include <cstdint>
#include <deque>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "sim/canbus.h"
#include "sim/panelsim.h"

struct TSimModuleFaults {
  int StopAfterPage = -1;       // silent for good once this page is confirmed
  int EraseErrors = 0;          // erase requests answered with an error before a good one
  int LoseDataFrame = 0;        // the data frame with this 1-based count is lost, once
  uint32_t ConfirmDelayMs = 0;  // erase and write results go out this much later
};

class TSimLoaderModule : public TSimNode {
public:
  static constexpr int FlashSize = 65536;
  static constexpr int PageSize = 2048;
  static constexpr int BlockSize = 256;
  static constexpr uint8_t ChecksumOk = 0x01, SignatureOk = 0x02;

  explicit TSimLoaderModule(const TSimModule& record, const TSimModuleFaults& faults = {});

  TSimModule Record;  // what it answers in normal mode
  TSimModuleFaults Faults;
  uint8_t LoaderVersion = 101;
  // The firmware version after a complete write; 0 = one more than before.
  uint8_t NextVersion = 0;
  // The flash's own times: erasing a page, and writing a page once its last block
  // came; the erase result and the page's confirmation wait for them.
  uint64_t EraseUsPerPage = 0, PageWriteUs = 0;

  bool InLoader() const { return Loader; }
  bool Silent() const { return Stopped; }
  const std::vector<uint8_t>& Flash() const { return Memory; }
  // Pages whose eight blocks were written since their erase.
  bool PageWritten(int page) const;
  int EraseRequests() const { return Erases; }
  int DataFrames() const { return DataCount; }

  void ReceiveFrame(const TCanFrame& frame) override;
  uint64_t Advance(uint64_t nowUs) override;

private:
  struct TDelayed {
    uint64_t DueUs;
    TCanFrame Frame;
    bool ThenStop;
  };
  bool Addressed(int type, int number) const;
  // A confirmation waits out the confirmation delay; thenStop silences the module
  // once the frame has gone out.
  void Reply(uint32_t command, std::initializer_list<uint8_t> data, bool confirmation, bool thenStop = false,
             uint64_t workUs = 0);
  void AnswerPresence();
  void HandleProgramMode(const TCanFrame& frame);
  void HandleErase(const TCanFrame& frame);
  void HandleData(const TCanFrame& frame);
  void HandleSessionEnd();
  void BlockComplete(int block);

  bool Loader = false;
  bool Stopped = false;
  bool ProgramValid = true;
  bool WrittenSinceErase = false;
  std::vector<uint8_t> Memory;
  std::array<bool, FlashSize / PageSize> PageErased{};
  std::array<uint8_t, FlashSize / PageSize> PageBlocks{};  // bit per written block
  std::array<uint8_t, BlockSize> BlockBuffer{};
  int BufferBlock = -1;
  uint32_t BufferFrames = 0;  // bit per frame of the block received
  int Erases = 0;
  int DataCount = 0;
  std::deque<TDelayed> Delayed;
};

// The reprogrammable modules of an installation, each a node of its own on the bus.
class TSimModuleSet {
public:
  TSimModuleSet() = default;
  TSimModuleSet(const TSimModuleSet&) = delete;
  TSimModuleSet& operator=(const TSimModuleSet&) = delete;

  // Moves the panel's addressed modules of types 1..13 into this set, so that they
  // answer for themselves (and from their loader) instead of the panel answering.
  void TakeFrom(TPanelSim& panel);
  // Adds a module, or replaces the one with the same type and address.
  TSimLoaderModule& Add(const TSimModule& record, const TSimModuleFaults& faults = {});
  void AttachTo(TSimBus& bus);
  TSimLoaderModule* Find(int type, int address) const;
  size_t Count() const { return Modules.size(); }
  TSimLoaderModule& Item(size_t i) const { return *Modules[i]; }

private:
  TSimBus* Bus = nullptr;
  std::vector<std::unique_ptr<TSimLoaderModule>> Modules;
};

struct TSimModuleSpec {
  uint8_t Type = 0;
  uint8_t Address = 0;
  TSimModuleFaults Faults;
};

// "TYPE:ADDRESS[:FAULT]..." entries separated by commas, FAULT one of stop=PAGE,
// erase-error[=COUNT], lose=FRAME, late=MS; for example "2:3,2:4:late=1500".
// False with a message for anything else.
bool ParseSimModules(const std::string& spec, std::vector<TSimModuleSpec>& out, std::string& error);
// Adds the modules of a spec to the set (version 1.00, keeping a module's record
// when it is already there).
void AddSimModules(TSimModuleSet& set, const std::vector<TSimModuleSpec>& specs);
