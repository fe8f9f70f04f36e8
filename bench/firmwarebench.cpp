// tarvik-firmware-bench: a full firmware update of a 64 KiB file (32 pages) to one and
// to two simulated modules through the whole stack (updater and panel object, adapter
// driver and I/O thread, virtual FTDI device, simulated adapter, panel and modules) on
// a 50 kbit/s bus in real time, set against the bus time of the frames exchanged.
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

#include "benchmeasure.h"
#include "session/fenralink.h"
#include "session/firmwarerun.h"
#include "session/panelsession.h"
#include "session/siminstallation.h"
#include "sim/simfirmware.h"

namespace {

constexpr uint32_t PanelBitRate = 50000;
constexpr int ModuleType = 2;
constexpr int LastPage = 31;
constexpr unsigned UpdateLimitMs = 30 * 60 * 1000;

bool Fail(const std::string& message) {
  std::fprintf(stderr, "tarvik-firmware-bench: %s\n", TerminalText(message).c_str());
  return false;
}

// extraModules: the --sim-modules text of the modules added to the panel's own QT-2 №1.
bool RunUpdate(const char* name, const std::string& extraModules) {
  std::string error;
  auto site = TSimulatedInstallation::Create(1, "", error, PanelBitRate);
  if (!site) return Fail(error);
  if (!extraModules.empty() && !site->AddModules(extraModules, error)) return Fail(error);
  TFenraLink link(site->Backend());
  if (!link.Open(TSimulatedInstallation::AdapterSerial, error)) return Fail(error);
  TPanelSession session(link);
  if (!session.Connect() || !session.Synchronise() || !session.Authorise(site->MasterKey()))
    return Fail(session.Error());
  TTarvikFwUpdater updater;
  updater.FwFile = std::make_unique<TFirmwareFile>();
  if (!updater.FwFile->LoadFromBytes("bench.enc", BuildSimFirmware(SimFirmwarePages(ModuleType, 0, LastPage))))
    return Fail("the firmware file was not valid");
  TFirmwareRun run(link, session.Panel(), updater);
  if (!run.WaitForProgrammingMode(3000) || !run.LearnModules(ModuleType, 500)) return Fail("no programming mode");

  const uint64_t busyBefore = site->BusBusyUs();
  const auto start = std::chrono::steady_clock::now();
  updater.StartUpdate(&session.Panel(), ModuleType, 255);
  if (!run.RunUntil([&] { return !updater.Active; }, UpdateLimitMs)) return Fail(link.Fault());
  if (updater.StateText != TTarvikFwUpdater::StateDone) return Fail(updater.StateText);
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  TMeasure measure;
  measure.ElapsedS = took.count();
  measure.BusS = double(site->BusBusyUs() - busyBefore) / 1e6;
  PrintMeasure("firmware", name, measure);
  return true;
}

}  // namespace

int main() { return RunUpdate("one", "") && RunUpdate("two", "2:2") ? 0 : 1; }
