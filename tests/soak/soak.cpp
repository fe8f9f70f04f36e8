// Soak: read-write-read cycles of each variant through the command-line tool's
// session against the simulated panel in virtual time, a panel fault from the simulated set switched on for one cycle in five.
// Checks that every successful read holds what was written last, that a transfer
// ends (no hang) and the cycle after a fault is clean, and that heap, open files and
// threads do not grow once the first cycles are done. Prints a line per variant;
// exits with 1 on the first broken check.
//
//   tarvik-soak [CYCLES]     (default 200)
#include <dirent.h>
#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "e2e/virtuallink.h"
#include "model/tarvikpanels.h"
#include "session/panelsession.h"

namespace {

// The panel's own transfer faults; those of the adapter need one, which this link to
// the bus has not.
constexpr TSimFault FaultPool[] = {sfSilentRead, sfSilentWrite,     sfLoseCrc,     sfCrcMismatch,  sfRefuseWrite,
                                   sfEraseError, sfStatusBeforeKey, sfRestartRead, sfRestartWrite};
// "." and ".." of a /proc folder.
constexpr size_t DotEntries = 2;
// Heap growth allowed between the end of the warm-up and the last cycle.
constexpr size_t HeapSlack = 256 * 1024;
constexpr int WarmUpCycles = 10;
// A failed synchronisation, key check and transfer together, in bus time.
constexpr uint64_t MaxFailedTransferUs = 30'000'000;

std::vector<uint8_t> ConfigArea(const TImage& image) {
  return {image.begin() + ConfigAreaStart, image.begin() + ConfigAreaEnd + 1};
}

size_t Entries(const char* folder) {
  size_t count = 0;
  if (DIR* dir = opendir(folder)) {
    while (readdir(dir)) ++count;
    closedir(dir);
  }
  return count - DotEntries;
}

struct TUsage {
  size_t Heap = 0, Files = 0, Threads = 0;
};

TUsage Usage() { return {mallinfo2().uordblks, Entries("/proc/self/fd"), Entries("/proc/self/task")}; }


class TSoak {
public:
  TSoak(TPanelVariant variant, uint64_t seed) : Variant(variant), Random(seed), Link(variant), Session(Link) {
    std::unique_ptr<TTarvik> panel = MakePanel(variant);
    panel->NewConfiguration();
    if (!Session.Connect(std::move(panel))) Fail(0, Session.Error());
  }

  void Run(int cycles) {
    for (int cycle = 0; cycle < cycles; ++cycle) {
      if (cycle == WarmUpCycles) Settled = Usage();
      RunCycle(cycle);
    }
    const TUsage end = Usage();
    std::printf("variant %d: %d cycles, %d with a fault, %d reads compared, %d erased panels restored; heap %zu -> %zu bytes, "
                "files %zu -> %zu, threads %zu -> %zu\n",
                VariantNumber(Variant), cycles, Faulted, Compared, Restored, Settled.Heap, end.Heap, Settled.Files, end.Files,
                Settled.Threads, end.Threads);
    if (cycles <= WarmUpCycles) return;
    if (end.Heap > Settled.Heap + HeapSlack) Fail(cycles, "the heap grew");
    if (end.Files != Settled.Files) Fail(cycles, "open files changed");
    if (end.Threads != Settled.Threads) Fail(cycles, "threads changed");
  }

private:
  [[noreturn]] void Fail(int cycle, const std::string& what) {
    std::fprintf(stderr, "variant %d, cycle %d, fault bits %#x (before: %#x): %s\n", VariantNumber(Variant), cycle, Fault,
                 LastFault,
                 what.c_str());
    std::exit(1);
  }

  void RunCycle(int cycle) {
    const bool faulty = cycle % 5 == 4;
    Link.Sim.Faults = faulty ? TSimFaults(FaultPool[Random() % std::size(FaultPool)]) : 0;
    LastFault = std::exchange(Fault, Link.Sim.Faults);
    if (faulty) ++Faulted;
    Cycle = cycle;

    const bool read = Transfer([&] { return Session.ReadConfiguration(); });
    if (read) ExpectWritten();
    if (read) Write(cycle);
    if (Transfer([&] { return Session.ReadConfiguration(); })) ExpectWritten();
    else if (!faulty) Fail(cycle, "the read back failed without a fault");
    Link.Sim.Faults = 0;
  }

  void Write(int cycle) {
    const TImage before = Link.Sim.Memory();
    if (Transfer([&] {
          Change(cycle);
          return Session.WriteConfiguration();
        })) {
      Written = ConfigArea(Session.Panel().Image);
      return;
    }
    // A failed write may have erased the memory, or part of it: until the next write
    // there is nothing to compare a read with. When the erase took the МАСТЕР key, no
    // key opens the panel any more; its memory is put back as a service engineer would.
    Written.clear();
    if (!Link.Sim.MasterKey().empty()) return;
    Link.Sim.LoadMemory(before.data(), before.size());
    Written = ConfigArea(before);
    ++Restored;
  }

  // Synchronises, presents the МАСТЕР key and runs the transfer, which must end within
  // its deadline and, without a fault, succeed.
  template <class F>
  bool Transfer(F run) {
    const uint64_t start = Link.Bus.NowUs();
    const bool done = Session.Synchronise() && Session.Authorise(Link.Sim.DefaultMasterKey()) && run();
    const TTarvik& panel = Session.Panel();
    if (panel.Reading || panel.Writing || panel.WritePrepared || panel.DeviceBusy()) Fail(Cycle, "a transfer did not end");
    if (!done && Link.Sim.Faults == 0) Fail(Cycle, "a transfer failed without a fault: " + Session.Error());
    if (!done && Link.Bus.NowUs() - start > MaxFailedTransferUs) Fail(Cycle, "a failed transfer took too long");
    return done;
  }

  void ExpectWritten() {
    if (Written.empty()) return;
    if (ConfigArea(Session.Panel().Image) != Written) Fail(Cycle, "a read differs from the write");
    ++Compared;
  }

  // A new value in one of the first wires, so that every write has something to carry.
  void Change(int cycle) {
    TTarvikWire* wire = Session.Panel().Wires.Find(cycle % 8, true);
    wire->DelayIn = uint8_t(wire->DelayIn + 1);
  }

  TPanelVariant Variant;
  std::mt19937_64 Random;
  TVirtualLink Link;
  TPanelSession Session;
  std::vector<uint8_t> Written;
  TUsage Settled;
  TSimFaults Fault = 0, LastFault = 0;
  int Cycle = 0, Faulted = 0, Compared = 0, Restored = 0;
};

}  // namespace

int main(int argc, char** argv) {
  const int cycles = argc > 1 ? std::atoi(argv[1]) : 200;
  for (TPanelVariant variant : {TPanelVariant::Guard, TPanelVariant::Fire})
    TSoak(variant, 20261221 + uint64_t(VariantNumber(variant))).Run(cycles);
  return 0;
}
