#pragma once
// Where the command-line tool's frames go and come from, and how its time passes.
#include <cstdint>
#include <string>

#include "model/canframe.h"

class TPanelLink {
public:
  virtual ~TPanelLink() = default;
  virtual TFrameSink& Sink() = 0;
  // The oldest frame received and not yet taken; false when there is none.
  virtual bool Receive(TCanFrame& frame) = 0;
  // Waits for the next beat of a timer with the period ms; a frame received or the
  // microsecond tick dueUs (TickUs, 0 = none) ends the wait sooner.
  virtual void Wait(unsigned ms, uint64_t dueUs = 0) = 0;
  // Non-empty once the link has broken (the adapter went away).
  virtual std::string Fault() const { return {}; }
};
