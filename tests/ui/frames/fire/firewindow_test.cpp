// The fire frames in the main window: each kind's node shows its frame with the element
// under the cursor, wire buttons store into every selected element at once, Apply goes
// to the selection, reported keys reach the key field, and a configuration edited
// through every frame comes back the same from its file.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>

#include "model/tarvikfire.h"
#include "ui/dialogs/lineselection.h"
#include "ui/dialogs/selection.h"
#include "ui/frames/fire/fireframes.h"
#include "ui/frames/frametest.h"
#include "ui/frames/modulefields.h"
#include "ui/frames/timebyteedit.h"
#include "ui/widgets/checklistbox.h"

namespace {

// The wires of element i of a list; none for an element the list does not hold.
template <class TList>
TWireSet MaskAt(TList& list, int i) {
  // A missing element gives an empty mask instead of a crash, so a check that the element after a
  // selection is untouched also passes when the list ends there.
  const auto* element = list.Find(i, false);
  return element ? element->WiresMask : TWireSet{};
}

// Starts each test with a new fire configuration in the main window. The helpers look up the panel
// and the frame at each call, since loading or creating a configuration and choosing a node change
// what they refer to.
class FireWindow : public FrameWindow {
protected:
  FireWindow() { Form.NewConfiguration(TPanelVariant::Fire); }

  // The cast to a reference throws if the panel is of another kind. Take the panel again after a
  // new configuration or a load rather than keep an old reference.
  TTarvikFire& Fire() { return dynamic_cast<TTarvikFire&>(*Form.Panel); }
  template <class T>
  T& Shown() {
    T* frame = qobject_cast<T*>(Form.CurrentFrame());
    EXPECT_NE(frame, nullptr);
    return *frame;
  }
  // Ticks the wires (0-based) in the wire dialog and confirms it.
  void AnswerWires(std::vector<int> tick) {
    // The list is captured by value because the dialog opens after this function has returned. The
    // answer stays in place for later dialogs until another one is set, and it only adds ticks to
    // those already there.
    Script.OnExec = [tick](QDialog& dialog) {
      auto& wires = dynamic_cast<TWireSelectionForm&>(dialog);
      for (int row : tick) wires.clbItems->SetChecked(row, true);
      return int(QDialog::Accepted);
    };
  }
  // The configuration as the panel's memory holds it.
  TImage Encoded() {
    // The image is cleared first, so bytes the write list leaves alone are zero in both images
    // when two configurations are compared.
    Fire().Image.fill(0);
    Fire().BuildWriteList();
    return Fire().Image;
  }
};

TWireSet Wires(std::initializer_list<int> bits) {
  // The braces start the set with every bit off, which makes it comparable as a whole with a
  // stored mask.
  TWireSet set{};
  for (int bit : bits) BitSet(set.data(), bit);
  return set;
}

TEST_F(FireWindow, EveryNodeShowsItsFrameWithTheElementUnderTheCursor) {
  Select("Выносные СЗО");
  // The grid is 16 cells wide, so element 18 is at row 1, column 2. A frame that mixed up rows and
  // columns would hold another siren.
  SelectRun(18, 18);  // siren 18
  EXPECT_EQ(Shown<TFrameFireExtSiren>().Element(), Fire().ExtSirens.Find(18, false));
  Select("Реле QD");
  // Index 64 is at row 4, column 0. QD relays are counted 32 to a relay number, so 64 is relay 3
  // of module 1.
  SelectRun(64, 64);  // the first of the third relays
  EXPECT_EQ(Shown<TFrameFireRelayQD>().Element(), Fire().QdRelays.Find(64, false));
  struct TNode {
    QString Text;
    const char* Frame;
  };
  for (const TNode& node : {TNode{"Шлейфы", "TFrameFireWire"}, TNode{"Зоны оповещения", "TFrameFireZone"},
                            TNode{"Внутренние СЗО", "TFrameFireIntSiren"}, TNode{"Реле", "TFrameFireRelay"},
                            TNode{"Ключи", "TFrameFireKey"}, TNode{"Новый объект", "TFrameFireObject"}}) {
    Select(node.Text);
    // The assertion stops the test before the next line would use a null frame.
    ASSERT_NE(Form.CurrentFrame(), nullptr) << node.Text.toStdString();
    EXPECT_EQ(Form.CurrentFrame()->objectName(), node.Frame);
  }
  EXPECT_EQ(Shown<TFrameFireObject>().edObjectName->text(), "Новый объект");
}

TEST_F(FireWindow, WireButtonsStoreIntoEverySelectedElementWithoutApply) {
  struct TCase {
    QString Node;
    // The button and the mask are functions because each frame becomes current only after its node
    // is selected; reading them while the table is built would look at the wrong frame.
    std::function<QPushButton*()> Button;
    std::function<TWireSet(int)> Mask;
    int Row, Cells;
  };
  TTarvikFire& fire = Fire();
  const TCase cases[] = {
      {"Зоны оповещения", [&] { return Shown<TFrameFireZone>().btnWires; },
       [&](int i) { return MaskAt(fire.Zones, i); }, 1, 3},
      {"Внутренние СЗО", [&] { return Shown<TFrameFireIntSiren>().btnWires; },
       [&](int i) { return MaskAt(fire.IntSirens, i); }, 0, 2},
      {"Реле", [&] { return Shown<TFrameFireRelay>().btnWires; }, [&](int i) { return MaskAt(fire.Relays, i); }, 1, 3},
      {"Реле QD", [&] { return Shown<TFrameFireRelayQD>().btnWires; }, [&](int i) { return MaskAt(fire.QdRelays, i); },
       1, 3},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Node.toStdString());
    Select(c.Node);
    // Row 1 with 3 cells, for example, selects elements 16 to 18. Starting below the first row
    // shows that the indices of the whole grid are used.
    SelectRun(c.Row * 16, c.Row * 16 + c.Cells - 1);
    const int first = c.Row * 16;
    AnswerWires({0, 7, 9});
    QPushButton* button = c.Button();
    button->click();
    for (int i = first; i < first + c.Cells; ++i) EXPECT_EQ(c.Mask(i), Wires({0, 7, 9})) << i;
    // The element just past the selection must stay without wires.
    EXPECT_EQ(c.Mask(first + c.Cells), TWireSet{});
    // The button counts the ticked wires as soon as the dialog closes, with no click on Apply in
    // between.
    EXPECT_EQ(button->text(), "Шлейфы - [3]");
  }
}

TEST_F(FireWindow, ApplyGoesToTheSelectionAsEachKindCopies) {
  Select("Выносные СЗО");
  SelectRun(0, 3);
  // One siren in the selection gets a delay of its own, so that an Apply that copied the delay as
  // well would be noticed.
  Fire().ExtSirens.Find(2, false)->DelayTime = 5;
  auto& siren = Shown<TFrameFireExtSiren>();
  siren.cbExtSZUType->setCurrentIndex(1);
  siren.seExtSzoDelay->setValue(90);
  siren.seZoneNo->setValue(5);
  siren.btnApply->click();
  const TTarvikFireExtSiren& edited = *Fire().ExtSirens.Find(0, false);
  // The siren under the cursor takes the delay from the frame: 90 s is 3 steps of 30 s.
  EXPECT_EQ(edited.DelayTime, 3);
  for (int i = 1; i <= 3; ++i) {
    const TTarvikFireExtSiren& other = *Fire().ExtSirens.Find(i, false);
    EXPECT_EQ(other.SirenType, 1) << i;
    EXPECT_EQ(other.ZoneIndex, 4) << i;
    EXPECT_EQ(other.DelayTime, i == 2 ? 5 : 0) << i;  // the delay stays each siren's own
  }
  // Siren 4 is the first one outside the selection and keeps its type.
  EXPECT_EQ(Fire().ExtSirens.Find(4, false)->SirenType, 0);
  // The last selected cell is checked to see that the grid was redrawn for the copied sirens too,
  // not just for the one under the cursor.
  EXPECT_EQ(Form.sgItems->item(0, 3)->text(), "Пож");
  // The selection still spans several cells, so Apply is offered again at once.
  EXPECT_TRUE(siren.btnApply->isEnabled());

  Select("Шлейфы");
  // These 16 wires fill the first row of the grid from end to end.
  SelectRun(0, 15);
  auto& wire = Shown<TFrameFireWire>();
  wire.cbWireType->setCurrentIndex(2);
  wire.chkWireVerification->setChecked(true);
  wire.btnApply->click();
  for (int i = 0; i < 16; ++i) EXPECT_EQ(Form.sgItems->item(0, i)->text(), "Дым") << i;
}

TEST_F(FireWindow, KeysTakeReportedCodesAndAppliedKeysAreChecked) {
  // The key frame ignores reported keys while it is hidden, so the window has to be shown first.
  Form.show();
  Select("Ключи");
  // With two keys selected the code must reach only the one under the cursor, while the level goes
  // to both.
  SelectRun(0, 1);
  auto& key = Shown<TFrameFireKey>();
  EXPECT_TRUE(Form.ShowReportedKey("0000000000ABCD"));
  EXPECT_EQ(key.edKeyPIN->text(), "0000000000ABCD");
  EXPECT_TRUE(key.btnApply->isEnabled());
  key.cbKeyAccessLevel->setCurrentIndex(2);
  key.btnApply->click();
  EXPECT_EQ(Fire().Keys.Find(0, false)->Digits, "0000000000ABCD");
  EXPECT_EQ(Fire().Keys.Find(0, false)->Level, 2);
  EXPECT_EQ(Fire().Keys.Find(1, false)->Level, 2);  // the level goes to the selection
  EXPECT_EQ(Fire().Keys.Find(1, false)->Digits, "");
  EXPECT_EQ(Form.Panel->ResultText, "");

  // The level 3 key of a new configuration is "0862"; the same code on level 1 is a duplicate.
  SelectRun(4, 4);
  key.edKeyPIN->setText("0862");
  key.cbKeyAccessLevel->setCurrentIndex(1);
  key.btnApply->click();
  // rfind with a start of 0 can match only at the beginning, so this asks whether the text starts
  // with the message and leaves open what follows it.
  EXPECT_EQ(Form.Panel->ResultText.rfind("!Дубликат ключа уровня 3!\r\n", 0), 0u) << Form.Panel->ResultText;
  // Emptied so that the exact comparison below sees only what Delete reports.
  Form.Panel->ResultText.clear();

  // Key 15 holds the level 3 code of the new configuration. Once it is deleted no key of that
  // level is left, which is what the message says.
  SelectRun(15, 15);
  key.btnDeleteKey->click();
  EXPECT_EQ(Fire().Keys.Find(15, false)->Level, 0);
  EXPECT_EQ(Form.Panel->ResultText, "!Не назначен ключ уровня 3!");
}

// Every kind edited through its frame, saved, loaded into another window and compared,
// field by field and as the panel's memory image.
TEST_F(FireWindow, ConfigurationEditedThroughEveryFrameComesBackFromItsFile) {
  Select("Новый объект");
  auto& object = Shown<TFrameFireObject>();
  object.edObjectName->setText("Котельная");
  object.edObjectAddress->setText("ул. Заводская, 1");
  object.dtpObjectDate->setDate(QDate(2026, 3, 8));
  object.seVerification->setValue(90);
  object.chkBpsLinkCheck->setChecked(true);
  // The number is above 2147483647, so it would not come through a signed 32-bit value anywhere on
  // its way.
  object.edBspSerialNum->setText("3999999999");
  // Ticking row 1 sets bit 1 of the module mask, which is the 2 expected further down.
  Script.OnExec = [](QDialog& dialog) {
    dynamic_cast<TFormModuleSelection&>(dialog).clbItems->SetChecked(1, true);
    return int(QDialog::Accepted);
  };
  object.gbModules->Button(4)->click();  // QD-1
  object.btnApply->click();

  Select("Шлейфы");
  SelectRun(5, 5);
  auto& wire = Shown<TFrameFireWire>();
  // Two wires are edited because mode 1 and verification exclude each other: wire 5 carries the
  // mode and wire 6 the verification.
  wire.cbWireType->setCurrentIndex(2);
  wire.cbWireMode->setCurrentIndex(1);
  wire.btnApply->click();
  SelectRun(6, 6);
  wire.cbWireType->setCurrentIndex(2);
  wire.chkWireVerification->setChecked(true);
  wire.btnApply->click();

  Select("Зоны оповещения");
  SelectRun(2, 2);
  auto& zone = Shown<TFrameFireZone>();
  zone.cbZoneType->setCurrentIndex(1);
  zone.TimeDelay.Edit->Seconds->setValue(40);
  zone.TimeWork.Edit->Minutes->setValue(3);
  zone.cbOffMode->setCurrentIndex(2);
  // The dialog answer has to be set before the click, and it replaces the module answer used
  // above. The wires are stored at once; the other zone fields wait for Apply.
  AnswerWires({5});
  zone.btnWires->click();
  zone.btnApply->click();

  Select("Выносные СЗО");
  SelectRun(10, 10);
  auto& ext = Shown<TFrameFireExtSiren>();
  ext.cbExtSZUType->setCurrentIndex(1);
  // 120 s is stored as 4 steps of 30 s.
  ext.seExtSzoDelay->setValue(120);
  ext.seZoneNo->setValue(7);
  ext.btnApply->click();

  Select("Внутренние СЗО");
  SelectRun(1, 1);
  auto& intSiren = Shown<TFrameFireIntSiren>();
  intSiren.cbSZUType->setCurrentIndex(2);
  intSiren.cbSZUMode->setCurrentIndex(1);
  intSiren.WorkTimeSZU.Edit->Seconds->setValue(100);
  intSiren.cbSZUOffMode->setCurrentIndex(1);
  AnswerWires({1, 2});
  intSiren.btnWires->click();
  intSiren.btnApply->click();

  Select("Реле");
  SelectRun(3, 3);
  auto& relay = Shown<TFrameFireRelay>();
  // The list position is not the stored number: entry 5 is stored as relay type 15.
  relay.cbRelayType->setCurrentIndex(5);
  relay.btnApply->click();
  SelectRun(4, 4);
  relay.cbRelayType->setCurrentIndex(3);
  // Row 6 becomes bit 6 of the troubles mask, 0x40.
  relay.chklbEventRelays->SetChecked(6, true);
  relay.TimeWork.Edit->Minutes->setValue(2);
  relay.cbOffMode->setCurrentIndex(3);
  AnswerWires({200});
  relay.btnWires->click();
  relay.btnApply->click();

  Select("Реле QD");
  // 69 is 2 * 32 + 5, which is the sixth module on the third relay.
  SelectRun(69, 69);  // relay 3 of module 6
  auto& qd = Shown<TFrameFireRelayQD>();
  qd.cbRelayType->setCurrentIndex(1);
  // One minute is stored as 0x81: the top bit marks minutes and the other bits hold the count.
  qd.TimeDelay.Edit->Minutes->setValue(1);
  qd.cbOffMode->setCurrentIndex(1);
  AnswerWires({255});
  qd.btnWires->click();
  qd.btnApply->click();

  Select("Ключи");
  SelectRun(1, 1);
  auto& key = Shown<TFrameFireKey>();
  key.edKeyPIN->setText("12ab");
  key.cbKeyAccessLevel->setCurrentIndex(2);
  key.btnApply->click();

  // The edits are checked before saving, so that a value which never reached the panel is not
  // taken for a fault of the file, and two sets of defaults do not pass as a match.
  TTarvikFire& edited = Fire();
  EXPECT_EQ(edited.VerificationTime, 90);
  EXPECT_TRUE(edited.BpsLinkCheck);
  EXPECT_EQ(edited.BpsSerial, 3999999999u);
  EXPECT_EQ(edited.Wires.Find(5, false)->WireMode(), 1);
  EXPECT_TRUE(edited.Wires.Find(6, false)->Verification);
  EXPECT_EQ(edited.ModuleMasks[8], 2u);
  EXPECT_EQ(edited.Relays.Find(3, false)->RelayType, 15);
  EXPECT_EQ(edited.Relays.Find(4, false)->TroublesMask, 0x40);
  EXPECT_EQ(edited.QdRelays.Find(69, false)->DelayTime, 0x81);
  EXPECT_EQ(edited.ExtSirens.Find(10, false)->DelayTime, 4);
  EXPECT_EQ(edited.Keys.Find(1, false)->Digits, "12ab");

  // The date and the image are copied now, because the panel behind this reference is replaced by
  // the new configuration below.
  const TDateTime date = edited.CreationDate;
  const TImage image = Encoded();
  const QString path = Files.filePath("fire.cfg");
  // The file name is queued for the file dialog that the next action opens; the load further down
  // needs one of its own.
  Script.FileAnswers.push_back(path);
  Form.actSaveToFile->trigger();
  Form.NewConfiguration(TPanelVariant::Fire);
  // The new configuration must differ from the saved one, or the comparison after loading would
  // prove nothing.
  ASSERT_NE(Encoded(), image);
  Script.FileAnswers.push_back(path);
  Form.actLoadFromFile->trigger();
  // The text of the last message is read only when the assertion fails, so an empty list is no
  // problem here.
  ASSERT_TRUE(Script.Messages.empty()) << Script.Messages.back().Text.toStdString();
  TTarvikFire& back = Fire();
  EXPECT_EQ(back.ObjectName, "Котельная");
  EXPECT_EQ(back.ObjectAddress, "ул. Заводская, 1");
  EXPECT_EQ(back.CreationDate, date);
  EXPECT_TRUE(back.BpsLinkCheck);
  EXPECT_EQ(back.BpsSerial, 3999999999u);
  EXPECT_TRUE(back.Wires.Find(6, false)->Verification);
  EXPECT_EQ(back.Zones.Find(2, false)->WiresMask, Wires({5}));
  EXPECT_EQ(back.IntSirens.Find(1, false)->WiresMask, Wires({1, 2}));
  EXPECT_EQ(back.Keys.Find(1, false)->Level, 2);
  // The image also covers the fields that are not compared by name above.
  EXPECT_EQ(Encoded(), image);
  // Shown again, the frames hold what was edited.
  Select("Реле");
  SelectRun(4, 4);
  auto& relayBack = Shown<TFrameFireRelay>();
  EXPECT_EQ(relayBack.cbRelayType->currentIndex(), 3);
  EXPECT_TRUE(relayBack.chklbEventRelays->Checked(6));
  EXPECT_EQ(relayBack.btnWires->text(), "Шлейфы - [1]");
  // Filling from the loaded relay is no edit, so Apply stays off.
  EXPECT_FALSE(relayBack.btnApply->isEnabled());
  Select("Шлейфы");
  SelectRun(6, 6);
  EXPECT_TRUE(Shown<TFrameFireWire>().chkWireVerification->isChecked());
  // The object's node now bears the loaded name, so it can no longer be found under the old text.
  Select("Котельная");
  auto& objectBack = Shown<TFrameFireObject>();
  EXPECT_TRUE(objectBack.chkBpsLinkCheck->isChecked());
  EXPECT_EQ(objectBack.edBspSerialNum->text(), "3999999999");
}

TEST_F(FireWindow, EveryEditThroughAFrameIsUnsavedWork) {
  // Each part begins with a configuration known to be unmodified, so a flag raised by the part
  // before cannot pass for its own.
  const auto freshConfiguration = [this] {
    Form.NewConfiguration(TPanelVariant::Fire);
    ASSERT_FALSE(Form.IsModified());
  };
  auto& object = Show<TFrameFireObject>("Новый объект");
  object.edObjectName->setText("Склад");
  EXPECT_FALSE(Form.IsModified());  // not yet applied
  object.btnApply->click();
  EXPECT_TRUE(Form.IsModified());

  freshConfiguration();
  auto& modules = Show<TFrameFireObject>("Новый объект");
  Script.OnExec = [](QDialog&) { return int(QDialog::Rejected); };
  // A cancelled dialog must leave the configuration unmodified; the same button is then pressed
  // again with an accepting answer.
  modules.gbModules->Button(0)->click();
  EXPECT_FALSE(Form.IsModified());
  Script.OnExec = [](QDialog& dialog) {
    dynamic_cast<TFormModuleSelection&>(dialog).clbItems->SetChecked(0, true);
    return int(QDialog::Accepted);
  };
  modules.gbModules->Button(0)->click();
  // The module dialog stores its mask itself, so the flag is raised without a click on Apply.
  EXPECT_TRUE(Form.IsModified());

  freshConfiguration();
  auto& siren = Show<TFrameFireExtSiren>("Выносные СЗО");
  SelectRun(0, 0);
  siren.cbExtSZUType->setCurrentIndex(1);
  siren.btnApply->click();
  EXPECT_TRUE(Form.IsModified());

  freshConfiguration();
  auto& zone = Show<TFrameFireZone>("Зоны оповещения");
  SelectRun(0, 1);
  // As with the modules, accepting the wire dialog is enough to count as a change.
  AnswerWires({4});
  zone.btnWires->click();
  EXPECT_TRUE(Form.IsModified());
}

}  // namespace
