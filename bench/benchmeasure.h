#pragma once
// What both transfer benchmarks measure and print: each transfer on the demo panel
// and on a full one, set against the least time the transfer can take. For a read
// that is the bus time of the frames it needs, worked out from the read list and the
// panel's memory (one request per line, the fewest reply frames carrying the line's
// bytes, the CRC exchange and the end of the session), not from what crossed the
// bus. For a write it is the panel's pacing: the two fills with their results, the
// 100 ms pause, the write frames arriving 10 ms apart (the first one's bus time and
// 10 ms for every further one: no gap after the last), and the CRC exchange. A write
// runs on a living panel without a receive buffer: its state cycle and its demo
// scenario send higher-priority frames all the while, and a write frame arriving
// while the one before is still being stored is lost. Each line also gives the whole
// time the command-line tool takes for it, and the hardware profile of the simulation.
#include <chrono>
#include <cstdio>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "model/tarvikcommands.h"
#include "model/tarvikpanels.h"
#include "session/siminstallation.h"
#include "model/canbits.h"
#include "sim/panelsim.h"
#include "sim/simprofile.h"
#include "sim/simtrace.h"

constexpr uint32_t BenchBitRate = 50000;
constexpr uint64_t BenchImageSeed = 20261221;

struct TBenchImage {
  const char* Name;
  bool Full;  // the areas of the read list filled with varied bytes; else the demo content
};
constexpr TBenchImage BenchImages[] = {{"demo", false}, {"full", true}};

// Loads the image into the simulated panel.
inline void LoadBenchImage(TPanelSim& panel, const TBenchImage& image) {
  if (!image.Full) return panel.LoadDefaults();
  const TImage memory = VariedImage(panel.Variant(), BenchImageSeed);
  panel.LoadMemory(memory.data(), memory.size());
}

inline double FrameSeconds(const TCanFrame& frame) { return double(CanFrameBits(frame)) / BenchBitRate; }

// The CRC request of the configuration area and a reply to it.
inline double CrcExchangeSeconds() {
  const int length = ConfigAreaEnd - ConfigAreaStart + 1;
  const uint8_t low = uint8_t(length), high = uint8_t(length >> 8);
  return FrameSeconds(MakeFrame(cmdCrcRequest + ConfigAreaStart, {low, high})) +
         FrameSeconds(MakeFrame(cmdCrcReply, {low, high, 0x5A, 0xA5}));
}

inline double ReadWireMinSeconds(TPanelVariant variant, const TImage& memory) {
  const std::unique_ptr<TTarvik> panel = MakePanel(variant);
  panel->StartConfigRead();
  double seconds = 0;
  for (const std::string& line : panel->ReadQueue) {
    if (QueueName(line).rfind("Stage", 0) == 0) continue;
    const int address = QueueNumber(QueueName(line)), count = QueueNumber(QueueValue(line));
    seconds += FrameSeconds(MakeFrame(cmdMemoryRead, {uint8_t(count), uint8_t(address), uint8_t(address >> 8)}));
    for (const TCanFrame& reply : ReadReplyFrames(memory, address, count)) seconds += FrameSeconds(reply);
  }
  return seconds + CrcExchangeSeconds() + FrameSeconds(MakeFrame(cmdSessionEnd, {0}));
}

// From the write's trace: how many write frames were sent, and the last one.
inline double WritePacingMinSeconds(const TSimTrace& trace) {
  const double fill = FrameSeconds(MakeFrame(cmdMemoryFill + ConfigAreaStart, {0xF0, 0x27, 0}));
  const double result = FrameSeconds(MakeFrame(cmdWriteResult, {0}));
  const std::vector<TTracedFrame> writes = trace.With(cmdMemoryWrite);
  const double frames = writes.empty() ? 0 : FrameSeconds(writes.front().Frame) + 0.010 * double(writes.size() - 1);
  return 2 * (fill + result) + 0.100 + frames + CrcExchangeSeconds();
}

struct TReadMeasure {
  double ElapsedS = 0;
  double WholeS = 0;
  double WireMinS = 0;
  int DupFrames = 0;
};

struct TWriteMeasure {
  double ElapsedS = 0;
  double WholeS = 0;
  double PacingMinS = 0;
  uint64_t Lost = 0;  // write frames and fills the strict panel lost
};

// "<prefix>read <variant> <image> profile=P elapsed_s=X whole_s=W wire_min_s=Y ratio=Z dup_frames=N"
inline void PrintRead(const char* prefix, const char* variant, const char* image, const char* profile,
                      const TReadMeasure& m) {
  std::printf("%sread %s %s profile=%s elapsed_s=%.3f whole_s=%.3f wire_min_s=%.3f ratio=%.2f dup_frames=%d\n", prefix,
              variant, image, profile, m.ElapsedS, m.WholeS, m.WireMinS, m.WireMinS > 0 ? m.ElapsedS / m.WireMinS : 0.0,
              m.DupFrames);
  std::fflush(stdout);
}

// "<prefix>write <variant> <image> profile=P elapsed_s=X whole_s=W pacing_min_s=Y ratio=Z lost=N"
inline void PrintWrite(const char* prefix, const char* variant, const char* image, const char* profile,
                       const TWriteMeasure& m) {
  std::printf("%swrite %s %s profile=%s elapsed_s=%.3f whole_s=%.3f pacing_min_s=%.3f ratio=%.2f lost=%llu\n",
              prefix, variant, image, profile, m.ElapsedS, m.WholeS, m.PacingMinS,
              m.PacingMinS > 0 ? m.ElapsedS / m.PacingMinS : 0.0, static_cast<unsigned long long>(m.Lost));
  std::fflush(stdout);
}

// The profiles a benchmark runs: the one named by its argument, or the real one and
// then the ideal one.
inline std::vector<TSimHardwareProfile> BenchProfiles(int argc, char** argv) {
  const std::string named = argc > 1 ? argv[1] : "";
  if (named == "ideal") return {IdealHardware()};
  if (named == "real") return {RealHardware()};
  return {RealHardware(), IdealHardware()};
}

// The simulated installation of one run with a trace on its bus; every look at the
// panel or the trace holds the adapter's I/O thread off.
class TBenchSite {
public:
  static std::unique_ptr<TBenchSite> Create(TPanelVariant variant, const TBenchImage& image,
                                            const TSimHardwareProfile& profile, std::string& error) {
    std::unique_ptr<TBenchSite> site(new TBenchSite);
    site->Installation = TSimulatedInstallation::Create(variant, "", error, BenchBitRate);
    if (!site->Installation) return nullptr;
    site->Installation->UseProfile(profile);
    site->Installation->WithPanel([&](TPanelSim& panel, TSimBus& bus, TSimAdapter&) {
      LoadBenchImage(panel, image);
      bus.Attach(site->Trace);
    });
    return site;
  }
  // The trace goes before the bus it listens on.
  ~TBenchSite() {
    Installation->WithPanel([&](TPanelSim&, TSimBus& bus, TSimAdapter&) { bus.Detach(Trace); });
  }

  TSimulatedInstallation& Site() { return *Installation; }
  void StartTrace() {
    Installation->WithPanel([&](TPanelSim&, TSimBus&, TSimAdapter&) { Trace.Clear(); });
  }
  int DuplicateReplies() {
    int duplicates = 0;
    Installation->WithPanel([&](TPanelSim&, TSimBus&, TSimAdapter&) { duplicates = Trace.DuplicateReplies(); });
    return duplicates;
  }
  double ReadWireMinSeconds() {
    double seconds = 0;
    Installation->WithPanel(
        [&](TPanelSim& panel, TSimBus&, TSimAdapter&) { seconds = ::ReadWireMinSeconds(panel.Variant(), panel.Memory()); });
    return seconds;
  }
  double WritePacingMinSeconds() {
    double seconds = 0;
    Installation->WithPanel([&](TPanelSim&, TSimBus&, TSimAdapter&) { seconds = ::WritePacingMinSeconds(Trace); });
    return seconds;
  }
  // A command-line run meets a panel that has been running for a while: it opens the
  // adapter half a status period after the panel's last status, what it waits on
  // average to hear the panel name its variant. Nothing else moves the bus while the
  // adapter is closed, so the wait pumps it.
  void JoinMidStatusCycle() {
    uint64_t markUs = 0, periodUs = 0, heardUs = 0;
    Installation->WithPanel([&](TPanelSim& panel, TSimBus& bus, TSimAdapter&) {
      markUs = bus.NowUs();
      periodUs = panel.StatusPeriodUs;
    });
    for (bool due = false; !due; std::this_thread::sleep_for(std::chrono::milliseconds(1)))
      Installation->WithPanel([&](TPanelSim&, TSimBus& bus, TSimAdapter&) {
        bus.Pump();
        for (const TTracedFrame& traced : Trace.All())
          if (heardUs == 0 && traced.Frame.Id < 0x10000 && traced.EndUs > markUs) heardUs = traced.EndUs;
        due = heardUs != 0 && bus.NowUs() >= heardUs + periodUs / 2;
      });
  }
  // What a write meets: no receive buffer in the panel, and its demo scenario running
  // beside its state cycle; false with the scenario's error.
  bool LiveForWrite(std::string& error) {
    Installation->WithPanel([&](TPanelSim& panel, TSimBus&, TSimAdapter&) { panel.ReceiveBuffer = 0; });
    return Installation->UseScenario("", error);
  }
  uint64_t Lost() {
    uint64_t lost = 0;
    Installation->WithPanel(
        [&](TPanelSim& panel, TSimBus&, TSimAdapter&) { lost = panel.EarlyWrites() + panel.EarlyFills(); });
    return lost;
  }

private:
  TBenchSite() = default;
  std::unique_ptr<TSimulatedInstallation> Installation;
  TSimTrace Trace;
};

// The span of a measured transfer, the same in both benchmarks: from the moment the
// panel object queues the transfer's first frame (the first read request, or the
// first fill of a write) to the moment it queues the end of the programming session.
// The key check before it is left out, as the command-line tool does it apart.
class TTransferClock {
public:
  void Watch(TTarvik& panel, uint32_t firstCommand) {
    Start = End = {};
    Listener = panel.OnFrameSent.Subscribe([this, firstCommand](TTarvik&, const TCanFrame& frame) {
      const uint32_t command = frame.Id & CanCommandMask;
      const auto now = std::chrono::steady_clock::now();
      if (command == firstCommand && !Started()) Start = now;
      if (command == cmdSessionEnd && Started()) End = now;
    });
  }
  bool Started() const { return Start != std::chrono::steady_clock::time_point{}; }
  bool Ended() const { return End != std::chrono::steady_clock::time_point{}; }
  double Seconds() const { return std::chrono::duration<double>(End - Start).count(); }

private:
  std::chrono::steady_clock::time_point Start{}, End{};
  TSubscription Listener;
};
