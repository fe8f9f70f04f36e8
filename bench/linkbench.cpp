// tarvik-link-bench (--can IFACE | --device SERIAL) KEY: a configuration read of the
// guard panel through a CAN interface of the kernel, or through a Fenra adapter on the
// kernel's FTDI driver, from a tarvik-sim-panel with its demo content (scripts/guest-bench.sh
// runs both in the virtual machine), set against the least time the read can take on
// the panel's bus.
#include <cstdio>
#include <memory>
#include <string>

#include "adapters/ftdisystem.h"
#include "benchmeasure.h"
#include "session/fenralink.h"
#include "session/panelsession.h"
#include "session/socketcanlink.h"

namespace {

int Fail(const std::string& message) {
  std::fprintf(stderr, "tarvik-link-bench: %s\n", TerminalText(message).c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string how = argc == 4 ? argv[1] : "";
  if (how != "--can" && how != "--device") {
    std::fprintf(stderr, "usage: tarvik-link-bench (--can IFACE | --device SERIAL) KEY\n");
    return 1;
  }
  TPanelSim demo(TPanelVariant::Guard);
  demo.LoadDefaults();
  TReadMeasure measure;
  measure.WireMinS = ReadWireMinSeconds(TPanelVariant::Guard, demo.Memory());

  std::string error;
  TSystemFtBackend usb(TFtdiRoute::Kernel);
  std::unique_ptr<TPanelLink> link;
  if (how == "--can") {
    auto can = std::make_unique<TSocketCanLink>();
    if (!can->Open(argv[2], error)) return Fail(error);
    link = std::move(can);
  } else {
    auto fenra = std::make_unique<TFenraLink>(usb);
    if (!fenra->Open(argv[2], error)) return Fail(error);
    link = std::move(fenra);
  }
  TPanelSession session(*link);
  TTransferClock clock;
  const bool read = session.Connect(TPanelVariant::Guard) && session.Synchronise() && session.Authorise(argv[3]) &&
                    (clock.Watch(session.Panel(), cmdMemoryRead), session.ReadConfiguration());
  if (!read || !clock.Ended()) return Fail(session.Error());
  measure.ElapsedS = clock.Seconds();
  measure.WholeS = measure.ElapsedS;
  PrintRead("", "guard", how == "--can" ? "socketcan" : "ftdi_sio", "kernel", measure);
  return 0;
}
