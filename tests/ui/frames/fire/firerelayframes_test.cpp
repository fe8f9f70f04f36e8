// The fire frames with times and a wire button: relays (the reset function 15 and the
// troubles), QD relays, notification zones and internal sirens.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

#include "ui/frames/fire/fireintsirenframe.h"
#include "ui/frames/fire/firerelayframe.h"
#include "ui/frames/fire/firerelayqdframe.h"
#include "ui/frames/fire/firezoneframe.h"
#include "ui/frames/timebyteedit.h"
#include "ui/widgets/checklistbox.h"

namespace {

// Numbers are 0-based bit positions in a set that starts all clear, so {0, 5, 200} gives three set
// bits and a repeated number counts once.
TWireSet WiresOf(std::initializer_list<int> numbers) {
  TWireSet set{};
  for (int n : numbers) BitSet(set.data(), n);
  return set;
}

TEST(FireRelayFrame, ResetFunctionIsShownForFifteenAndStoredAsFifteen) {
  struct TCase {
    uint8_t Stored;
    QString Shown;
    uint8_t Applied;
  };
  // Code 5 is the row of the reset function in the list, and 15 is the code Apply writes for it. A
  // stored 5, or a 9 that has no row of its own, is shown as the reset too and leaves as 15, while
  // 4 passes through unchanged.
  const TCase cases[] = {{4, "По запуску автоматики ПДЗ", 4},
                         {5, "Сброс дымовых извещателей", 15},
                         {15, "Сброс дымовых извещателей", 15},
                         {9, "Сброс дымовых извещателей", 15}};
  for (const TCase& c : cases) {
    TFrameFireRelay frame;
    TTarvikRelay relay;
    relay.RelayType = c.Stored;
    frame.SetElement(&relay);
    EXPECT_EQ(frame.cbRelayType->currentText(), c.Shown) << int(c.Stored);
    // Filling leaves Apply disabled and a disabled button ignores click(), so it is enabled by
    // hand to write back a relay that was not edited.
    frame.btnApply->setEnabled(true);
    frame.btnApply->click();
    EXPECT_EQ(relay.RelayType, c.Applied) << int(c.Stored);
  }
  // The same code from the other side: picking row 5 by hand stores 15, not the row number. The
  // change of row enables Apply here.
  TFrameFireRelay frame;
  TTarvikRelay relay;
  frame.SetElement(&relay);
  frame.cbRelayType->setCurrentIndex(5);
  frame.btnApply->click();
  EXPECT_EQ(relay.RelayType, 15);
}

TEST(FireRelayFrame, TimesAreTimeBytesAndOnlyOneBoxHoldsAValue) {
  TFrameFireRelay frame;
  TTarvikRelay relay;
  relay.RelayType = 1;
  // The high bit of a time byte marks minutes and the low seven bits hold the count, so 0x85 is 5
  // minutes. The 20 below has no high bit and is 20 seconds.
  relay.DelayTime = 0x85;
  relay.WorkTime = 20;
  relay.OffMode = 3;
  frame.SetElement(&relay);
  EXPECT_EQ(frame.TimeDelay.Edit->Minutes->value(), 5);
  EXPECT_EQ(frame.TimeDelay.Edit->Seconds->value(), 0);
  EXPECT_EQ(frame.TimeWork.Edit->Seconds->value(), 20);
  EXPECT_EQ(frame.cbOffMode->currentText(), "По состоянию");
  EXPECT_FALSE(frame.btnApply->isEnabled());
  // One byte holds one unit, so a value entered in seconds has to clear the minutes. The 5 minutes
  // go and the byte becomes plain 10.
  frame.TimeDelay.Edit->Seconds->setValue(10);
  EXPECT_EQ(frame.TimeDelay.Edit->Minutes->value(), 0);
  EXPECT_TRUE(frame.btnApply->isEnabled());
  frame.TimeWork.Edit->Minutes->setValue(200);  // beyond the box: held to 127
  frame.btnApply->click();
  EXPECT_EQ(relay.DelayTime, 10);
  // The minute mark plus the largest seven-bit count, 0xFF. The 20 seconds loaded at the start are
  // gone.
  EXPECT_EQ(relay.WorkTime, 128 + 127);
  // The mode was not edited, so Apply writes back the one that was loaded.
  EXPECT_EQ(relay.OffMode, 3);
}

TEST(FireRelayFrame, TroublesComeFromTheRelayShownAndAreAllOffered) {
  TFrameFireRelay frame;
  TTarvikRelay faults;
  faults.RelayType = 3;
  // Bits 0 and 7 tick the first and the last of the eight rows, so both ends of the mapping from
  // bit to row are checked.
  faults.TroublesMask = 0x81;
  faults.WiresMask = WiresOf({0, 5, 200});
  frame.SetElement(&faults);
  EXPECT_EQ(frame.btnWires->text(), "Шлейфы - [3]");
  ASSERT_EQ(frame.chklbEventRelays->count(), 8);
  EXPECT_EQ(frame.chklbEventRelays->item(0)->text(), "Тампер прибора или внешнего модуля открыт");
  EXPECT_TRUE(frame.chklbEventRelays->Checked(0));
  EXPECT_TRUE(frame.chklbEventRelays->Checked(7));
  // Trouble 3 is clear in the mask but its row stays enabled, so a trouble the relay does not have
  // yet can be added.
  EXPECT_TRUE(frame.chklbEventRelays->item(3)->flags() & Qt::ItemIsEnabled);
  frame.chklbEventRelays->SetChecked(0, false);
  frame.chklbEventRelays->SetChecked(3, true);
  EXPECT_TRUE(frame.btnApply->isEnabled());
  frame.btnApply->click();
  // 0x81 without bit 0 is 0x80, and bit 3 adds 0x08.
  EXPECT_EQ(faults.TroublesMask, 0x88);

  // A relay of another function keeps its troubles.
  TTarvikRelay fire;
  fire.RelayType = 1;
  fire.TroublesMask = 0x05;
  // The same frame goes from a trouble relay to one of type 1, so its list has just held 0x88.
  // That must not reach the new relay when Apply writes the other controls.
  frame.SetElement(&fire);
  frame.cbOffMode->setCurrentIndex(1);
  frame.btnApply->click();
  EXPECT_EQ(fire.TroublesMask, 0x05);
  EXPECT_EQ(fire.OffMode, 1);
}

TEST(FireRelayFrame, WireButtonAsksTheWindowAndShowsTheNewCount) {
  TFrameFireRelay frame;
  TTarvikRelay relay;
  relay.RelayType = 2;
  frame.SetElement(&relay);
  EXPECT_EQ(frame.btnWires->text(), "Шлейфы - [0]");
  // The callback takes the place of the window, which owns the choice of wires. The frame only
  // calls it and then counts the bits of the element again, going from 0 to 2.
  frame.OnSelectWires = [&] { relay.WiresMask = WiresOf({1, 2}); };
  frame.btnWires->click();
  EXPECT_EQ(frame.btnWires->text(), "Шлейфы - [2]");
  // The callback has already stored the wires in the element, so there is no pending edit for
  // Apply.
  EXPECT_FALSE(frame.btnApply->isEnabled());
  // With no element the button drops its count altogether, which tells "no relay" apart from a
  // relay with 0 wires.
  frame.SetElement(nullptr);
  EXPECT_EQ(frame.btnWires->text(), "Шлейфы");
  EXPECT_EQ(frame.cbRelayType->currentIndex(), 0);
}

TEST(FireRelayQDFrame, AppliesTypeTimesAndModeWithoutTroubles) {
  TFrameFireRelayQD frame;
  TTarvikRelay relay;
  // This frame edits the same relay type as the one above but offers no trouble list, so the mask
  // has to come through Apply unchanged.
  relay.TroublesMask = 0x42;
  frame.SetElement(&relay);
  EXPECT_EQ(frame.cbRelayType->itemText(1), "\"Пожар\"");
  EXPECT_EQ(frame.cbOffMode->count(), 2);
  // The frame is not shown in this test, so isVisible() would be false for any child.
  // isVisibleTo() answers as if the frame were on screen.
  EXPECT_TRUE(frame.lblWarning->isVisibleTo(&frame));
  frame.cbRelayType->setCurrentIndex(1);
  frame.TimeDelay.Edit->Minutes->setValue(2);
  frame.TimeWork.Edit->Seconds->setValue(45);
  frame.cbOffMode->setCurrentIndex(1);
  frame.btnApply->click();
  EXPECT_EQ(relay.RelayType, 1);
  // 2 minutes are stored as 0x80 + 2, while the 45 seconds below are stored as they are.
  EXPECT_EQ(relay.DelayTime, 0x82);
  EXPECT_EQ(relay.WorkTime, 45);
  EXPECT_EQ(relay.OffMode, 1);
  EXPECT_EQ(relay.TroublesMask, 0x42);
}

TEST(FireZoneFrame, AppliesTypeTimesAndModeButNotTheWires) {
  TFrameFireZone frame;
  TTarvikFireZone zone;
  // The wires and the troubles are set beforehand only to prove that Apply leaves them alone.
  // Wires change through their button, not with the other controls.
  zone.WiresMask = WiresOf({3});
  zone.TroublesMask = 9;
  frame.SetElement(&zone);
  EXPECT_EQ(frame.btnWires->text(), "Шлейфы - [1]");
  frame.cbZoneType->setCurrentIndex(1);
  EXPECT_TRUE(frame.btnApply->isEnabled());
  frame.TimeDelay.Edit->Seconds->setValue(30);
  frame.TimeWork.Edit->Minutes->setValue(3);
  frame.cbOffMode->setCurrentIndex(2);
  frame.btnApply->click();
  EXPECT_EQ(zone.ZoneType, 1);
  EXPECT_EQ(zone.DelayTime, 30);
  // 3 minutes with the minute mark, 0x80 + 3.
  EXPECT_EQ(zone.WorkTime, 0x83);
  EXPECT_EQ(zone.OffMode, 2);
  EXPECT_EQ(zone.WiresMask, WiresOf({3}));
  EXPECT_EQ(zone.TroublesMask, 9);
}

TEST(FireIntSirenFrame, AppliesTypeModeTimeAndSwitchOff) {
  TFrameFireIntSiren frame;
  TTarvikFireIntSiren siren;
  siren.WorkTime = 0x81;
  frame.SetElement(&siren);
  EXPECT_EQ(frame.WorkTimeSZU.Edit->Minutes->value(), 1);
  frame.cbSZUType->setCurrentIndex(2);
  frame.cbSZUMode->setCurrentIndex(1);
  frame.cbSZUOffMode->setCurrentIndex(1);
  // The siren starts at 1 minute. Entering seconds replaces the minute instead of adding to it, so
  // 90 is stored and not 150 seconds.
  frame.WorkTimeSZU.Edit->Seconds->setValue(90);
  frame.btnApply->click();
  EXPECT_EQ(siren.SirenType, 2);
  EXPECT_EQ(siren.WorkMode, 1);
  EXPECT_EQ(siren.OffMode, 1);
  EXPECT_EQ(siren.WorkTime, 90);
}

}  // namespace
