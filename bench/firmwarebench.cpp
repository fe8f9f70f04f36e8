// tarvik-firmware-bench: a full firmware update of a 64 KiB file (32 pages) to one and
// to two simulated modules through the whole stack (updater and panel object, adapter
// driver and I/O thread, virtual FTDI device, simulated adapter, panel and modules) on
// a 50 kbit/s bus in real time, under the real hardware profile and then the ideal
// one (or the one named: tarvik-firmware-bench [real|ideal]), set against the least
// bus time the update needs: the frames of the start, the erase, every block with its
// confirmations, the pages' confirmations and the end, at 50 kbit/s with stuffing.
#include <chrono>
#include <initializer_list>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "model/canbits.h"
#include "session/fenralink.h"
#include "session/firmwarerun.h"
#include "session/panelsession.h"
#include "session/siminstallation.h"
#include "sim/simfirmware.h"
#include "sim/simprofile.h"

namespace {

constexpr uint32_t PanelBitRate = 50000;
constexpr int ModuleType = 2;
constexpr int LastPage = 31;
constexpr unsigned UpdateLimitMs = 30 * 60 * 1000;

double FrameSeconds(uint32_t id, std::initializer_list<uint8_t> data) {
  return double(CanFrameBits(MakeFrame(id, data))) / PanelBitRate;
}

// The frames the update of the modules (numbers) needs, each once, with the firmware
// file's bytes in the data frames.
double UpdateMinSeconds(const TFirmwareFile& file, const std::vector<int>& numbers) {
  const uint32_t type = uint32_t(ModuleType) << 8;
  double seconds = FrameSeconds(0x00800000 + type, {1});
  for (int number : numbers) {
    const uint32_t module = type + uint32_t(number);
    seconds += FrameSeconds(0x08570000 + module, {100, 101, 0});
    seconds += FrameSeconds(0x00810000 + module, {0, uint8_t(LastPage + 1)}) + FrameSeconds(0x15200000 + module, {0});
  }
  for (int page = 0; page <= LastPage; ++page) {
    std::vector<uint8_t> bytes;
    if (!file.GetPageData(page, bytes) || bytes.size() < 2048) continue;
    for (int block = 0; block < 8; ++block) {
      for (int i = 0; i < 32; ++i) {
        const int offset = page * 2048 + block * 256 + 8 * i;
        const uint8_t* d = bytes.data() + block * 256 + 8 * i;
        seconds += FrameSeconds(0x14000000 + uint32_t(ModuleType) * 524288 + uint32_t(offset / 8),
                                {d[0], d[1], d[2], d[3], d[4], d[5], d[6], d[7]});
      }
      for (int number : numbers)
        seconds += FrameSeconds(0x15000000 + type + uint32_t(number), {3, uint8_t(page * 8 + block)});
    }
    for (int number : numbers) seconds += FrameSeconds(0x15000000 + type + uint32_t(number), {0, uint8_t(page)});
  }
  return seconds + FrameSeconds(0x18950000, {0});
}

bool Fail(const std::string& message) {
  std::fprintf(stderr, "tarvik-firmware-bench: %s\n", TerminalText(message).c_str());
  return false;
}

// extraModules: the --sim-modules text of the modules added to the panel's own QT-2 №1.
bool RunUpdate(const char* name, const std::string& extraModules, const std::vector<int>& numbers,
               const TSimHardwareProfile& profile) {
  std::string error;
  auto site = TSimulatedInstallation::Create(TPanelVariant::Guard, "", error, PanelBitRate);
  if (!site) return Fail(error);
  if (!extraModules.empty() && !site->AddModules(extraModules, error)) return Fail(error);
  site->UseProfile(profile);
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

  const double minS = UpdateMinSeconds(*updater.FwFile, numbers);
  const auto start = std::chrono::steady_clock::now();
  updater.StartUpdate(&session.Panel(), ModuleType, 255);
  if (!run.RunUntil([&] { return !updater.Active; }, UpdateLimitMs)) return Fail(link.Fault());
  if (updater.StateText != TTarvikFwUpdater::StateDone) return Fail(updater.StateText);
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  std::printf("firmware %s profile=%s elapsed_s=%.3f frames_min_s=%.3f ratio=%.2f\n", name, profile.Name,
              took.count(), minS, took.count() / minS);
  std::fflush(stdout);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string named = argc > 1 ? argv[1] : "";
  std::vector<TSimHardwareProfile> profiles;
  if (named != "ideal") profiles.push_back(RealHardware());
  if (named != "real") profiles.push_back(IdealHardware());
  for (const TSimHardwareProfile& profile : profiles)
    if (!RunUpdate("one", "", {1}, profile) || !RunUpdate("two", "2:2", {1, 2}, profile)) return 1;
  return 0;
}
