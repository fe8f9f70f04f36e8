// The fire wire, external siren and key frames on their own: filling from an element,
// the rules a change sets off, the values Apply writes, and the keyboard.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include "ui/frames/fire/fireextsirenframe.h"
#include "ui/frames/fire/firekeyframe.h"
#include "ui/frames/fire/firewireframe.h"
#include "ui/frames/keyreaderwait.h"

namespace {

// Checks the two ways a value gets into the controls: SetElement, which must not run the change
// rules, and a user's change, which must.
TEST(FireWireFrame, FillsWithoutRulesAndAppliesTheControls) {
  TFrameFireWire frame;
  TTarvikWire wire;
  wire.WireType = 1;
  // Reaction 2 is shown as 500 мсек, while choosing type 1 by hand would give 250 мсек, so a fill
  // that ran the type rule would show up as the wrong text.
  wire.SetWireReaction(2);
  wire.ZoneIndex = 7;
  frame.SetElement(&wire);
  // Filling keeps the stored reaction rather than the one the type would give.
  EXPECT_EQ(frame.cbWireType->currentText(), "Пожарный на обрыв");
  EXPECT_EQ(frame.cbWireReaction->currentText(), "500 мсек");
  EXPECT_FALSE(frame.cbWireReaction->isEnabled());
  // Verification is offered as the shown type and mode allow.
  EXPECT_FALSE(frame.chkWireVerification->isEnabled());
  EXPECT_FALSE(frame.btnApply->isEnabled());

  // One change of type is expected to do three things: move the reaction to 750 мсек, open the
  // verification box and turn Apply on.
  frame.cbWireType->setCurrentIndex(2);
  EXPECT_EQ(frame.cbWireReaction->currentText(), "750 мсек");
  EXPECT_TRUE(frame.chkWireVerification->isEnabled());
  EXPECT_TRUE(frame.btnApply->isEnabled());
  frame.chkWireVerification->setChecked(true);
  frame.btnApply->click();
  EXPECT_EQ(wire.WireType, 2);
  // Nobody set reaction 3 directly; it came from the type rule and is stored along with the type.
  EXPECT_EQ(wire.WireReaction(), 3);
  EXPECT_EQ(wire.WireMode(), 0);
  EXPECT_TRUE(wire.Verification);
  // The zone index was not edited here, so Apply must leave the 7 as it was.
  EXPECT_EQ(wire.ZoneIndex, 7);
  EXPECT_FALSE(frame.btnApply->isEnabled());

  // Five states take the verification away.
  frame.cbWireMode->setCurrentIndex(1);
  EXPECT_FALSE(frame.chkWireVerification->isEnabled());
  // The tick is checked apart from the enabled state, since a disabled box can still hold a tick.
  EXPECT_FALSE(frame.chkWireVerification->isChecked());
}

// Runs the type rule for several type and mode pairs, starting each time from a smoke wire with
// verification stored and mode 1.
TEST(FireWireFrame, TypeSetsReactionAndOffersVerificationToFourStateSmokeOnly) {
  struct TCase {
    int Type, Mode;
    QString Reaction;
    bool Verification;
  };
  // Of these rows only type 2 with mode 0 offers verification; {2, 1} keeps the 750 мсек of the
  // type but loses the box.
  const TCase cases[] = {{0, 0, "50 мсек", false},
                         {1, 0, "250 мсек", false},
                         {2, 0, "750 мсек", true},
                         {2, 1, "750 мсек", false},
                         {1, 1, "250 мсек", false}};
  for (const TCase& c : cases) {
    TFrameFireWire frame;
    TTarvikWire wire;
    wire.WireType = 2;
    wire.Verification = true;
    wire.SetWireMode(1);
    frame.SetElement(&wire);
    frame.cbWireMode->setCurrentIndex(c.Mode);
    // A combo box reports no change when it is set to the index it already has, so the type has to
    // move for the rule to run. For type 2 the path is 2, 1, 2; for type 0 this line leaves the
    // initial 2 and the next one moves to 0.
    frame.cbWireType->setCurrentIndex(c.Type == 2 ? 1 : 2);
    frame.cbWireType->setCurrentIndex(c.Type);
    EXPECT_EQ(frame.cbWireReaction->currentText(), c.Reaction) << c.Type;
    EXPECT_EQ(frame.chkWireVerification->isEnabled(), c.Verification) << c.Type << c.Mode;
  }
}

// A stored mode with no entry in the list must survive an edit of something else.
TEST(FireWireFrame, KeepsAModeTheListCannotShow) {
  TFrameFireWire frame;
  TTarvikWire wire;
  wire.SetWireMode(3);
  frame.SetElement(&wire);
  EXPECT_EQ(frame.cbWireMode->currentIndex(), -1);
  // The type is changed to turn Apply on while the mode box stays at -1. Apply then has to write
  // the type and skip the mode, or the stored 3 would be lost.
  frame.cbWireType->setCurrentIndex(1);
  frame.btnApply->click();
  EXPECT_EQ(wire.WireMode(), 3);
  EXPECT_EQ(wire.WireType, 1);
}

// The frame must also work with no element at all: it shows defaults, and Apply has nothing to
// write to but still calls OnApply.
TEST(FireWireFrame, WithoutWireShowsZerosAndApplyOnlyRaisesTheEvent) {
  TFrameFireWire frame;
  int applied = 0;
  frame.OnApply = [&] { ++applied; };
  frame.SetElement(nullptr);
  EXPECT_EQ(frame.cbWireType->currentIndex(), 0);
  EXPECT_EQ(frame.cbWireMode->currentIndex(), 0);
  EXPECT_FALSE(frame.chkWireVerification->isChecked());
  // Clicking a disabled button does nothing, so an edit has to come before the click for the event
  // to be counted.
  frame.cbWireType->setCurrentIndex(1);
  frame.btnApply->click();
  EXPECT_EQ(applied, 1);
}

TEST(FireExtSirenFrame, DelayAndZoneShowOnlyForAnElementThatIsOn) {
  TFrameFireExtSiren frame;
  frame.SetElement(nullptr);
  // The frame is not shown in this test, so isVisible would be false for every child; isHidden
  // tells whether the rule itself hid the control.
  EXPECT_TRUE(frame.seExtSzoDelay->isHidden());
  TTarvikFireExtSiren siren;
  frame.SetElement(&siren);
  EXPECT_TRUE(frame.seExtSzoDelay->isHidden());
  EXPECT_TRUE(frame.lblZoneNo->isHidden());
  // The fields appear as soon as the type is chosen, before Apply stores anything.
  frame.cbExtSZUType->setCurrentIndex(1);
  EXPECT_FALSE(frame.seExtSzoDelay->isHidden());
  EXPECT_FALSE(frame.lblExtSzoDelay->isHidden());
  EXPECT_FALSE(frame.seZoneNo->isHidden());
  EXPECT_TRUE(frame.btnApply->isEnabled());
  // Going back to no element must undo the choice as well as hide the fields, since the type box
  // still stood at 1.
  frame.SetElement(nullptr);
  EXPECT_EQ(frame.cbExtSZUType->currentIndex(), 0);
  EXPECT_TRUE(frame.seZoneNo->isHidden());
}

TEST(FireExtSirenFrame, PastedDelayIsRoundedDownAndStoredInSteps) {
  TFrameFireExtSiren frame;
  TTarvikFireExtSiren siren;
  siren.SirenType = 1;
  // The delay is stored in steps of 30 s and the zone counted from 0, so 15 is shown as 450 and
  // zone index 4 as 5.
  siren.DelayTime = 15;
  siren.ZoneIndex = 4;
  frame.SetElement(&siren);
  EXPECT_EQ(frame.seExtSzoDelay->value(), 450);
  EXPECT_EQ(frame.seZoneNo->value(), 5);
  EXPECT_FALSE(frame.btnApply->isEnabled());

  // Inserting into the spin box's inner line edit takes the same way as a paste. The 95 is no
  // multiple of 30 and falls to 90, stored below as 3 steps.
  auto* delayText = frame.seExtSzoDelay->findChild<QLineEdit*>();
  delayText->selectAll();
  delayText->insert("95");
  EXPECT_EQ(frame.seExtSzoDelay->value(), 90);
  frame.seZoneNo->setValue(16);
  frame.btnApply->click();
  EXPECT_EQ(siren.DelayTime, 3);
  EXPECT_EQ(siren.ZoneIndex, 15);
  EXPECT_EQ(siren.SirenType, 1);

  // The spin buttons move by 30 s and stop at 450.
  frame.seExtSzoDelay->stepBy(20);
  // Twenty steps up from 90 would give 690, so the value is held at the upper limit.
  EXPECT_EQ(frame.seExtSzoDelay->value(), 450);
  frame.seZoneNo->stepBy(5);
  EXPECT_EQ(frame.seZoneNo->value(), 16);
}

// The level means something only together with a code, both when the key is shown and when it is
// stored.
TEST(FireKeyFrame, LevelShowsOnlyWithACodeAndAnEmptyCodeStoresLevelZero) {
  TFrameFireKey frame;
  TTarvikKey key;
  key.Level = 2;
  frame.SetElement(&key);
  // The stored level 2 is not shown, because the key has no digits yet.
  EXPECT_EQ(frame.cbKeyAccessLevel->currentText(), "Не назначен");
  key.Digits = "00000000001A2B";
  frame.SetElement(&key);
  EXPECT_EQ(frame.edKeyPIN->text(), "00000000001A2B");
  EXPECT_EQ(frame.cbKeyAccessLevel->currentText(), "Уровень доступа 2");
  EXPECT_FALSE(frame.btnApply->isEnabled());

  frame.edKeyPIN->clear();
  // Level 3 is chosen after the code is cleared, so Apply meets an empty code with a level and
  // must store 0 rather than 3.
  frame.cbKeyAccessLevel->setCurrentIndex(3);
  frame.btnApply->click();
  EXPECT_EQ(key.Digits, "");
  EXPECT_EQ(key.Level, 0);

  // None leaves what the controls show.
  frame.edKeyPIN->setText("77");
  frame.SetElement(nullptr);
  EXPECT_EQ(frame.edKeyPIN->text(), "77");
  EXPECT_FALSE(frame.btnApply->isEnabled());
}

TEST(FireKeyFrame, CodeTakesHexDigitsAsTypedAndNothingElse) {
  TFrameFireKey frame;
  TTarvikKey key;
  frame.SetElement(&key);
  frame.show();
  frame.edKeyPIN->setFocus();
  // G, the minus, z and the space are dropped; the rest stay in order and keep their case.
  QTest::keyClicks(frame.edKeyPIN, "0a9G-z F");
  EXPECT_EQ(frame.edKeyPIN->text(), "0a9F");
  QTest::keyClick(frame.edKeyPIN, Qt::Key_Backspace);
  EXPECT_EQ(frame.edKeyPIN->text(), "0a9");
  // Pasted text is held to hex digits too.
  frame.edKeyPIN->insert("x1");
  // The insert is refused as a whole: the 1 is a hex digit but goes with the x.
  EXPECT_EQ(frame.edKeyPIN->text(), "0a9");
  // The level change leaves an edit pending, so an Enter that applied would store the digits and
  // fail the check below.
  frame.cbKeyAccessLevel->setCurrentIndex(1);
  // Enter in the field does not apply.
  QTest::keyClick(frame.edKeyPIN, Qt::Key_Return);
  EXPECT_EQ(key.Digits, "");
  frame.btnApply->click();
  EXPECT_EQ(key.Digits, "0a9");
  EXPECT_EQ(key.Level, 1);
}

// The panel's key record holds 14 hex digits: the field takes no more, typed or pasted.
TEST(FireKeyFrame, CodeTakesNoMoreDigitsThanThePanelHolds) {
  TFrameFireKey frame;
  TTarvikKey key;
  frame.SetElement(&key);
  frame.show();
  frame.edKeyPIN->setFocus();
  // Sixteen digits are typed and the last two, E and F, find no room.
  QTest::keyClicks(frame.edKeyPIN, "0123456789ABCDEF");
  EXPECT_EQ(frame.edKeyPIN->text(), "0123456789ABCD");
  frame.edKeyPIN->clear();
  frame.edKeyPIN->insert("FEDCBA9876543210");
  // For a paste only the limit is fixed, not whether the text is cut or refused; whatever the
  // field ends up showing is what Apply must store.
  EXPECT_LE(frame.edKeyPIN->text().size(), 14);
  frame.btnApply->click();
  EXPECT_LE(key.Digits.size(), 14u);
  EXPECT_EQ(key.Digits, frame.edKeyPIN->text().toStdString());
}

TEST(FireKeyFrame, DeleteEmptiesAndAppliesAndAReportedKeyFillsTheShownField) {
  TFrameFireKey frame;
  int applied = 0;
  frame.OnApply = [&] { ++applied; };
  TTarvikKey key;
  key.Digits = "0862";
  key.Level = 3;
  frame.SetElement(&key);
  // A key reported while the frame is hidden must not overwrite the code in the field.
  frame.ShowReportedKey("AB");
  EXPECT_EQ(frame.edKeyPIN->text(), "0862");  // not shown yet
  frame.show();
  frame.ShowReportedKey("00000000ABCDEF");
  EXPECT_EQ(frame.edKeyPIN->text(), "00000000ABCDEF");
  EXPECT_TRUE(frame.btnApply->isEnabled());
  // Delete clears the code and the level and applies by itself, so the event comes without a click
  // on Apply.
  frame.btnDeleteKey->click();
  EXPECT_EQ(key.Digits, "");
  EXPECT_EQ(key.Level, 0);
  EXPECT_EQ(applied, 1);
  // Deleting a key that is already empty still counts as an apply.
  frame.btnDeleteKey->click();
  EXPECT_EQ(applied, 2);
}

TEST(FireKeyFrame, KeyButtonReadsTheNextKeyTouchedToTheReader) {
  // The window is declared before the frame that is its child, so the frame is destroyed first and
  // detaches itself; in the other order the window would delete a local object.
  QWidget window;
  TKeyReaderWait wait(&window);
  bool readerOpen = false;
  // The reader state is asked for through this function. The test changes the variable and then
  // calls RefreshReaderState, after which the button follows.
  wait.ReaderOpen = [&] { return readerOpen; };
  TFrameFireKey frame(&window);
  frame.ReaderWait = &wait;
  TTarvikKey key;
  frame.SetElement(&key);
  frame.RefreshReaderState();
  EXPECT_FALSE(frame.btnKey->isEnabled());
  EXPECT_EQ(frame.btnKey->toolTip(), KeyReaderMissingHint);

  readerOpen = true;
  frame.RefreshReaderState();
  ASSERT_TRUE(frame.btnKey->isEnabled());
  EXPECT_EQ(frame.btnKey->toolTip(), "Считать ключ при помощи адаптера");
  frame.btnKey->click();
  EXPECT_TRUE(wait.Waiting());
  // Waiting alone changes nothing in the field, so there is nothing to apply until a key is
  // touched.
  EXPECT_FALSE(frame.btnApply->isEnabled());
  // The true result tells that the wait took the key. It goes into the field only; the record
  // changes with the click on Apply.
  EXPECT_TRUE(wait.KeyTouched("0000001234ABCD"));
  EXPECT_EQ(frame.edKeyPIN->text(), "0000001234ABCD");
  EXPECT_TRUE(frame.btnApply->isEnabled());
  frame.btnApply->click();
  EXPECT_EQ(key.Digits, "0000001234ABCD");
}

}  // namespace
