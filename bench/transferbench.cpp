// tarvik-bench: a configuration read and write of each variant, on the demo panel and
// on a full one, through the whole stack (panel object, session, adapter driver and
// I/O thread, virtual FTDI device with its latency timer, simulated adapter and strict
// panel) on a 50 kbit/s bus in real time, set against the least time each transfer
// can take, under the real hardware profile and then the ideal one (or the one named:
// tarvik-bench [real|ideal]); then the packet parser's throughput. Fails when the
// panel lost a frame that came too early.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "benchmeasure.h"
#include "files/configfile.h"
#include "parserbench.h"
#include "session/fenralink.h"
#include "session/panelsession.h"

namespace {

using TClock = std::chrono::steady_clock;

double SecondsSince(TClock::time_point start) { return std::chrono::duration<double>(TClock::now() - start).count(); }

class TTransferBench {
public:
  TTransferBench(TPanelVariant variant, const TBenchImage& image, const TSimHardwareProfile& profile)
      : Variant(variant), Image(image), Profile(profile) {}

  bool Start() {
    std::string error;
    Site = TBenchSite::Create(Variant, Image, Profile, error);
    return Site || Fail(error);
  }

  // As the command-line tool reads: the adapter opened, the panel heard, synchronised
  // and opened by its key, the configuration read and saved.
  bool Read(TReadMeasure& measure) {
    measure.WireMinS = Site->ReadWireMinSeconds();
    Site->JoinMidStatusCycle();
    const auto start = TClock::now();
    if (!Open() || !Session->Connect() || !Authorise()) return Fail(Session ? Session->Error() : "");
    if (!Measure([&] { return Session->ReadConfiguration(); }, cmdMemoryRead, measure.ElapsedS)) return false;
    const TFileResult saved = Variant == TPanelVariant::Fire ? SaveFireConfig(&Session->Panel(), SavedPath())
                                           : SaveGuardConfig(&Session->Panel(), SavedPath());
    if (!saved.Ok()) return Fail(saved.Message);
    measure.WholeS = SecondsSince(start);
    measure.DupFrames = Site->DuplicateReplies();
    Close();
    return true;
  }
  // Writes back the configuration the read saved, as the command-line tool does: the
  // file loaded first, then from opening the adapter to the end of the session.
  bool Write(TWriteMeasure& measure) {
    std::unique_ptr<TTarvik> panel = MakePanel(Variant);
    const TFileResult loaded = Variant == TPanelVariant::Fire ? LoadFireConfig(panel.get(), SavedPath())
                                            : LoadGuardConfig(panel.get(), SavedPath());
    std::remove(SavedPath().c_str());
    if (!loaded.Ok()) return Fail(loaded.Message);
    std::string error;
    if (!Site->LiveForWrite(error)) return Fail(error);
    Site->JoinMidStatusCycle();
    const auto start = TClock::now();
    if (!Open() || !Session->Connect(std::move(panel)) || !Authorise()) return Fail(Session ? Session->Error() : "");
    const bool written = Measure([&] { return Session->WriteConfiguration(); }, cmdMemoryFill, measure.ElapsedS);
    measure.WholeS = SecondsSince(start);
    measure.PacingMinS = Site->WritePacingMinSeconds();
    measure.Lost = Site->Lost();
    Close();
    if (measure.Lost != 0) return Fail("the panel lost " + std::to_string(measure.Lost) + " frames that came too early");
    return written;
  }

  ~TTransferBench() { Close(); }

private:
  bool Fail(const std::string& message) {
    std::fprintf(stderr, "tarvik-bench: %s\n", TerminalText(message).c_str());
    return false;
  }

  std::string SavedPath() const { return "/tmp/tarvik-bench-" + std::to_string(getpid()) + ".cfg"; }

  bool Open() {
    std::string error;
    Link = std::make_unique<TFenraLink>(Site->Site().Backend());
    if (!Link->Open(TSimulatedInstallation::AdapterSerial, error)) return Fail(error);
    Session = std::make_unique<TPanelSession>(*Link);
    return true;
  }
  void Close() {
    Session.reset();
    Link.reset();
  }

  bool Authorise() { return Session->Synchronise() && Session->Authorise(Site->Site().MasterKey()); }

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

  const TPanelVariant Variant;
  const TBenchImage Image;
  const TSimHardwareProfile Profile;
  std::unique_ptr<TBenchSite> Site;
  std::unique_ptr<TFenraLink> Link;
  std::unique_ptr<TPanelSession> Session;
};

bool RunVariant(TPanelVariant variant, const char* name, const TSimHardwareProfile& profile) {
  for (const TBenchImage& image : BenchImages) {
    TTransferBench bench(variant, image, profile);
    TReadMeasure read;
    TWriteMeasure write;
    if (!bench.Start() || !bench.Read(read)) return false;
    PrintRead("", name, image.Name, profile.Name, read);
    if (!bench.Write(write)) return false;
    PrintWrite("", name, image.Name, profile.Name, write);
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  for (const TSimHardwareProfile& profile : BenchProfiles(argc, argv))
    if (!RunVariant(TPanelVariant::Guard, "guard", profile) || !RunVariant(TPanelVariant::Fire, "fire", profile))
      return 1;
  const double parser = ParserMegabytesPerSecond();
  if (parser < 0) {
    std::fprintf(stderr, "tarvik-bench: the parser lost packets\n");
    return 1;
  }
  std::printf("parser MB_per_s=%.1f\n", parser);
  return 0;
}
