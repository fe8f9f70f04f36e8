// The guard element frames: what they show and store, their visibility rules, the time
// byte pair, the zone marks, the siren group, the object settings with the module
// dialog, copying to a selection, the wire button and keyboard use.
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QAbstractItemView>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>

#include "frametest.h"
#include "model/tarvikguard.h"
#include "ui/dialogs/lineselection.h"
#include "ui/dialogs/selection.h"
#include "ui/frames/errormark.h"
#include "ui/frames/guard/guardframes.h"
#include "ui/frames/modulefields.h"
#include "ui/frames/timebyteedit.h"
#include "ui/widgets/checklistbox.h"

namespace {

// Gives each test a new guard configuration. Frames are reached through Show, which also fills
// them from the element under the grid cursor.
class GuardFrames : public FrameWindow {
protected:
  GuardFrames() { Form.NewConfiguration(TPanelVariant::Guard); }
  TTarvikGuard& Guard() { return dynamic_cast<TTarvikGuard&>(*Form.Panel); }
};

TEST_F(GuardFrames, TimePairShowsMinutesOrSecondsAndClearsTheOther) {
  TTarvikRelay& relay = *Guard().Relays.Find(0, false);
  relay.RelayType = 1;
  // The top bit marks minutes and the lower seven bits hold the count: 0x85 is 0x80 + 5, five
  // minutes.
  relay.DelayTime = 0x85;
  auto& frame = Show<TFrameGuardRelay>("Реле");
  EXPECT_EQ(frame.TimeDelay->Minutes->value(), 5);
  EXPECT_EQ(frame.TimeDelay->Seconds->value(), 0);
  EXPECT_FALSE(frame.btnApply->isEnabled());
  // One byte holds either minutes or seconds, so setting one box has to zero the other.
  frame.TimeDelay->Seconds->setValue(10);
  EXPECT_EQ(frame.TimeDelay->Minutes->value(), 0);
  EXPECT_TRUE(frame.btnApply->isEnabled());
  frame.btnApply->click();
  EXPECT_EQ(relay.DelayTime, 10);
  // 127 is the largest count seven bits can hold; with the minutes bit it gives 0xFF.
  frame.TimeWork->Minutes->setValue(127);
  frame.btnApply->click();
  EXPECT_EQ(relay.WorkTime, 0xFF);
  // The second Apply writes the whole relay again and must give the delay the same value as
  // before.
  EXPECT_EQ(relay.DelayTime, 10);
}

TEST_F(GuardFrames, RelayShowsItsControlsByTypeAndNeverStoresTroubles3And7) {
  struct TCase {
    int Type;
    bool Timed, Troubles;
  };
  auto& frame = Show<TFrameGuardRelay>("Реле");
  // Type 0 shows none of these controls, type 1 the wires and times, type 2 the list of troubles
  // as well.
  for (const TCase& item : {TCase{0, false, false}, TCase{1, true, false}, TCase{2, true, true}}) {
    SCOPED_TRACE(item.Type);
    frame.cbRelayType->setCurrentIndex(item.Type);
    // The element type is written out because the four controls have different classes.
    // isVisibleTo asks about visibility within the frame and works while the window itself is not
    // shown.
    for (QWidget* widget : std::initializer_list<QWidget*>{frame.btnWires, frame.cbOffMode, frame.TimeDelay, frame.TimeWork})
      EXPECT_EQ(widget->isVisibleTo(&frame), item.Timed) << widget->objectName().toStdString();
    EXPECT_EQ(frame.chklbEventRelays->isVisibleTo(&frame), item.Troubles);
  }
  TTarvikRelay& relay = *Guard().Relays.Find(1, false);
  relay.RelayType = 2;
  // Every bit is set, including 3 and 7, to see how the frame treats a stored mask it would not
  // produce itself.
  relay.TroublesMask = 0xFF;
  // Selecting the cell fills the frame from the relay changed above.
  Cell(1);
  EXPECT_TRUE(frame.chklbEventRelays->Checked(0));
  EXPECT_FALSE(frame.chklbEventRelays->Checked(3));
  EXPECT_FALSE(frame.chklbEventRelays->item(7)->flags() & Qt::ItemIsEnabled);
  frame.chklbEventRelays->SetChecked(0, false);
  EXPECT_TRUE(frame.btnApply->isEnabled());
  frame.btnApply->click();
  // From 0xFF, bits 3 and 7 are dropped, giving 0x77, and the tick taken from trouble 0 leaves
  // 0x76.
  EXPECT_EQ(relay.TroublesMask, 0x76);
  // Another type leaves no troubles behind from the relay shown before.
  Guard().Relays.Find(2, false)->RelayType = 1;
  Cell(2);
  frame.cbRelayType->setCurrentIndex(2);
  EXPECT_FALSE(frame.chklbEventRelays->Checked(0));
}

TEST_F(GuardFrames, WireButtonStoresTheMaskIntoEverySelectedRelayAtOnce) {
  auto& frame = Show<TFrameGuardRelay>("Реле");
  SelectRun(4, 6);
  // This change stays pending while the dialog is used, to show that the dialog stores the wires
  // and nothing else from the frame.
  frame.cbRelayType->setCurrentIndex(1);
  Script.OnExec = [](QDialog& dialog) {
    auto& wires = dynamic_cast<TWireSelectionForm&>(dialog);
    // Both ends of the range from 0 to 255 are ticked, along with one wire between them.
    for (int row : {0, 9, 255}) wires.clbItems->SetChecked(row, true);
    return int(QDialog::Accepted);
  };
  frame.btnWires->click();
  for (int index : {4, 5, 6}) EXPECT_EQ(BitCount(Guard().Relays.Find(index, false)->WiresMask), 3) << index;
  EXPECT_EQ(BitCount(Guard().Relays.Find(7, false)->WiresMask), 0);
  EXPECT_EQ(frame.btnWires->text(), "Шлейфы - [3]");
  // The type chosen was not applied by the dialog.
  EXPECT_EQ(Guard().Relays.Find(4, false)->RelayType, 0);
  Script.OnExec = [](QDialog&) { return int(QDialog::Rejected); };
  // Cancelling must leave the mask stored by the first dialog as it was.
  frame.btnWires->click();
  EXPECT_EQ(BitCount(Guard().Relays.Find(4, false)->WiresMask), 3);
}

TEST_F(GuardFrames, AppliedWireGoesToTheWholeSelection) {
  // Only the first wire of the selection has mode 2. The test never touches the mode in the frame,
  // yet all 16 wires must end up with it, because the edited wire is copied with its mode.
  Guard().Wires.Find(32, false)->SetWireMode(2);
  auto& frame = Show<TFrameGuardWire>("Шлейфы");
  SelectRun(32, 47);
  // With several cells selected Apply is on before any edit, so one wire can be copied over the
  // others as it stands.
  EXPECT_TRUE(frame.btnApply->isEnabled());
  frame.cbWireType->setCurrentIndex(3);
  frame.cbWireReaction->setCurrentIndex(2);
  // Zones are shown from 1 and stored from 0, so 256 becomes index 255.
  frame.seWireZoneNo->setValue(256);
  frame.seWireDelayIn->setValue(255);
  frame.seWireDelayOut->setValue(7);
  frame.btnApply->click();
  for (int index = 32; index <= 47; ++index) {
    const TTarvikWire& wire = *Guard().Wires.Find(index, false);
    EXPECT_EQ(wire.WireType, 3);
    EXPECT_EQ(wire.WireReaction(), 2);
    EXPECT_EQ(wire.WireMode(), 2);
    EXPECT_EQ(wire.ZoneIndex, 255);
    EXPECT_EQ(wire.DelayIn, 255);
    EXPECT_EQ(wire.DelayOut, 7);
  }
  // Wire 48 opens the next grid row, just outside the selection.
  EXPECT_EQ(Guard().Wires.Find(48, false)->WireType, 0);
  // The spin boxes hold no value beyond their range.
  frame.seWireDelayIn->setValue(300);
  EXPECT_EQ(frame.seWireDelayIn->value(), 255);
}

TEST_F(GuardFrames, ZoneWithoutConfirmationIsMarkedAndKeepsBothAtZero) {
  TTarvikGuardZone& zone = *Guard().Zones.Find(0, false);
  // A time without a button is no complete confirmation, so both fields carry the mark although
  // only one of them is zero.
  zone.AckTime = 10;
  auto& frame = Show<TFrameGuardZone>("Зоны ШС");
  EXPECT_EQ(frame.TimeAckMark->Hint(), "Без подтверждения");
  EXPECT_EQ(frame.BtnAckMark->Hint(), "Без подтверждения");
  // With a button given both values are non-zero, and the two marks go out together.
  frame.seBtnAckNo->setValue(2);
  EXPECT_FALSE(frame.TimeAckMark->Active());
  EXPECT_FALSE(frame.BtnAckMark->Active());
  frame.btnApply->click();
  EXPECT_EQ(zone.AckTime, 10);
  // The number is stored as shown, without the shift by one used for zones, because 0 stands for
  // no button.
  EXPECT_EQ(zone.AckButtonIndex, 2);
  // Zeroing one half of the pair clears the other. Otherwise button 2 would be stored with no time
  // to confirm in.
  frame.seTimeAck->setValue(0);
  EXPECT_EQ(frame.seBtnAckNo->value(), 0);
  EXPECT_TRUE(frame.TimeAckMark->Active());
  EXPECT_TRUE(frame.BtnAckMark->Active());
  frame.btnApply->click();
  EXPECT_EQ(zone.AckTime, 0);
  EXPECT_EQ(zone.AckButtonIndex, 0);
}

TEST_F(GuardFrames, ZoneWiresButtonShowsTheWiresReadOnly) {
  // The zone's list is drawn from the wires themselves: the two given a type here are the two the
  // button counts.
  for (int wire : {1, 5}) Guard().Wires.Find(wire, false)->WireType = 1;
  auto& frame = Show<TFrameGuardZone>("Зоны ШС");
  EXPECT_EQ(frame.btnWiresZones->text(), "Шлейфы - [2]");
  bool readOnly = false;
  Script.OnExec = [&](QDialog& dialog) {
    auto& wires = dynamic_cast<TWireSelectionForm&>(dialog);
    // The state is noted inside the handler, since the dialog can be examined only while it runs,
    // and checked after the click.
    readOnly = !wires.btnApply->isEnabled();
    return int(QDialog::Accepted);
  };
  frame.btnWiresZones->click();
  EXPECT_EQ(Script.ModalCount, 1);
  EXPECT_TRUE(readOnly);
}

TEST_F(GuardFrames, SirenGroupUntickedClearsConditionsAndTimes) {
  TTarvikGuardSiren& siren = *Guard().Sirens.Find(0, false);
  // The type is a set of conditions, one bit each: 0x03 ticks rows 0 and 1.
  siren.SirenType = 0x03;
  // 130 is 0x80 + 2, which the time pair shows as two minutes.
  siren.WorkTime = 130;
  auto& frame = Show<TFrameGuardSiren>("Внутренние СЗО");
  EXPECT_TRUE(frame.jgbSZO->isChecked());
  EXPECT_TRUE(frame.SZOCheckListBox->Checked(1));
  EXPECT_FALSE(frame.SZOCheckListBox->Checked(2));
  EXPECT_EQ(frame.WorkTime->Minutes->value(), 2);
  frame.jgbSZO->setFocus();
  // Space toggles a checkable group that has the focus, so the rule is tested the way a keyboard
  // user sets it off.
  QTest::keyClick(frame.jgbSZO, Qt::Key_Space);
  EXPECT_FALSE(frame.jgbSZO->isChecked());
  EXPECT_FALSE(frame.SZOCheckListBox->Checked(0));
  // The time must go to zero with the conditions, or a siren out of use would keep its old work
  // time.
  EXPECT_EQ(frame.WorkTime->Byte(), 0);
  EXPECT_TRUE(frame.btnApply->isEnabled());
  frame.btnApply->click();
  EXPECT_EQ(siren.SirenType, 0);
  EXPECT_EQ(siren.WorkTime, 0);
  // In use without a condition there is nothing to apply.
  QTest::keyClick(frame.jgbSZO, Qt::Key_Space);
  EXPECT_TRUE(frame.jgbSZO->isChecked());
  // A ticked group without a condition would store 0, the same as a siren not in use, so Apply
  // waits for a first condition.
  EXPECT_FALSE(frame.btnApply->isEnabled());
  frame.SZOCheckListBox->SetChecked(4, true);
  EXPECT_TRUE(frame.btnApply->isEnabled());
  frame.btnApply->click();
  // Row 4 is bit 4, 0x10. The conditions cleared earlier do not come back.
  EXPECT_EQ(siren.SirenType, 0x10);
}

TEST_F(GuardFrames, ObjectFrameStoresClockCorrectionAndMonitoring) {
  auto& frame = Show<TFrameGuardObject>("Новый объект");
  EXPECT_FALSE(Form.pnlDetails->isVisibleTo(&Form));
  EXPECT_EQ(frame.leObjectName->text(), "Новый объект");
  EXPECT_FALSE(frame.seAliceLineNo->isEnabled());
  struct TCase {
    double Shown;
    uint8_t Stored;
  };
  // The correction is stored in tenths with the top bit as the sign: -0.5 gives 128 + 5 = 133,
  // 12.7 gives 127 and -12.7 gives 128 + 127 = 255.
  for (const TCase& item : {TCase{-0.5, 133}, TCase{12.7, 127}, TCase{-12.7, 255}, TCase{0.1, 1}}) {
    frame.seTimeCorrection->setValue(item.Shown);
    frame.btnApply->click();
    EXPECT_EQ(Guard().TimeCorrection, item.Stored) << item.Shown;
  }
  // 12.7 is the most that seven bits of tenths can hold, so a larger value is cut to it.
  frame.seTimeCorrection->setValue(20);
  EXPECT_DOUBLE_EQ(frame.seTimeCorrection->value(), 12.7);
  frame.cbTypePCN->setCurrentIndex(TypePCNAlice);
  EXPECT_TRUE(frame.seAliceLineNo->isEnabled());
  frame.seAliceLineNo->setValue(77);
  // One hundred characters are offered and 80 are kept. Plain Latin letters are used, so
  // characters and bytes count the same.
  frame.leObjectName->setText(QString(100, QChar('x')));
  frame.btnApply->click();
  EXPECT_EQ(Guard().TypePCN, TypePCNAlice);
  EXPECT_EQ(Guard().AliceLine, 77);
  EXPECT_EQ(Guard().ObjectName, std::string(80, 'x'));
  // Leaving this type turns the line number off and puts it back to 1, so the 77 is not stored
  // with a type that does not use it.
  frame.cbTypePCN->setCurrentIndex(0);
  EXPECT_FALSE(frame.seAliceLineNo->isEnabled());
  EXPECT_EQ(frame.seAliceLineNo->value(), 1);
  // A leap day, to catch a conversion that goes wrong at the end of February.
  frame.dtpObjectDate->setDate(QDate(2024, 2, 29));
  frame.btnApply->click();
  EXPECT_EQ(Guard().AliceLine, 1);
  const TDateTimeParts date = DecodeDateTime(Guard().CreationDate);
  // The three parts are folded into one number, so a failure prints the whole date.
  EXPECT_EQ(date.Year * 10000 + date.Month * 100 + date.Day, 20240229);
}

TEST_F(GuardFrames, ModuleDialogStoresItsMaskBeforeApply) {
  auto& frame = Show<TFrameGuardObject>("Новый объект");
  QString title;
  int offered = 0;
  Script.OnExec = [&](QDialog& dialog) {
    auto& modules = dynamic_cast<TFormModuleSelection&>(dialog);
    title = modules.windowTitle();
    offered = modules.clbItems->count();
    // Rows 0 and 2 set bits 0 and 2, so the mask is 1 + 4 = 5, and the field shows the count of 2.
    modules.clbItems->SetChecked(0, true);
    modules.clbItems->SetChecked(2, true);
    return int(QDialog::Accepted);
  };
  // The place in the frame and the place in the mask array differ: field 3 is QT-1, whose mask is
  // entry 1. The name is checked first so that the rest does not run on another module.
  ASSERT_EQ(frame.Modules->Field(3)->accessibleName(), "QT-1");
  frame.Modules->Button(3)->click();
  EXPECT_EQ(Guard().ModuleMasks[1], 5u);
  EXPECT_EQ(frame.Modules->Field(3)->text(), "2");
  EXPECT_EQ(offered, 8);
  EXPECT_EQ(title, "Адреса модулей " + QString::fromStdString(GuardModuleTable()[1].Name));
  // The mask is already stored at this point, yet Apply is offered as after any edit.
  EXPECT_TRUE(frame.btnApply->isEnabled());
  Script.OnExec = [](QDialog&) { return int(QDialog::Rejected); };
  frame.Modules->Button(3)->click();
  EXPECT_EQ(Guard().ModuleMasks[1], 5u);
}

TEST_F(GuardFrames, KeyOverviewLeadsToTheLevelNodes) {
  auto& frame = Show<TFrameGuardAllKeys>("Ключи");
  EXPECT_FALSE(Form.pnlDetails->isVisibleTo(&Form));
  const char* const nodes[] = {"Ключи ХОЗ", "Ключи ГЗ", "Ключи МОНТЕР", "Ключи МАСТЕР"};
  for (int level = 0; level < 4; ++level) {
    // Each click leaves for the node of a level, so the overview has to be chosen again before the
    // next button.
    Select("Ключи");
    frame.LevelButtons[size_t(level)]->click();
    EXPECT_EQ(Form.tvConfig->currentItem()->text(0), nodes[level]);
    // The codes of the four nodes follow one another from ekHozKeys, in the order of the buttons.
    EXPECT_EQ(Form.SelectedCode(), ekHozKeys + level);
  }
}

// Every edit made through a frame counts as unsaved work; a cancelled dialog does not.
TEST_F(GuardFrames, FrameEditsMarkTheConfigurationModified) {
  // Runs one edit on a new configuration and returns whether it left the configuration modified.
  // The check before the edit keeps the result from being a leftover.
  const auto modifiedBy = [this](const std::function<void()>& edit) {
    Form.NewConfiguration(TPanelVariant::Guard);
    EXPECT_FALSE(Form.IsModified());
    edit();
    return Form.IsModified();
  };
  Script.OnExec = [](QDialog&) { return int(QDialog::Rejected); };
  EXPECT_FALSE(modifiedBy([this] { Show<TFrameGuardRelay>("Реле").btnWires->click(); }));
  EXPECT_FALSE(modifiedBy([this] { Show<TFrameGuardObject>("Новый объект").Modules->Button(0)->click(); }));
  // This answer ticks nothing, so accepting a dialog counts as a change even when the selection
  // stays the same.
  Script.OnExec = [](QDialog&) { return int(QDialog::Accepted); };
  EXPECT_TRUE(modifiedBy([this] { Show<TFrameGuardRelay>("Реле").btnWires->click(); }));
  EXPECT_TRUE(modifiedBy([this] { Show<TFrameGuardObject>("Новый объект").Modules->Button(0)->click(); }));
  EXPECT_TRUE(modifiedBy([this] {
    auto& object = Show<TFrameGuardObject>("Новый объект");
    object.leObjectName->setText("Касса");
    object.btnApply->click();
  }));
  // Sorting and deleting change the keys directly, so both raise the flag without Apply.
  EXPECT_TRUE(modifiedBy([this] { Show<TFrameGuardKey>("Ключи ХОЗ").btnAutoSort->click(); }));
  EXPECT_TRUE(modifiedBy([this] { Show<TFrameGuardKey>("Ключи ХОЗ").btnDeleteKey->click(); }));
}

// A frame whose element went away with its panel object applies nothing.
TEST_F(GuardFrames, FramesLetGoOfElementsThatGoAway) {
  auto& wire = Show<TFrameGuardWire>("Шлейфы");
  // The key frame is now the current one and the wire frame is in the background; both hold
  // elements of the panel that is about to go.
  auto& key = Show<TFrameGuardKey>("Ключи ХОЗ");
  key.ceKeyPIN->setText("12");
  EXPECT_NE(key.Element(), nullptr);
  Form.NewConfiguration(TPanelVariant::Fire);
  EXPECT_EQ(wire.Element(), nullptr);
  EXPECT_EQ(key.Element(), nullptr);
  EXPECT_NE(Form.CurrentFrame(), &key);
  // Apply is switched on by force, since a disabled button would ignore the click and the test
  // would not reach the code that has to cope with a null element.
  key.btnApply->setEnabled(true);
  key.btnApply->click();
  // Typing must also do without an element: no mark may appear for a key that is gone.
  key.ceKeyPIN->setText("34");
  EXPECT_FALSE(key.KeyPINMark->Active());
  Form.NewConfiguration(TPanelVariant::Guard);
  auto& again = Show<TFrameGuardKey>("Ключи ХОЗ");
  // The frame is the same object as before, so whatever it kept from the old panel would still be
  // there.
  EXPECT_EQ(&again, &key);
  EXPECT_EQ(key.Element(), Guard().Keys.FindByLevel(0, 0, false));
  // The 34 typed while there was no element must be replaced by the empty code of the new key.
  EXPECT_EQ(key.ceKeyPIN->text(), "");
}

// Tells a control that should be a tab stop of its own from labels, containers and the inner parts
// of other controls.
bool IsControl(const QWidget* widget) {
  // The line edit inside a spin box or an editable list is a child of that control and would
  // otherwise be counted a second time.
  if (qobject_cast<const QAbstractSpinBox*>(widget->parentWidget()) || qobject_cast<const QComboBox*>(widget->parentWidget()))
    return false;
  return qobject_cast<const QAbstractButton*>(widget) || qobject_cast<const QComboBox*>(widget) ||
         qobject_cast<const QAbstractSpinBox*>(widget) || qobject_cast<const QLineEdit*>(widget) ||
         qobject_cast<const QAbstractItemView*>(widget) ||
         (qobject_cast<const QGroupBox*>(widget) && static_cast<const QGroupBox*>(widget)->isCheckable());
}

// The controls of a frame as Tab visits them.
std::vector<QWidget*> TabStops(QWidget* frame) {
  // The focus chain is a ring that runs through the whole window, so the walk ends when it comes
  // back to the frame, and widgets outside the frame are left out.
  std::vector<QWidget*> stops;
  for (QWidget* widget = frame->nextInFocusChain(); widget && widget != frame; widget = widget->nextInFocusChain())
    if (frame->isAncestorOf(widget) && (widget->focusPolicy() & Qt::TabFocus) && widget->isVisibleTo(frame) &&
        widget->isEnabled() && IsControl(widget))
      stops.push_back(widget);
  return stops;
}

// Every frame: each control carries the text of its label, Tab reaches every control
// and ends at Apply (and "Удалить" after it), and Enter in a field applies nothing.
TEST_F(GuardFrames, FramesAreUsableFromTheKeyboard) {
  for (const char* node : {"Новый объект", "Шлейфы", "Зоны ШС", "Внутренние СЗО", "Реле", "Ключи ХОЗ"}) {
    SCOPED_TRACE(node);
    Select(node);
    QWidget* frame = Form.CurrentFrame();
    for (QLabel* label : frame->findChildren<QLabel*>()) {
      if (QWidget* buddy = label->buddy()) {
        // Contained rather than equal, as a name may say more than its label; simplified turns
        // line breaks and repeated spaces in the label into single spaces.
        EXPECT_TRUE(buddy->accessibleName().contains(label->text().simplified())) << label->text().toStdString();
      }
    }
    auto* apply = frame->findChild<QPushButton*>("btnApply");
    // A freshly filled frame has Apply off, and a disabled button is no tab stop.
    apply->setEnabled(true);
    const std::vector<QWidget*> stops = TabStops(frame);
    ASSERT_GE(stops.size(), 2u);
    for (QWidget* stop : stops) EXPECT_FALSE(stop->accessibleName().isEmpty()) << stop->objectName().toStdString();
    const bool key = std::string(node) == "Ключи ХОЗ";
    // The key frame has its delete button after Apply, which makes Apply the last but one there.
    EXPECT_EQ(stops[stops.size() - (key ? 2 : 1)], apply);
    if (key) {
      EXPECT_EQ(stops.back()->objectName(), "btnDeleteKey");
    }
    int controls = 0;
    for (QWidget* widget : frame->findChildren<QWidget*>())
      controls += (widget->focusPolicy() & Qt::TabFocus) && widget->isVisibleTo(frame) && widget->isEnabled() &&
                  IsControl(widget);
    // The controls are counted through the widget tree, apart from the focus chain, so one that
    // fell out of the chain makes the numbers differ.
    EXPECT_EQ(int(stops.size()), controls);
  }
  auto& wire = Show<TFrameGuardWire>("Шлейфы");
  // A pending change of type shows whether Enter applies: the stored type must stay 0 and Apply
  // must stay on.
  wire.cbWireType->setCurrentIndex(1);
  wire.seWireDelayIn->setFocus();
  QTest::keyClick(wire.seWireDelayIn, Qt::Key_Return);
  EXPECT_EQ(Guard().Wires.Find(0, false)->WireType, 0);
  EXPECT_TRUE(wire.btnApply->isEnabled());
}

}  // namespace
