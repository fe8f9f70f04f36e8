// tarvik-report-bench: how long the handover report of a full configuration takes,
// from the panel object to the PDF bytes on disk, for both variants. Every element
// is in use: 256 wires, 256 zones, 64 relays and every key place of the guard panel;
// 256 wires, 64 zones, 256 external sirens, 96 QD relays and 16 keys of the fire one.
// Each figure is the mean of several runs.
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>

#include "model/tarvikfire.h"
#include "model/tarvikguard.h"
#include "report/reportpdf.h"

namespace {

constexpr int Runs = 5;

std::string Code(int n) {
  char text[16];
  std::snprintf(text, sizeof text, "%014X", 0x10000000 + n);
  return text;
}

void FillCommon(TTarvik& panel) {
  for (int i = 0; i < 256; ++i) {
    TTarvikWire& wire = *panel.Wires.Find(i, true);
    wire.WireType = 1;
    wire.ZoneIndex = uint8_t(i);
    wire.DelayIn = 30;
  }
  for (int i = 0; i < 64; ++i) {
    TTarvikRelay& relay = *panel.Relays.Find(i, true);
    relay.RelayType = 1;
    relay.WorkTime = 130;
    for (int w = 0; w < 16; ++w) BitSet(relay.WiresMask.data(), (i * 4 + w) % 256);
  }
}

std::unique_ptr<TTarvik> FullGuard() {
  auto panel = std::make_unique<TTarvikGuard>();
  panel->NewConfiguration();
  FillCommon(*panel);
  for (int i = 0; i < 256; ++i) panel->Zones.Find(i, true)->AckTime = 10;
  for (int level = 0; level < 4; ++level)
    for (int i = 0; i < GuardKeySlots(level); ++i) panel->Keys.FindByLevel(level, i, true)->Digits = Code(level * 256 + i);
  return panel;
}

std::unique_ptr<TTarvik> FullFire() {
  auto panel = std::make_unique<TTarvikFire>();
  panel->NewConfiguration();
  FillCommon(*panel);
  for (int i = 0; i < 64; ++i) panel->Zones.Find(i, true)->ZoneType = 1;
  for (int i = 0; i < 256; ++i) panel->ExtSirens.Find(i, true)->SirenType = 1;
  for (int i = 0; i < 96; ++i) panel->QdRelays.Find(i, true)->RelayType = 1;
  for (int i = 0; i < 16; ++i) panel->Keys.Find(i, true)->Digits = Code(i);
  return panel;
}

void Measure(const char* variant, const TTarvik& panel, const QTemporaryDir& dir) {
  const std::string path = dir.filePath("report.pdf").toStdString();
  std::string error;
  QElapsedTimer timer;
  timer.start();
  for (int run = 0; run < Runs; ++run)
    if (!SaveReportPdf(panel, path, error)) std::fprintf(stderr, "%s\n", error.c_str());
  std::printf("report pdf %s elapsed_s=%.3f\n", variant, double(timer.nsecsElapsed()) / 1e9 / Runs);
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication application(argc, argv);
  QTemporaryDir dir;
  Measure("guard", *FullGuard(), dir);
  Measure("fire", *FullFire(), dir);
  return 0;
}
