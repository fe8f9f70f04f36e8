#pragma once
// Rigs for the firmware updater. TFwSimRig: the updater and a panel object talking
// to the simulated panel and its reprogrammable modules over the virtual bus, frames
// delivered every 10 ms and Poll every 100 ms as the program's timers do, the
// program's ticks following bus time (TFwBusRig, on the panel rig, also used by the window's tests). TFwFrameRig: the updater alone, fed frames by
// the test, with a hand-moved clock.
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "firmware/tarvikfw.h"
#include "model/tarvik.h"
#include "model/tarvikcommands.h"
#include "model/tarvikpanels.h"
#include "sim/canbus.h"
#include "sim/panelsim.h"
#include "sim/simfirmware.h"
#include "sim/simmodules.h"
#include "sim/simport.h"
#include "sim/panelrig.h"
#include "support/ticks.h"

class TRecordingSink : public TFrameSink {
public:
  explicit TRecordingSink(TFrameSink* inner = nullptr) : Inner(inner) {}
  bool SendFrame(const TCanFrame& frame) override {
    Frames.push_back({Tick64(), frame});
    return Inner ? Inner->SendFrame(frame) : true;
  }
  std::vector<TCanFrame> With(uint32_t command) const {
    std::vector<TCanFrame> found;
    for (const TSentFrame& sent : Frames)
      if ((sent.Frame.Id & CanCommandMask) == command) found.push_back(sent.Frame);
    return found;
  }
  // Data frames of the updater (sub-class 4).
  size_t DataFrames() const {
    size_t count = 0;
    for (const TSentFrame& sent : Frames) count += (sent.Frame.Id >> 24) == 0x14;
    return count;
  }
  std::vector<TSentFrame> Frames;

private:
  TFrameSink* Inner;
};

// A firmware file written to a scratch file, removed with the object.
class TFwScratchFile {
public:
  explicit TFwScratchFile(const std::vector<uint8_t>& bytes) {
    char name[] = "/tmp/fwtestXXXXXX";
    const int fd = mkstemp(name);
    if (fd >= 0) {
      if (write(fd, bytes.data(), bytes.size()) != ssize_t(bytes.size())) Path.clear();
      close(fd);
      Path = name;
    }
  }
  ~TFwScratchFile() {
    if (!Path.empty()) std::remove(Path.c_str());
  }
  std::string Path;
};

// The simulated panel with its demo content and its reprogrammable modules, and a
// panel object on the bus; OnFrame and OnPoll (every 100 ms) stand for the updater's
// owner.
class TFwBusRig : public TPanelRig {
public:
  explicit TFwBusRig(TPanelVariant variant = TPanelVariant::Guard) : TPanelRig(variant) {
    Modules.TakeFrom(Sim);
    Modules.AttachTo(Bus);
    Panel->Adapter = &Sink;
    OnReceived = [this](const TCanFrame& frame) {
      if (OnFrame) OnFrame(frame);
    };
    OnStep = [this] {
      if (++Turns % 10 == 0 && OnPoll) OnPoll();
    };
  }

  // МАСТЕР presented, and the panel's status showing its programming mode.
  bool EnterProgramming() {
    if (!Synchronise()) return false;
    PresentKey(Sim.DefaultMasterKey());
    return RunUntil([this] { return (Panel->Status.ModeFlags & 0x04) != 0; }, 3000);
  }
  // The panel object learns the modules of a type.
  void PollType(int type) {
    const uint8_t query[2] = {0, uint8_t(type)};
    Panel->SendFrame(cmdModulesRequest, query, 2);
    RunFor(300);
  }

  TSimModuleSet Modules;
  // What the panel object and the updater bound to it send.
  TRecordingSink Sink{&Port};
  std::function<void(const TCanFrame&)> OnFrame;
  std::function<void()> OnPoll;
  unsigned Turns = 0;
};

// The updater itself on the bus rig.
class TFwSimRig : public TFwBusRig {
public:
  static constexpr int Type = 2;  // QT-2, one at address 1 in the demo content

  explicit TFwSimRig(TPanelVariant variant = TPanelVariant::Guard) : TFwBusRig(variant) {
    Updater.OnLog = [this](const std::string& line) { Log.push_back(line); };
    OnFrame = [this](const TCanFrame& frame) { Updater.HandleFrame(frame.Id, frame.Data.data(), frame.Len); };
    OnPoll = [this] { Updater.Poll(); };
  }

  bool Load(const TSimFirmware& firmware) {
    Firmware = firmware;
    File = std::make_unique<TFwScratchFile>(BuildSimFirmware(firmware));
    return Updater.LoadFirmware(File->Path);
  }
  bool Update(int number, unsigned limitMs = 600000) {
    Updater.StartUpdate(Panel.get(), Type, number);
    return RunUntil([this] { return !Updater.Active; }, limitMs) &&
           Updater.StateText == TTarvikFwUpdater::StateDone;
  }
  TSimLoaderModule& Module(int address) { return *Modules.Find(Type, address); }
  // The module's flash holds every data page of the loaded firmware.
  ::testing::AssertionResult FlashHoldsFile(int address) {
    const TSimLoaderModule& module = Module(address);
    for (const TSimFirmwareRecord& record : Firmware.Records) {
      if (record.Kind != 0) continue;
      const std::vector<uint8_t> page = SimFirmwarePage(Firmware, record.Page, record.LengthOrLast);
      const auto flash = module.Flash().begin() + int64_t(record.Page) * 2048;
      if (!std::equal(page.begin(), page.end(), flash))
        return ::testing::AssertionFailure() << "page " << record.Page << " differs in module " << address;
    }
    return ::testing::AssertionSuccess();
  }
  int LogCount(const std::string& line) const {
    int count = 0;
    for (const std::string& entry : Log) count += entry == line;
    return count;
  }

  TTarvikFwUpdater Updater;
  std::vector<std::string> Log;
  TSimFirmware Firmware;
  std::unique_ptr<TFwScratchFile> File;
};

class TFwFrameRig {
public:
  static constexpr int Type = 2;

  TFwFrameRig() {
    SetTickSource([this] { return Now; });
    Panel = MakePanel(TPanelVariant::Guard);
    Panel->Adapter = &Sink;
    Updater.Adapter = &Sink;
    Updater.OnLog = [this](const std::string& line) { Log.push_back(line); };
    SetProgramming(true);
  }
  ~TFwFrameRig() { SetTickSource(nullptr); }

  void SetProgramming(bool on) {
    const uint8_t status[8] = {0x05, 0, uint8_t(on ? 0x04 : 0), 0x43, 12, 0, 0, 0};
    Panel->DispatchFrame(cmdStatus, status, 8);
  }
  bool Load(const TSimFirmware& firmware) {
    Updater.FwFile = std::make_unique<TFirmwareFile>();
    return Updater.FwFile->LoadFromBytes("test.enc", BuildSimFirmware(firmware));
  }
  void Frame(uint32_t command, int number, std::vector<uint8_t> data, int type = Type) {
    Updater.HandleFrame(FwModuleId(command, type, number), data.data(), int(data.size()));
  }
  // The panel object's module collection learns module n of the rig's type.
  void AddModule(int number) {
    const uint8_t reply[8] = {uint8_t(Type), uint8_t(number), 0, 0, 0, 0, 0, 100};
    Panel->DispatchFrame(cmdModuleReply + uint32_t(Type * 256 + number), reply, 8);
  }
  void Pass(unsigned ms) { Now += ms; }
  void Poll(unsigned afterMs = 100) {
    Pass(afterMs);
    Updater.Poll();
  }
  // Started for the given numbers and brought to the first data block.
  void StartSending(const std::vector<int>& numbers) {
    if (numbers.size() > 1)
      for (int n : numbers) AddModule(n);
    Updater.StartUpdate(Panel.get(), Type, numbers.size() == 1 ? numbers[0] : 255);
    for (int n : numbers) Frame(FwLoaderAnswer, n, {100, 101, 3});
    // The erase follows the programming request by 3 s at the least.
    Poll(3100);
    for (int n : numbers) Frame(FwEraseResult, n, {0});
    Poll();
  }
  void ConfirmBlock(int number, int block) { Frame(FwWriteResult, number, {3, uint8_t(block)}); }
  void ConfirmPage(int number, int page) { Frame(FwWriteResult, number, {0, uint8_t(page)}); }

  uint64_t Now = 1000;
  TRecordingSink Sink;
  std::unique_ptr<TTarvik> Panel;
  TTarvikFwUpdater Updater;
  std::vector<std::string> Log;
};
