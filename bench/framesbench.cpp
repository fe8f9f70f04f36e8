// tarvik-frames-bench: how quickly the editor frames of both variants react on the
// offscreen platform: showing the element under the grid cursor in its frame, and
// applying a frame to a selection of every element of a kind (the copy to the
// selection and the refresh of the cells included), and undoing and redoing such an
// apply, each with the repaint that follows. Each figure is the mean of several runs.
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

#include "adapters/ftdivirtual.h"
#include "ui/frames/fire/fireframes.h"
#include "ui/frames/guard/guardframes.h"
#include "ui/frames/timebyteedit.h"
#include "ui/main/main.h"
#include "ui/views/itemsgrid.h"

namespace {

constexpr int Runs = 20;

struct TKind {
  const char* Name;                                   // in the output line
  QString Node;                                       // the tree node
  int Count;                                          // elements of the kind
  std::function<void(QWidget& frame, int run)> Edit;  // a change that enables Apply
};

double MeanMs(const std::function<void(int run)>& step) {
  QElapsedTimer timer;
  timer.start();
  for (int run = 0; run < Runs; ++run) {
    step(run);
    // The repaint that follows counts too.
    QApplication::processEvents();
  }
  return double(timer.nsecsElapsed()) / 1e6 / Runs;
}

void SelectNode(TMainForm& form, const QString& text) {
  const auto found = form.tvConfig->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
  if (!found.isEmpty()) form.tvConfig->setCurrentItem(found[0]);
}

void Measure(TMainForm& form, const char* variant, const TKind& kind) {
  SelectNode(form, kind.Node);
  const double show = MeanMs([&](int run) {
    const int index = (run * 37) % kind.Count;
    form.sgItems->setCurrentCell(index / 16, index % 16);
    form.sgItemsClick();
  });
  std::printf("frame show %s %s elapsed_ms=%.3f\n", variant, kind.Name, show);
  const int rows = (kind.Count + 15) / 16;
  const double apply = MeanMs([&](int run) {
    form.sgItems->setCurrentCell(0, 0);
    form.sgItems->setRangeSelected(QTableWidgetSelectionRange(0, 0, rows - 1, std::min(kind.Count, 16) - 1), true);
    form.sgItemsClick();
    QWidget& frame = *form.CurrentFrame();
    kind.Edit(frame, run);
    frame.findChild<QPushButton*>("btnApply")->click();
  });
  std::printf("frame apply %s %s selection=%d elapsed_ms=%.3f\n", variant, kind.Name, int(form.SelectedItems().size()),
              apply);
  // Undo and redo of such an apply in turn, with the refresh of the cells and the frame.
  const double undo = MeanMs([&](int run) { (run % 2 ? form.actRedo : form.actUndo)->trigger(); });
  std::printf("frame undo %s %s elapsed_ms=%.3f\n", variant, kind.Name, undo);
  std::fflush(stdout);
}

// A window of its own per variant: a new configuration in a window that has applied
// edits would first ask whether they may be dropped.
void MeasureVariant(TVirtualFtBackend& devices, TPanelVariant variant, const char* name,
                    const std::vector<TKind>& kinds) {
  TMainForm form(devices);
  form.CreateWindows();
  form.show();
  form.NewConfiguration(variant);
  for (const TKind& kind : kinds) Measure(form, name, kind);
}

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  QTemporaryDir settings;
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
  TVirtualFtBackend devices;
  MeasureVariant(
      devices, TPanelVariant::Guard, "guard",
      {
          {"wire", "Шлейфы", 256,
           [](QWidget& frame, int run) {
             static_cast<TFrameGuardWire&>(frame).cbWireType->setCurrentIndex(1 + run % 3);
           }},
          {"zone", "Зоны ШС", 256,
           [](QWidget& frame, int run) { static_cast<TFrameGuardZone&>(frame).seTimeAck->setValue(1 + run); }},
          {"relay", "Реле", 64,
           [](QWidget& frame, int run) { static_cast<TFrameGuardRelay&>(frame).TimeWork->Seconds->setValue(1 + run); }},
          {"key", "Ключи ХОЗ", 256,
           [](QWidget& frame, int run) { static_cast<TFrameGuardKey&>(frame).seKeyZone->setValue(1 + run); }},
      });
  MeasureVariant(
      devices, TPanelVariant::Fire, "fire",
      {
          {"wire", "Шлейфы", 256,
           [](QWidget& frame, int run) {
             static_cast<TFrameFireWire&>(frame).cbWireType->setCurrentIndex(1 + run % 2);
           }},
          {"zone", "Зоны оповещения", 64,
           [](QWidget& frame, int run) {
             static_cast<TFrameFireZone&>(frame).cbZoneType->setCurrentIndex(1 - run % 2);
           }},
          {"extsiren", "Выносные СЗО", 256,
           [](QWidget& frame, int run) { static_cast<TFrameFireExtSiren&>(frame).seZoneNo->setValue(1 + run % 16); }},
          {"relay", "Реле", 64,
           [](QWidget& frame, int run) { static_cast<TFrameFireRelay&>(frame).cbRelayType->setCurrentIndex(run % 6); }},
          {"qdrelay", "Реле QD", 96,
           [](QWidget& frame, int run) {
             static_cast<TFrameFireRelayQD&>(frame).TimeWork.Edit->Seconds->setValue(1 + run);
           }},
      });
  return 0;
}
