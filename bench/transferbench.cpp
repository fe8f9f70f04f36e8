// tarvik-bench: a configuration read and write of each variant, on the demo panel and
// on a full one, through the whole stack (panel object, session, adapter driver and
// I/O thread, virtual FTDI device with its latency timer, simulated adapter and strict
// panel) on a 50 kbit/s bus in real time, set against the least time each transfer
// can take; then the packet parser's throughput. Fails when the panel dropped a frame
// that came too early.
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "benchmeasure.h"
#include "parserbench.h"
#include "session/fenralink.h"
#include "session/panelsession.h"

namespace {

class TTransferBench {
public:
  TTransferBench(int variant, const TBenchImage& image) : Variant(variant), Image(image) {}

  bool Start() {
    std::string error;
    Site = TBenchSite::Create(Variant, Image, error);
    if (!Site) return Fail(error);
    Link = std::make_unique<TFenraLink>(Site->Site().Backend());
    if (!Link->Open(TSimulatedInstallation::AdapterSerial, error)) return Fail(error);
    Session = std::make_unique<TPanelSession>(*Link);
    return Session->Connect() || Fail(Session->Error());
  }

  bool Read(TReadMeasure& measure) {
    if (!Authorise()) return false;
    measure.WireMinS = Site->ReadWireMinSeconds();
    if (!Measure([&] { return Session->ReadConfiguration(); }, cmdMemoryRead, measure.ElapsedS)) return false;
    measure.DupFrames = Site->DuplicateReplies();
    return true;
  }
  // Writes back the configuration the read brought.
  bool Write(TWriteMeasure& measure) {
    if (!Authorise()) return false;
    const bool written = Measure([&] { return Session->WriteConfiguration(); }, cmdMemoryFill, measure.ElapsedS);
    measure.PacingMinS = Site->WritePacingMinSeconds();
    measure.Dropped = Site->Dropped();
    if (measure.Dropped != 0) return Fail("the panel dropped " + std::to_string(measure.Dropped) + " frames that came too early");
    return written;
  }

  ~TTransferBench() {
    Session.reset();
    Link.reset();
  }

private:
  bool Fail(const std::string& message) {
    std::fprintf(stderr, "tarvik-bench: %s\n", TerminalText(message).c_str());
    return false;
  }

  bool Authorise() {
    return (Session->Synchronise() && Session->Authorise(Site->Site().MasterKey())) || Fail(Session->Error());
  }

  // From the transfer's first frame to the end of the programming session it queues.
  bool Measure(const std::function<bool()>& transfer, uint32_t firstCommand, double& elapsed) {
    Site->StartTrace();
    TTransferClock clock;
    clock.Watch(Session->Panel(), firstCommand);
    if (!transfer()) return Fail(Session->Error());
    if (!clock.Ended()) return Fail("the transfer did not end the programming session");
    elapsed = clock.Seconds();
    return true;
  }

  const int Variant;
  const TBenchImage Image;
  std::unique_ptr<TBenchSite> Site;
  std::unique_ptr<TFenraLink> Link;
  std::unique_ptr<TPanelSession> Session;
};

bool RunVariant(int variant, const char* name) {
  for (const TBenchImage& image : BenchImages) {
    TTransferBench bench(variant, image);
    TReadMeasure read;
    TWriteMeasure write;
    if (!bench.Start() || !bench.Read(read)) return false;
    PrintRead("", name, image.Name, read);
    if (!bench.Write(write)) return false;
    PrintWrite("", name, image.Name, write);
  }
  return true;
}

}  // namespace

int main() {
  if (!RunVariant(1, "guard") || !RunVariant(2, "fire")) return 1;
  const double parser = ParserMegabytesPerSecond();
  if (parser < 0) {
    std::fprintf(stderr, "tarvik-bench: the parser lost packets\n");
    return 1;
  }
  std::printf("parser MB_per_s=%.1f\n", parser);
  return 0;
}
