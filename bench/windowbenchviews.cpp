// The journal of a full event area (1536 records): one Rebuild, and one filter
// keystroke up to the repainted list; the CAN traffic log view with 10000 rows shown:
// the frames per second it takes while refreshed every 100 ms, following the newest.
#include "windowbenchviews.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTableView>
#include <algorithm>
#include <cstdio>

#include "model/tarvikguard.h"
#include "sim/panelsimevents.h"
#include "support/datetime.h"
#include "ui/canlog/canlogframe.h"
#include "ui/journal/journal.h"

namespace {

constexpr int FullLog = 1536;
constexpr int Rebuilds = 20;
constexpr qint64 IntakeMs = 2000;
constexpr qint64 RefreshMs = 100;
constexpr int ShownRows = 10000;
constexpr double BusFramesPerS = 450;  // about what a 50 kbit/s bus carries
constexpr double RequiredMargin = 20;

double Ms(const QElapsedTimer& clock) { return double(clock.nsecsElapsed()) / 1e6; }

bool BenchJournal() {
  TTarvikGuard panel;
  const std::vector<TEventRecord> events = GenerateEvents(TPanelVariant::Guard, FullLog, Now(), 1);
  panel.EventsLog.SetCount(int32_t(events.size()));
  for (size_t i = 0; i < events.size(); ++i) panel.EventsLog.SetEvent(int32_t(i), events[i]);
  TLogForm form;
  form.AttachLog(&panel.EventsLog);
  form.show();
  QApplication::processEvents();
  QElapsedTimer clock;
  clock.start();
  for (int i = 0; i < Rebuilds; ++i) form.Rebuild();
  std::printf("journal rebuild records=%d elapsed_ms=%.3f\n", panel.EventsLog.Count, Ms(clock) / Rebuilds);
  // Typing "шлейф" letter by letter, then deleting it again: each keystroke rebuilds
  // and the list is painted anew.
  const QString word = "шлейф";
  double worst = 0, total = 0;
  int keystrokes = 0;
  for (int length = 1; length <= 2 * word.size(); ++length) {
    const int letters = length <= word.size() ? length : 2 * word.size() - length;
    clock.restart();
    form.edFilterStr->setText(word.left(letters));
    form.lvJournal->viewport()->repaint();
    const double elapsed = Ms(clock);
    worst = std::max(worst, elapsed);
    total += elapsed;
    ++keystrokes;
  }
  std::printf("journal filter keystroke elapsed_ms=%.3f worst_ms=%.3f records=%d\n", total / keystrokes, worst,
              panel.EventsLog.Count);
  std::fflush(stdout);
  return form.Items().size() == size_t(FullLog);
}

bool BenchCanLog() {
  TFrameCANLog view;
  view.resize(800, 600);
  view.show();
  view.actAutoScroll->trigger();
  TCanFrame frame{0x18700000, 8, {1, 2, 3, 4, 5, 6, 7, 8}};
  for (int i = 0; i < ShownRows; ++i) view.AddFrame(frame);
  view.RefreshView();
  QApplication::processEvents();
  uint64_t frames = 0;
  double worstRefresh = 0;
  QElapsedTimer clock, sinceRefresh;
  clock.start();
  sinceRefresh.start();
  while (clock.elapsed() < IntakeMs) {
    // A batch of frames as the adapter's queue hands them over, with changing
    // identifiers and data so that rows differ.
    for (int i = 0; i < 64; ++i, ++frames) {
      frame.Id = 0x18700000 | uint32_t(frames & 0x7FFF);
      frame.Data[0] = uint8_t(frames);
      view.AddFrame(frame);
    }
    if (sinceRefresh.elapsed() >= RefreshMs) {
      QElapsedTimer refresh;
      refresh.start();
      view.RefreshView();
      view.lvCanLog->viewport()->repaint();
      worstRefresh = std::max(worstRefresh, Ms(refresh));
      sinceRefresh.restart();
    }
  }
  const double perSecond = double(frames) / (double(clock.nsecsElapsed()) / 1e9);
  std::printf("canlog intake frames_per_s=%.0f rows=%d refresh_worst_ms=%.3f required_frames_per_s=%.0f\n",
              perSecond, ShownRows, worstRefresh, RequiredMargin * BusFramesPerS);
  std::fflush(stdout);
  return perSecond >= RequiredMargin * BusFramesPerS;
}

}  // namespace

bool RunViewBenches() { return BenchJournal() && BenchCanLog(); }
