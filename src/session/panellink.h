#pragma once
// Where the command-line tool's frames go and come from, and how its time passes.
#include <string>

#include "model/canframe.h"

class TPanelLink {
public:
  virtual ~TPanelLink() = default;
  virtual TFrameSink& Sink() = 0;
  // The oldest frame received and not yet taken; false when there is none.
  virtual bool Receive(TCanFrame& frame) = 0;
  // Lets ms milliseconds pass on the link's clock.
  virtual void Wait(unsigned ms) = 0;
  // Non-empty once the link has broken (the adapter went away).
  virtual std::string Fault() const { return {}; }
};
