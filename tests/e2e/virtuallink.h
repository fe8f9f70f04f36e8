#pragma once
// A link to the simulated panel on a virtual bus whose time is the bus's: waiting
// moves the bus on, and the program's ticks follow it while the link exists.
#include "session/panellink.h"
#include "sim/canbus.h"
#include "sim/panelsim.h"
#include "sim/simport.h"
#include "support/ticks.h"

class TVirtualLink : public TPanelLink {
public:
  explicit TVirtualLink(int variant) : Sim(variant) {
    SetTickSource([this] { return Bus.NowUs() / 1000 + 1; });
    Sim.LoadDefaults();
    Bus.Attach(Sim);
    Bus.Attach(Port);
  }
  ~TVirtualLink() override { SetTickSource(nullptr); }

  TFrameSink& Sink() override { return Port; }
  bool Receive(TCanFrame& frame) override { return Port.Receive(frame); }
  void Wait(unsigned ms) override { Bus.RunFor(uint64_t(ms) * 1000); }

  TSimBus Bus{50000, bcVirtual};
  TPanelSim Sim;
  TSimPort Port;
};
