// A guard configuration edited through every frame, saved, loaded into a new one and
// compared: the image the two encode to and the settings kept in the file only.
#include <QAction>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>

#include "frametest.h"
#include "model/tarvikguard.h"
#include "ui/dialogs/lineselection.h"
#include "ui/dialogs/selection.h"
#include "ui/frames/guard/guardframes.h"
#include "ui/frames/modulefields.h"
#include "ui/frames/timebyteedit.h"
#include "ui/widgets/checklistbox.h"

namespace {

// Edits a guard configuration through its frames, then checks that a saved and reloaded file
// brings the same settings back. EditEveryKind goes from node to node, fills the fields and
// applies them; the test first compares the records with the values entered, then encodes the
// image, saves, starts a new configuration and loads the file. Dialogs and file names are answered
// by Script, so an answer has to be in place before the click that needs it.
class GuardRoundTrip : public FrameWindow {
protected:
  GuardRoundTrip() { Form.NewConfiguration(TPanelVariant::Guard); }
  TTarvikGuard& Guard() { return dynamic_cast<TTarvikGuard&>(*Form.Panel); }
  // The dialog shown next gets these rows ticked and is confirmed.
  void TickInDialog(std::vector<int> rows) {
    // The rows are captured by value because the handler runs after this call has returned. It
    // stays installed until the next TickInDialog replaces it.
    Script.OnExec = [rows](QDialog& dialog) {
      auto* list = dialog.findChild<TCheckListBox*>();
      for (int row : rows) list->SetChecked(row, true);
      return int(QDialog::Accepted);
    };
  }
  TImage Encoded() {
    // Bytes that the encoding does not write would otherwise keep what an earlier encoding or load
    // left there, and two equal configurations could compare as different.
    Guard().Image.fill(0);
    Guard().BuildWriteList();
    return Guard().Image;
  }

  void EditEveryKind() {
    auto& object = Show<TFrameGuardObject>("Новый объект");
    object.leObjectName->setText("Склад №3");
    object.leObjectAddress->setText("ул. Лесная, 7");
    object.seTimeCorrection->setValue(-1.3);
    object.cbTypePCN->setCurrentIndex(TypePCNAlice);
    object.seAliceLineNo->setValue(9);
    TickInDialog({1, 4});
    // The click opens the module dialog and the handler set above ticks rows 1 and 4.
    object.Modules->Button(1)->click();  // QL-2
    object.btnApply->click();

    auto& wire = Show<TFrameGuardWire>("Шлейфы");
    Cell(5);
    wire.cbWireType->setCurrentIndex(2);
    wire.cbWireReaction->setCurrentIndex(1);
    wire.seWireZoneNo->setValue(3);
    wire.seWireDelayIn->setValue(10);
    wire.seWireDelayOut->setValue(20);
    wire.btnApply->click();

    auto& zone = Show<TFrameGuardZone>("Зоны ШС");
    Cell(2);
    zone.seTimeAck->setValue(30);
    zone.seBtnAckNo->setValue(4);
    zone.btnApply->click();

    auto& siren = Show<TFrameGuardSiren>("Внутренние СЗО");
    Cell(1);
    // Space toggles the group box as a user would, before its list is filled in.
    QTest::keyClick(siren.jgbSZO, Qt::Key_Space);
    siren.SZOCheckListBox->SetChecked(0, true);
    siren.SZOCheckListBox->SetChecked(3, true);
    siren.WorkTime->Minutes->setValue(3);
    siren.btnApply->click();

    auto& relay = Show<TFrameGuardRelay>("Реле");
    Cell(7);
    relay.cbRelayType->setCurrentIndex(2);
    relay.chklbEventRelays->SetChecked(0, true);
    relay.chklbEventRelays->SetChecked(5, true);
    relay.TimeDelay->Seconds->setValue(45);
    relay.TimeWork->Minutes->setValue(2);
    relay.cbOffMode->setCurrentIndex(3);
    // Replaces the rows given for the module dialog; it must come before the click on btnWires.
    TickInDialog({2, 3});
    relay.btnWires->click();
    relay.btnApply->click();

    auto& key = Show<TFrameGuardKey>("Ключи ХОЗ");
    Cell(0);
    key.ceKeyPIN->setText("0012AB34CD56");
    key.seKeyZone->setValue(4);
    key.seCards[0]->setValue(1);
    key.btnApply->click();
    // The key levels share one frame, so the reference taken at the ХОЗ node is still used here
    // and for МАСТЕР.
    Select("Ключи ГЗ");
    Cell(1);
    key.ceKeyPIN->setText("5555");
    key.btnApply->click();
    Select("Ключи МАСТЕР");
    Cell(0);
    key.ceKeyPIN->setText("9999");
    key.btnApply->click();
  }
};

TEST_F(GuardRoundTrip, EditsOfEveryFrameSurviveAFile) {
  EditEveryKind();
  // The correction is kept as tenths of a unit with 128 added for a negative value: -1.3 gives 128
  // + 13.
  EXPECT_EQ(Guard().TimeCorrection, 128 + 13);
  // One bit per ticked row: rows 1 and 4 give 2 + 16 = 0x12.
  EXPECT_EQ(Guard().ModuleMasks[4], 0x12u);
  EXPECT_EQ(Guard().Wires.Find(5, false)->WireType, 2);
  EXPECT_EQ(Guard().Zones.Find(2, false)->AckButtonIndex, 4);
  EXPECT_EQ(Guard().Sirens.Find(1, false)->SirenType, 0x09);
  const TTarvikRelay& relay = *Guard().Relays.Find(7, false);
  // Event rows 0 and 5 give 1 + 32 = 0x21.
  EXPECT_EQ(relay.TroublesMask, 0x21);
  EXPECT_EQ(relay.DelayTime, 45);
  // Two minutes are kept as 0x80 + 2, the high bit marking minutes; the delay of 45 seconds above
  // has it clear.
  EXPECT_EQ(relay.WorkTime, 0x82);
  EXPECT_EQ(BitCount(relay.WiresMask), 2);
  EXPECT_EQ(Guard().Keys.FindByLevel(0, 0, false)->AliceCards, "10000000");
  EXPECT_EQ(Guard().Keys.FindByLevel(3, 0, false)->Digits, "9999");
  EXPECT_TRUE(Script.Messages.empty());
  const TImage edited = Encoded();

  Script.FileAnswers.push_back(Files.filePath("edited.cfg"));
  Form.actSaveToFile->trigger();
  Form.NewConfiguration(TPanelVariant::Guard);
  // Proves that the edits are gone from the new configuration, so the equality after loading can
  // only come from the file.
  ASSERT_NE(Encoded(), edited);
  Script.FileAnswers.push_back(Files.filePath("edited.cfg"));
  Form.actLoadFromFile->trigger();
  EXPECT_TRUE(Script.Messages.empty());
  EXPECT_EQ(Encoded(), edited);
  EXPECT_EQ(Guard().ObjectName, "Склад №3");
  EXPECT_EQ(Guard().ObjectAddress, "ул. Лесная, 7");
  // The root of the tree carries the object name, so loading must refresh the tree as well as the
  // records.
  EXPECT_EQ(Form.tvConfig->topLevelItem(0)->text(0), "Склад №3");
}

}  // namespace
