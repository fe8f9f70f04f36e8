#pragma once
// A link to a simulated panel on a simulated 50 kbit/s bus in virtual time: waiting
// runs the bus, and the program's ticks follow bus time while the link exists.
#include <memory>
#include <string>

#include "session/panellink.h"
#include "sim/canbus.h"
#include "sim/panelsim.h"
#include "sim/simport.h"

class TSimLink : public TPanelLink {
public:
  // The default content of the variant, or the memory image at imagePath.
  static std::unique_ptr<TSimLink> Create(int variant, const std::string& imagePath, std::string& error);
  ~TSimLink() override;

  TFrameSink& Sink() override { return Port; }
  bool Receive(TCanFrame& frame) override { return Port.Receive(frame); }
  void Wait(unsigned ms) override;

  TPanelSim& Panel() { return Sim; }

private:
  explicit TSimLink(int variant);
  TSimBus Bus;
  TPanelSim Sim;
  TSimPort Port;
};
