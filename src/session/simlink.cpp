/*
 * Puts a simulated panel and a port on one bus in virtual time, with the program's tick source
 * reading that bus.
 */
#include "session/simlink.h"

#include "support/ticks.h"

TSimLink::TSimLink(int variant) : Bus(50000, bcVirtual), Sim(variant) {
  // Tick 0 means "never", so the program's clock starts one millisecond in.
  SetTickSource([this] { return Bus.NowUs() / 1000 + 1; });
}

// The tick source reads Bus through this, so it is withdrawn before the bus goes.
TSimLink::~TSimLink() { SetTickSource(nullptr); }

std::unique_ptr<TSimLink> TSimLink::Create(int variant, const std::string& imagePath, std::string& error) {
  std::unique_ptr<TSimLink> link(new TSimLink(variant));
  if (imagePath.empty()) {
    link->Sim.LoadDefaults();
  } else if (!link->Sim.LoadMemoryFile(imagePath, error)) {
    return nullptr;
  }
  link->Bus.Attach(link->Sim);
  link->Bus.Attach(link->Port);
  return link;
}

void TSimLink::Wait(unsigned ms) { Bus.RunFor(uint64_t(ms) * 1000); }
