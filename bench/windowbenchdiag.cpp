// The diagnostics window's wire grid on show: the 16 wire state frames of all 256
// wires handed to the panel object's dispatcher at once, up to the grid painted
// with them, and the same for a frame that changes one wire. Every round changes the
// states, so every cell of a burst is repainted.
#include "windowbenchdiag.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTabWidget>
#include <algorithm>
#include <cstdio>

#include "model/tarvikguard.h"
#include "ui/diagnostics/diag.h"
#include "ui/diagnostics/stategrid.h"

namespace {

constexpr int Rounds = 200;
constexpr int WireBlocks = 16;
constexpr uint32_t WireStatesCommand = 0x10100000;
constexpr double TickMs = 100;

double Ms(const QElapsedTimer& clock) { return double(clock.nsecsElapsed()) / 1e6; }

struct TTiming {
  double Total = 0, Worst = 0;
  void Add(double ms) {
    Total += ms;
    Worst = std::max(Worst, ms);
  }
};

// The frames go through the dispatcher; the pending repaint is done by the event loop.
double DeliverAndPaint(TTarvik& panel, int blocks, uint8_t nibbles) {
  uint8_t data[8];
  std::fill(std::begin(data), std::end(data), nibbles);
  QElapsedTimer clock;
  clock.start();
  for (int block = 0; block < blocks; ++block) panel.DispatchFrame(WireStatesCommand + uint32_t(block), data, 8);
  QApplication::processEvents();
  return Ms(clock);
}

}  // namespace

bool RunDiagBench() {
  TTarvikGuard panel;
  TDiagForm form(nullptr);
  form.AttachPanel(&panel);
  form.show();
  form.pcStates->setCurrentWidget(form.tsLines);
  QApplication::processEvents();
  // Alarm and norm in turn: 0x55 and 0x11 in every byte.
  TTiming burst, single;
  for (int round = 0; round < Rounds; ++round) {
    burst.Add(DeliverAndPaint(panel, WireBlocks, round % 2 ? 0x11 : 0x55));
    single.Add(DeliverAndPaint(panel, 1, round % 2 ? 0x55 : 0x11));
  }
  const bool shown = form.sgLines->Model().State(255) == "НОРМ" && form.sgLines->Model().State(0) == "ТРЕВ";
  std::printf("diag wire burst states=256 elapsed_ms=%.3f worst_ms=%.3f tick_ms=%.0f\n", burst.Total / Rounds,
              burst.Worst, TickMs);
  std::printf("diag wire block states=16 elapsed_ms=%.3f worst_ms=%.3f\n", single.Total / Rounds, single.Worst);
  std::fflush(stdout);
  form.AttachPanel(nullptr);
  return shown && burst.Worst < TickMs;
}
