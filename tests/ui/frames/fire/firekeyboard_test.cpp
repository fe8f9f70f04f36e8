// Every fire frame with the keyboard alone and with assistive technology: each control
// a user can reach has a name (a labelled one its label's text), Tab walks the shown
// controls from top to bottom and left to right with Apply after them.
#include <gtest/gtest.h>

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <memory>

#include "model/tarvikfire.h"
#include "model/tarvikitems.h"
#include "ui/frames/fire/fireframes.h"

namespace {

// The parts of a spin box or list are no stops of their own.
bool IsPartOfControl(const QWidget* widget, const QWidget* frame) {
  for (const QWidget* up = widget->parentWidget(); up && up != frame; up = up->parentWidget())
    if (qobject_cast<const QAbstractSpinBox*>(up) || qobject_cast<const QComboBox*>(up)) return true;
  return false;
}

bool IsStop(const QWidget* widget, const QWidget* frame) {
  return widget != frame && (widget->focusPolicy() & Qt::TabFocus) && widget->isVisible() && widget->isEnabled() &&
         !IsPartOfControl(widget, frame);
}

// The shown frames with every conditional control visible.
std::vector<std::unique_ptr<TEditorFrame>> ShownFrames(TTarvikFire& panel) {
  panel.NewConfiguration();
  panel.Zones.Find(0, false)->ZoneType = 1;
  panel.IntSirens.Find(0, false)->SirenType = 1;
  panel.ExtSirens.Find(0, false)->SirenType = 1;
  panel.Relays.Find(0, false)->RelayType = 3;
  panel.QdRelays.Find(0, false)->RelayType = 1;
  panel.Wires.Find(0, false)->WireType = 2;
  std::vector<std::unique_ptr<TEditorFrame>> frames;
  frames.push_back(std::make_unique<TFrameFireObject>());
  frames.push_back(std::make_unique<TFrameFireWire>());
  frames.push_back(std::make_unique<TFrameFireZone>());
  frames.push_back(std::make_unique<TFrameFireIntSiren>());
  frames.push_back(std::make_unique<TFrameFireExtSiren>());
  frames.push_back(std::make_unique<TFrameFireRelay>());
  frames.push_back(std::make_unique<TFrameFireRelayQD>());
  frames.push_back(std::make_unique<TFrameFireKey>());
  const int codes[] = {ekObject, ekWires, ekZones, ekIntSirens, ekExtSirens, ekRelays, ekQdRelays, ekKeys};
  for (size_t i = 0; i < frames.size(); ++i) {
    frames[i]->SetPanelObject(&panel);
    frames[i]->ShowElement(&panel, codes[i], 0);
    frames[i]->resize(900, 600);
    frames[i]->show();
  }
  return frames;
}

TEST(FireFramesKeyboard, EveryStopHasTheNameOfItsLabel) {
  TTarvikFire panel;
  for (const auto& frame : ShownFrames(panel)) {
    SCOPED_TRACE(frame->objectName().toStdString());
    for (QWidget* widget : frame->findChildren<QWidget*>())
      if (IsStop(widget, frame.get())) {
        EXPECT_FALSE(widget->accessibleName().isEmpty()) << widget->objectName().toStdString();
      }
    for (QLabel* label : frame->findChildren<QLabel*>()) {
      QWidget* control = label->buddy();
      if (!control) continue;
      // The time boxes join the row's label and their unit.
      const QString name = control->accessibleName(), text = label->text();
      EXPECT_TRUE(name == text || name.startsWith(text + " ") || name.endsWith(" " + text))
          << label->text().toStdString() << " / " << control->accessibleName().toStdString();
    }
  }
}

TEST(FireFramesKeyboard, TabWalksTheShownControlsInReadingOrderAndEndsWithApply) {
  TTarvikFire panel;
  for (const auto& frame : ShownFrames(panel)) {
    SCOPED_TRACE(frame->objectName().toStdString());
    frame->btnApply->setEnabled(true);  // as after an edit
    std::vector<QWidget*> stops;
    for (QWidget* widget = frame->nextInFocusChain(); widget != frame.get(); widget = widget->nextInFocusChain())
      if (IsStop(widget, frame.get()) && frame->isAncestorOf(widget)) stops.push_back(widget);
    ASSERT_GE(stops.size(), 2u);
    const bool keyFrame = frame->objectName() == "TFrameFireKey";
    EXPECT_EQ(stops[stops.size() - (keyFrame ? 2 : 1)]->objectName(), "btnApply");
    // The object frame reads its left column first; the others have one column.
    if (frame->objectName() == "TFrameFireObject") continue;
    for (size_t i = 1; i + 1 < stops.size(); ++i) {
      const QPoint before = stops[i - 1]->mapTo(frame.get(), QPoint(0, 0));
      const QPoint after = stops[i]->mapTo(frame.get(), QPoint(0, 0));
      EXPECT_TRUE(before.y() < after.y() || (before.y() == after.y() && before.x() < after.x()))
          << stops[i - 1]->objectName().toStdString() << " before " << stops[i]->objectName().toStdString();
    }
  }
}

}  // namespace
