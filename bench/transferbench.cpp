// tarvik-bench: a full configuration read and write of each variant through the
// whole stack (panel object, session, adapter driver and I/O thread, virtual FTDI
// device, simulated adapter and panel) on a 50 kbit/s bus in real time, set against
// the bus time of the frames exchanged; then the packet parser's throughput.
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "benchmeasure.h"
#include "iniloadbench.h"
#include "parserbench.h"
#include "session/fenralink.h"
#include "session/panelsession.h"
#include "session/siminstallation.h"

namespace {

constexpr uint32_t PanelBitRate = 50000;

class TTransferBench {
public:
  explicit TTransferBench(int variant) : Variant(variant) {}

  bool Start() {
    std::string error;
    Site = TSimulatedInstallation::Create(Variant, "", error, PanelBitRate);
    if (!Site) return Fail(error);
    Link = std::make_unique<TFenraLink>(Site->Backend());
    if (!Link->Open(TSimulatedInstallation::AdapterSerial, error)) return Fail(error);
    Session = std::make_unique<TPanelSession>(*Link);
    return Session->Connect() || Fail(Session->Error());
  }

  bool Read(TMeasure& measure) {
    return Authorise() && Measure([&] { return Session->ReadConfiguration(); }, measure);
  }
  // Writes back the configuration the read brought.
  bool Write(TMeasure& measure) {
    return Authorise() && Measure([&] { return Session->WriteConfiguration(); }, measure);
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
    return (Session->Synchronise() && Session->Authorise(Site->MasterKey())) || Fail(Session->Error());
  }

  bool Measure(const std::function<bool()>& transfer, TMeasure& measure) {
    const uint64_t busyBefore = Site->BusBusyUs();
    const auto start = std::chrono::steady_clock::now();
    if (!transfer()) return Fail(Session->Error());
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    measure.ElapsedS = took.count();
    measure.BusS = double(Site->BusBusyUs() - busyBefore) / 1e6;
    return true;
  }

  const int Variant;
  std::unique_ptr<TSimulatedInstallation> Site;
  std::unique_ptr<TFenraLink> Link;
  std::unique_ptr<TPanelSession> Session;
};

bool RunVariant(int variant, const char* name) {
  TTransferBench bench(variant);
  TMeasure read, write;
  if (!bench.Start() || !bench.Read(read)) return false;
  PrintMeasure("read", name, read);
  if (!bench.Write(write)) return false;
  PrintMeasure("write", name, write);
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
  // A load in linear time takes about ten times as long for ten times the sections.
  for (const int sections : {100'000, 1'000'000}) {
    const double seconds = IniLoadSeconds(sections);
    if (seconds < 0) {
      std::fprintf(stderr, "tarvik-bench: the configuration text did not load\n");
      return 1;
    }
    std::printf("ini_load sections=%d elapsed_s=%.3f\n", sections, seconds);
  }
  return 0;
}
