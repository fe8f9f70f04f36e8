// Which controls of the fire frames show for each function: every control that depends
// on the type, together with the label that names it.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <functional>
#include <memory>

#include "ui/frames/fire/fireextsirenframe.h"
#include "ui/frames/fire/fireintsirenframe.h"
#include "ui/frames/fire/firerelayframe.h"
#include "ui/frames/fire/firerelayqdframe.h"
#include "ui/frames/fire/firezoneframe.h"

namespace {

// Type points at a child of Frame, so it is valid only as long as Frame lives.
struct TFrameUnderTest {
  std::unique_ptr<TEditorFrame> Frame;
  QComboBox* Type;
  QStringList Dependent;  // object names of the controls that follow the type
};

// The frames work on pointers to these elements, so an instance has to outlive the frame made for
// it. Both kinds of relay frame use the one Relay.
struct TElements {
  TTarvikFireZone Zone;
  TTarvikFireIntSiren IntSiren;
  TTarvikFireExtSiren ExtSiren;
  TTarvikRelay Relay;
};

// Returns the frame already filled with its element, since the type rules are to be tried on a
// frame in use. A kind that matches none of the names falls through to the QD relay frame, so a
// misspelt kind in the table is not reported as such.
TFrameUnderTest MakeFrame(const QString& kind, TElements& elements) {
  const QStringList times = {"seTimeDelayMin", "seTimeDelaySec", "seTimeWorkMin", "seTimeWorkSec"};
  if (kind == "zone") {
    auto frame = std::make_unique<TFrameFireZone>();
    frame->SetElement(&elements.Zone);
    // Taken before the return, because the pointers in the braces are evaluated from left to right
    // and the frame variable is empty once it has been moved from.
    QComboBox* type = frame->cbZoneType;
    return {std::move(frame), type, QStringList{"btnWires", "cbOffMode"} + times};
  }
  if (kind == "intsiren") {
    auto frame = std::make_unique<TFrameFireIntSiren>();
    frame->SetElement(&elements.IntSiren);
    QComboBox* type = frame->cbSZUType;
    return {
        std::move(frame), type, {"cbSZUMode", "btnWiresSZU", "seWorkTimeSZUMin", "seWorkTimeSZUSec", "cbSZUOffMode"}};
  }
  if (kind == "extsiren") {
    auto frame = std::make_unique<TFrameFireExtSiren>();
    frame->SetElement(&elements.ExtSiren);
    QComboBox* type = frame->cbExtSZUType;
    return {std::move(frame), type, {"seExtSzoDelay", "seZoneNo"}};
  }
  if (kind == "relay") {
    auto frame = std::make_unique<TFrameFireRelay>();
    frame->SetElement(&elements.Relay);
    QComboBox* type = frame->cbRelayType;
    // The warning counts as a dependent control here because it shows for one function only,
    // unlike the controls that set values.
    return {std::move(frame), type, QStringList{"btnWires", "cbOffMode", "chklbEventRelays", "lblWarning"} + times};
  }
  auto frame = std::make_unique<TFrameFireRelayQD>();
  frame->SetElement(&elements.Relay);
  QComboBox* type = frame->cbRelayType;
  return {std::move(frame), type, QStringList{"btnWires", "cbOffMode"} + times};
}

// Item is a row of the type list, not a stored code. A dependent control missing from Shown is
// required to be hidden, so each case checks both directions.
struct TVisibilityCase {
  QString Kind;
  int Item;
  QStringList Shown;  // of the dependent controls
};

// The off mode is included because in the table it shows and hides together with the four time
// boxes. This list must stay above Cases, whose initialisers read it; objects in one file are set
// up in the order they are defined.
const QStringList RelayTimes = {"cbOffMode", "seTimeDelayMin", "seTimeDelaySec", "seTimeWorkMin", "seTimeWorkSec"};

// One row for each kind and function. For relays the rows differ in what joins the times:
// functions 1 and 2 add the wires, 3 adds the wires and the trouble list, 4 shows the warning in
// place of the wires, and 5, the reset, shows nothing.
const TVisibilityCase Cases[] = {
    {"zone", 0, {}},
    {"zone", 1, QStringList{"btnWires"} + RelayTimes},
    {"intsiren", 0, {}},
    {"intsiren", 1, {"cbSZUMode", "btnWiresSZU", "seWorkTimeSZUMin", "seWorkTimeSZUSec", "cbSZUOffMode"}},
    {"intsiren", 2, {"cbSZUMode", "btnWiresSZU", "seWorkTimeSZUMin", "seWorkTimeSZUSec", "cbSZUOffMode"}},
    {"intsiren", 3, {}},  // doubling the sound shows only its type
    {"extsiren", 0, {}},
    {"extsiren", 1, {"seExtSzoDelay", "seZoneNo"}},
    {"relay", 0, {}},
    {"relay", 1, QStringList{"btnWires"} + RelayTimes},
    {"relay", 2, QStringList{"btnWires"} + RelayTimes},
    {"relay", 3, QStringList{"btnWires", "chklbEventRelays"} + RelayTimes},
    {"relay", 4, QStringList{"lblWarning"} + RelayTimes},
    {"relay", 5, {}},
    {"qdrelay", 0, {}},
    {"qdrelay", 1, QStringList{"btnWires"} + RelayTimes},
};

TEST(FireFrameVisibility, ControlsAndTheirLabelsFollowTheType) {
  for (const TVisibilityCase& c : Cases) {
    // Fresh elements for every case keep one function from affecting the next. They are declared
    // before the frame so that they are destroyed after it.
    TElements elements;
    TFrameUnderTest t = MakeFrame(c.Kind, elements);
    t.Type->setCurrentIndex(c.Item);
    const QString where = c.Kind + " " + QString::number(c.Item) + " ";
    // The Apply button and the type list must stay visible for every function, otherwise the user
    // could not leave an unused one.
    EXPECT_TRUE(t.Frame->btnApply->isVisibleTo(t.Frame.get())) << where.toStdString();
    EXPECT_TRUE(t.Type->isVisibleTo(t.Frame.get())) << where.toStdString();
    for (const QString& name : t.Dependent) {
      // The lookup goes by object name, so renaming a control in a frame breaks this test. The
      // assertion below stops at a name that is not found, before the pointer is used.
      auto* control = t.Frame->findChild<QWidget*>(name);
      ASSERT_NE(control, nullptr) << name.toStdString();
      EXPECT_EQ(control->isVisibleTo(t.Frame.get()), c.Shown.contains(name)) << (where + name).toStdString();
      // The labels are found through their buddy, the control they name. A label without a buddy
      // is not checked here.
      for (QLabel* label : t.Frame->findChildren<QLabel*>())
        if (label->buddy() == control) {
          EXPECT_EQ(label->isVisibleTo(t.Frame.get()), c.Shown.contains(name)) << (where + label->text()).toStdString();
        }
    }
  }
}

TEST(FireFrameVisibility, AStoredFunctionShowsItsControlsWhenFilled) {
  TElements elements;
  // The types are stored before filling and no list is touched afterwards, so visibility has to
  // come from SetElement itself. Code 15 must be treated as row 5, the reset, which hides the off
  // mode.
  elements.Relay.RelayType = 15;
  elements.Zone.ZoneType = 1;
  TFrameFireRelay relay;
  relay.SetElement(&elements.Relay);
  EXPECT_EQ(relay.cbRelayType->currentText(), "Сброс дымовых извещателей");
  EXPECT_FALSE(relay.cbOffMode->isVisibleTo(&relay));
  TFrameFireZone zone;
  zone.SetElement(&elements.Zone);
  EXPECT_TRUE(zone.cbOffMode->isVisibleTo(&zone));
  // Taking the element away must hide what the last one showed, not leave it standing.
  zone.SetElement(nullptr);
  EXPECT_FALSE(zone.cbOffMode->isVisibleTo(&zone));
  EXPECT_EQ(zone.btnWires->text(), "Шлейфы");
}

}  // namespace
