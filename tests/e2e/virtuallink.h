#pragma once
// A link to the simulated panel on a virtual bus whose time is the bus's: waiting
// moves the bus on, and the program's ticks follow it while the link exists.
#include <algorithm>

#include "session/panellink.h"
#include "sim/canbus.h"
#include "sim/panelsim.h"
#include "sim/simport.h"
#include "support/ticks.h"

class TVirtualLink : public TPanelLink {
public:
  explicit TVirtualLink(TPanelVariant variant) : Sim(variant) {
    SetTickSourceUs([this] { return Bus.NowUs() + 1000; });
    Sim.LoadDefaults();
    Bus.Attach(Sim);
    Bus.Attach(Port);
  }
  ~TVirtualLink() override { SetTickSource(nullptr); }

  TFrameSink& Sink() override { return Port; }
  bool Receive(TCanFrame& frame) override { return Port.Receive(frame); }
  // Moves the bus on to the end of the period, the tick due or the first frame received.
  void Wait(unsigned ms, uint64_t dueUs = 0) override {
    uint64_t end = Bus.NowUs() + uint64_t(ms) * 1000;
    if (dueUs > TickUs()) end = std::min(end, Bus.NowUs() + (dueUs - TickUs()));
    while (Bus.NowUs() < end && Port.Waiting() == 0) Bus.RunFor(std::min<uint64_t>(StepUs, end - Bus.NowUs()));
  }
  static constexpr uint64_t StepUs = 100;

  TSimBus Bus{50000, bcVirtual};
  TPanelSim Sim;
  TSimPort Port;
};
