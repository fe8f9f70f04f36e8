#pragma once
// A panel object talking to a simulated panel over the virtual bus through the
// program's port. It gets its turns every 10 ms as the main window gives them:
// received frames to DispatchFrame, then ReadStep and WriteStep, then 10 ms of bus
// time, or less when a write frame falls due sooner. The program's ticks follow bus
// time while the rig exists.
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "model/tarvik.h"
#include "model/tarvikcommands.h"
#include "model/tarvikfire.h"
#include "model/tarvikguard.h"
#include "sim/canbus.h"
#include "sim/panelsim.h"
#include "sim/simport.h"
#include "support/ticks.h"

struct TSentFrame {
  uint64_t Tick;
  TCanFrame Frame;
};

class TPanelRig {
public:
  static constexpr unsigned TurnMs = 10;

  explicit TPanelRig(TPanelVariant variant, bool defaults = true) : Sim(variant) {
    // Tick 0 means "never", so the program's clock starts one millisecond in.
    SetTickSourceUs([this] { return Bus.NowUs() + 1000; });
    if (defaults) Sim.LoadDefaults();
    Bus.Attach(Sim);
    Bus.Attach(Port);
    FreshPanel();
  }
  ~TPanelRig() { SetTickSource(nullptr); }
  TPanelRig(const TPanelRig&) = delete;
  TPanelRig& operator=(const TPanelRig&) = delete;

  // Replaces the panel object with a new one of the simulated panel's variant.
  TTarvik& FreshPanel() {
    if (Sim.Variant() == TPanelVariant::Fire)
      Panel = std::make_unique<TTarvikFire>();
    else
      Panel = std::make_unique<TTarvikGuard>();
    Panel->Adapter = &Port;
    PanelListeners.clear();
    PanelListeners.push_back(Panel->OnConfigRead.Subscribe([this](TTarvik&) { ++ConfigReads; }));
    PanelListeners.push_back(Panel->OnEventsRead.Subscribe([this](TTarvik&) { ++EventsReads; }));
    PanelListeners.push_back(Panel->OnKey.Subscribe([this](TTarvik&) { ++KeyReports; }));
    PanelListeners.push_back(Panel->OnModule.Subscribe([this](TTarvik&) { ++ModuleReports; }));
    PanelListeners.push_back(Panel->OnFrameSent.Subscribe([this](TTarvik&, const TCanFrame& frame) {
      Sent.push_back({Tick64(), frame});
      if (OnSent) OnSent(frame);
    }));
    return *Panel;
  }

  void Deliver() {
    TCanFrame frame;
    while (Port.Receive(frame)) {
      const uint32_t command = frame.Id & CanCommandMask;
      if (command == cmdMemoryData || command == cmdMemoryBlock) LastDataTick = Tick64();
      Panel->DispatchFrame(frame.Id, frame.Data.data(), frame.Len);
      if (OnReceived) OnReceived(frame);
    }
  }
  void Step() {
    Panel->ReadStep();
    Panel->WriteStep();
    if (OnStep) OnStep();
    const uint64_t due = Panel->WriteDueUs(), now = TickUs(), turn = uint64_t(TurnMs) * 1000;
    Bus.RunFor(due > now ? std::min(due - now, turn) : turn);
  }
  void Turn() {
    Deliver();
    Step();
  }
  // Turns until done() holds, at most limitMs; the last result of done().
  bool RunUntil(const std::function<bool()>& done, unsigned limitMs = 120000) {
    for (const uint64_t end = Bus.NowUs() + uint64_t(limitMs) * 1000; Bus.NowUs() < end;) {
      if (done()) return true;
      Turn();
    }
    return done();
  }
  void RunFor(unsigned ms) {
    for (const uint64_t end = Bus.NowUs() + uint64_t(ms) * 1000; Bus.NowUs() < end;) Turn();
  }

  bool Synchronise() {
    Panel->RequestSystemUid();
    return RunUntil([this] { return Panel->SystemUid != -1; }, 2000);
  }
  // Presents the key as the key entry dialog does (remembered, a presentation) and waits for
  // the panel's report, or for the release of a key that needs no report.
  void PresentKey(const std::string& digits) {
    const int reports = KeyReports;
    Panel->ApplyKey(digits, true, TKeyMode::Present);
    RunUntil([&] { return KeyReports != reports || Panel->PendingKey.empty(); }, 2000);
  }
  bool Authorise() {
    PresentKey(Sim.DefaultMasterKey());
    return Panel->MasterAccess;
  }
  // A new configuration read from the panel; true when OnConfigRead fired.
  bool ReadConfiguration() {
    const int reads = ConfigReads;
    Panel->NewConfiguration();
    Panel->StartConfigRead();
    RunUntil([this] { return !Panel->Reading; });
    return ConfigReads != reads;
  }
  bool ReadEventLog() {
    const int reads = EventsReads;
    Panel->StartEventLogRead();
    RunUntil([this] { return !Panel->Reading; });
    return EventsReads != reads;
  }
  bool WriteConfiguration() {
    Panel->StartConfigWrite();
    return RunUntil([this] {
      return !Panel->ResultText.empty() && !Panel->Writing && !Panel->WritePrepared;
    });
  }

  // The frames the panel object sent with the given command, in order.
  std::vector<TSentFrame> SentWith(uint32_t command) const {
    std::vector<TSentFrame> frames;
    for (const TSentFrame& sent : Sent)
      if ((sent.Frame.Id & CanCommandMask) == command) frames.push_back(sent);
    return frames;
  }

  TSimBus Bus{50000, bcVirtual};
  TPanelSim Sim;
  TSimPort Port;
  std::unique_ptr<TTarvik> Panel;
  std::vector<TSubscription> PanelListeners;
  std::vector<TSentFrame> Sent;
  std::function<void(const TCanFrame&)> OnSent;
  // Each received frame after the panel object had it, and each turn before bus time
  // moves on: for what else the program runs beside the panel object.
  std::function<void(const TCanFrame&)> OnReceived;
  std::function<void()> OnStep;
  int ConfigReads = 0, EventsReads = 0, KeyReports = 0, ModuleReports = 0;
  uint64_t LastDataTick = 0;
};
