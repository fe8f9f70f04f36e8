// tarvik-socketcan-bench IFACE KEY: a configuration read of the guard panel through a
// CAN interface of the kernel, from a tarvik-sim-panel with its demo content running
// on it (scripts/guest-bench.sh runs both in the virtual machine), set against the
// least time the read can take on the panel's bus.
#include <cstdio>
#include <string>

#include "benchmeasure.h"
#include "session/panelsession.h"
#include "session/socketcanlink.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: tarvik-socketcan-bench IFACE KEY\n");
    return 1;
  }
  TPanelSim demo(TPanelVariant::Guard);
  demo.LoadDefaults();
  TReadMeasure measure;
  measure.WireMinS = ReadWireMinSeconds(TPanelVariant::Guard, demo.Memory());

  TSocketCanLink link;
  std::string error;
  if (!link.Open(argv[1], error)) {
    std::fprintf(stderr, "tarvik-socketcan-bench: %s\n", error.c_str());
    return 1;
  }
  TPanelSession session(link);
  TTransferClock clock;
  const bool read = session.Connect(TPanelVariant::Guard) && session.Synchronise() && session.Authorise(argv[2]) &&
                    (clock.Watch(session.Panel(), cmdMemoryRead), session.ReadConfiguration());
  if (!read || !clock.Ended()) {
    std::fprintf(stderr, "tarvik-socketcan-bench: %s\n", TerminalText(session.Error()).c_str());
    return 1;
  }
  measure.ElapsedS = clock.Seconds();
  measure.WholeS = measure.ElapsedS;
  PrintRead("", "guard", "socketcan", "kernel", measure);
  return 0;
}
