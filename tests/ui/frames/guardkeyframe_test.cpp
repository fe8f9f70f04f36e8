// The guard key frame: the two display forms of the code, the duplicate and Alesya
// marks, what each level shows, deleting, the automatic sorting, copying the zone to a
// selection, the key checks, and codes from the panel and from the key reader.
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>

#include "adapters/keyro.h"
#include "frametest.h"
#include "model/tarvikguard.h"
#include "sim/simkeyreader.h"
#include "ui/frames/errormark.h"
#include "ui/frames/guard/guardkeyframe.h"
#include "ui/frames/keyreaderwait.h"
#include "ui/main/apptitle.h"

namespace {

// Drives the guard key frame through simulated typing and clicks and compares its fields, marks
// and buttons with the key records behind them. The fixture opens a new guard configuration at the
// ХОЗ keys. A typical test plants a record, shows its row with Cell, edits the fields, clicks
// Apply and reads the record back, so the planting has to come before Cell. Rows count from 0 and
// key numbers from 1: Cell(6) shows key 7. A second fixture adds a simulated key reader, whose
// codes arrive with a delay and have to be waited for.
class GuardKeyFrame : public FrameWindow {
protected:
  GuardKeyFrame() {
    Form.NewConfiguration(TPanelVariant::Guard);
    Frame = &Show<TFrameGuardKey>("Ключи ХОЗ");
  }
  TTarvikGuard& Guard() { return dynamic_cast<TTarvikGuard&>(*Form.Panel); }
  // Level 0 holds the ХОЗ keys, and the number is the one counted from 1. The result of the search
  // is dereferenced unchecked, so the number must exist.
  TTarvikKey& Hoz(int number) { return *Guard().Keys.FindByLevel(0, number - 1, false); }
  void Type(const QString& text) {
    // The key clicks go through the field's own input handling, so its limits apply to them;
    // without the clear they would be added to the code already shown.
    Frame->ceKeyPIN->clear();
    QTest::keyClicks(Frame->ceKeyPIN, text);
  }
  // The code bytes of ХОЗ key 1 in the image a write leaves in the panel.
  std::vector<uint8_t> WrittenCode() {
    // The records reach the image only through this call. The longest code, 14 hex digits, packs
    // into the 7 bytes copied below.
    Guard().EncodeForWrite();
    const auto record = Guard().Image.begin() + GuardKeyBase(gklHoz);
    return {record, record + 7};
  }
  TFrameGuardKey* Frame = nullptr;
};

TEST_F(GuardKeyFrame, WiegandFormRoundTripsTheLeadingZeros) {
  Hoz(1).Digits = "0012AB34CD56";
  Cell(0);
  EXPECT_EQ(Frame->ceKeyPIN->text(), "0012AB34CD56");
  Frame->cbKeyFormat->setCurrentIndex(kfWiegand);
  // The 12 digits are read as one hexadecimal number: 0x12 * 2^32 + 0xAB34CD56 = 77309411328 +
  // 2872364374 = 80181775702. The leading zeros are lost in the number, so storing it has to put
  // them back.
  EXPECT_EQ(Frame->ceKeyPIN->text(), "80181775702");
  // Showing the code in another form is no edit.
  EXPECT_FALSE(Frame->btnApply->isEnabled());
  Type("80181775702");
  Frame->btnApply->click();
  EXPECT_EQ(Hoz(1).Digits, "0012AB34CD56");
  Frame->cbKeyFormat->setCurrentIndex(kfDallas);
  EXPECT_EQ(Frame->ceKeyPIN->text(), "0012AB34CD56");
  // The next key is shown in the form chosen, as its record holds it.
  Hoz(2).Digits = "FF";
  Frame->cbKeyFormat->setCurrentIndex(kfWiegand);
  Cell(1);
  // A short code is filled with zeros on the right, not on the left: FF counts as FF0000000000,
  // which is 255 * 2^40.
  EXPECT_EQ(Frame->ceKeyPIN->text(), "280375465082880");
}

TEST_F(GuardKeyFrame, KeyReadBackKeepsItsCodeThroughTheWiegandForm) {
  struct TCase {
    const char* Digits;
    const char* Wiegand;
  };
  // A seventh byte of 00 is left out of the number, so 0012AB34CD5600 shows the same number as its
  // first 12 digits, while 0123456789ABCD is read whole. 0593 is filled to 059300000000, or 1427 *
  // 2^32. Different digit strings can therefore share one number, and a record whose code was not
  // edited must keep its own string instead of one rebuilt from the number.
  for (const TCase& item : {TCase{"0012AB34CD5600", "80181775702"}, TCase{"00001234567890", "78187493520"},
                            TCase{"0123456789ABCD", "320255973501901"}, TCase{"0593", "6128918331392"}}) {
    SCOPED_TRACE(item.Digits);
    Frame->cbKeyFormat->setCurrentIndex(kfDallas);
    Hoz(1).Digits = item.Digits;
    Cell(0);
    Frame->cbKeyFormat->setCurrentIndex(kfWiegand);
    EXPECT_EQ(Frame->ceKeyPIN->text(), item.Wiegand);
    Frame->seKeyZone->setValue(7);
    Frame->btnApply->click();
    EXPECT_EQ(Hoz(1).Digits, item.Digits);
    // The zone field counts from 1 and the record from 0.
    EXPECT_EQ(Hoz(1).ZoneIndex, 6);
    // Back in the Dallas form the field shows the code as it was.
    Frame->cbKeyFormat->setCurrentIndex(kfDallas);
    EXPECT_EQ(Frame->ceKeyPIN->text(), item.Digits);
    EXPECT_FALSE(Frame->btnApply->isEnabled());
  }
}

TEST_F(GuardKeyFrame, TypedCardShowsTheSameNumberAfterAWriteAndARead) {
  Frame->cbKeyFormat->setCurrentIndex(kfWiegand);
  // 281474976710655 is 2^48 - 1, the largest number that fits six bytes; 281474976710657 is 2^48 +
  // 1 and needs the seventh.
  for (const char* number : {"1", "80181775702", "281474976710655", "281474976710657"}) {
    SCOPED_TRACE(number);
    Cell(0);
    Type(number);
    Frame->btnApply->click();
    const std::vector<uint8_t> written = WrittenCode();
    // Rebuilds the key records from the image just encoded, as a read from the panel would, so the
    // digits are now those the bytes give and not those the typing left.
    Guard().DecodeImage();
    Cell(0);
    EXPECT_EQ(Frame->ceKeyPIN->text(), number);
    // Applying the key read back writes the same code again.
    Frame->seKeyZone->setValue(Frame->seKeyZone->value() + 1);
    // Only the zone was changed, which makes the frame apply the key while its code field stays
    // untouched.
    Frame->btnApply->click();
    EXPECT_EQ(WrittenCode(), written);
  }
}

TEST_F(GuardKeyFrame, FieldTakesOnlyDigitsOfItsForm) {
  Type("12g!a b");
  // The g, the exclamation mark and the space are refused, and the small letter is stored as a
  // capital.
  EXPECT_EQ(Frame->ceKeyPIN->text(), "12AB");
  Type("123456789ABCDEF0");
  EXPECT_EQ(Frame->ceKeyPIN->text(), "123456789ABCDE");
  Frame->cbKeyFormat->setCurrentIndex(kfWiegand);
  Type("12A3");
  EXPECT_EQ(Frame->ceKeyPIN->text(), "123");
  // No more than the largest code of 14 hex digits.
  Type("720575940379279359");
  // The limit is 2^56 - 1. The first 17 digits typed are exactly that number, so the eighteenth is
  // refused.
  EXPECT_EQ(Frame->ceKeyPIN->text(), "72057594037927935");
  Frame->btnApply->click();
  EXPECT_EQ(Hoz(1).Digits, "FFFFFFFFFFFFFF");
}

TEST_F(GuardKeyFrame, DuplicateCodeIsMarkedButStored) {
  Hoz(3).Digits = "ABC";
  Cell(6);
  Type("ABC");
  EXPECT_EQ(Frame->KeyPINMark->Hint(), "Дубликат ключа №3");
  EXPECT_EQ(Frame->ceKeyPIN->accessibleDescription(), "Дубликат ключа №3");
  Frame->btnApply->click();
  EXPECT_EQ(Hoz(7).Digits, "ABC");
  // The mark is a warning only: the duplicate has been stored and stays marked.
  EXPECT_TRUE(Frame->KeyPINMark->Active());
  Type("ABD");
  EXPECT_FALSE(Frame->KeyPINMark->Active());
  // Key 3 is checked against the others, not against itself.
  Cell(2);
  // ABD was typed for key 7 but not applied, so the record still holds ABC and key 3 is compared
  // with that.
  EXPECT_EQ(Frame->KeyPINMark->Hint(), "Дубликат ключа №7");
  // A ГЗ key is checked against every ХОЗ key.
  Guard().Keys.FindByLevel(1, 2, false)->Digits = "ABC";
  Select("Ключи ГЗ");
  Cell(2);
  // Keys 3 and 7 of ХОЗ both hold ABC by now; the hint names the lower number.
  EXPECT_EQ(Frame->KeyPINMark->Hint(), "Дубликат ключа №3");
}

TEST_F(GuardKeyFrame, AlesyaNumberInUseIsMarked) {
  // One hex digit stands for each of the eight card fields, in order, and 0 means no card. The C
  // in the seventh place is number 12 in seCards[6].
  Hoz(4).AliceCards = "000000C0";
  Hoz(1).AliceCards = "0C000000";
  Cell(0);
  EXPECT_EQ(Frame->seCards[1]->value(), 12);
  EXPECT_EQ(Frame->CardMarks[1]->Hint(), "Ключ АСОС \"Алеся\" №12 уже используется в ключе ХОЗ №4");
  Frame->seCards[1]->setValue(0);
  EXPECT_FALSE(Frame->CardMarks[1]->Active());
  Frame->seCards[5]->setValue(12);
  EXPECT_TRUE(Frame->CardMarks[5]->Active());
  // A number in use is marked but does not block Apply; it ends up as the C in the sixth place
  // below.
  EXPECT_TRUE(Frame->btnApply->isEnabled());
  Type("1");
  Frame->seKeyZone->setValue(9);
  Frame->btnApply->click();
  EXPECT_EQ(Hoz(1).AliceCards, "00000C00");
  EXPECT_EQ(Hoz(1).ZoneIndex, 8);
}

TEST_F(GuardKeyFrame, LevelsAboveHozShowOnlyTheCode) {
  struct TCase {
    const char* Node;
    bool Hoz;
  };
  for (const TCase& item : {TCase{"Ключи ХОЗ", true}, TCase{"Ключи ГЗ", false}, TCase{"Ключи МОНТЕР", false},
                            TCase{"Ключи МАСТЕР", false}}) {
    SCOPED_TRACE(item.Node);
    Select(item.Node);
    // The four levels share one frame object, so the Frame pointer stays good after Select.
    EXPECT_EQ(Form.CurrentFrame(), Frame);
    EXPECT_EQ(Frame->seKeyZone->isVisibleTo(Frame), item.Hoz);
    EXPECT_EQ(Frame->gbTranslator->isVisibleTo(Frame), item.Hoz);
    EXPECT_TRUE(Frame->ceKeyPIN->isVisibleTo(Frame));
  }
  // A МАСТЕР key keeps no zone and no cards.
  Guard().Keys.FindByLevel(3, 0, false)->ZoneIndex = 5;
  Cell(0);
  Type("77");
  Frame->btnApply->click();
  const TTarvikKey& master = *Guard().Keys.FindByLevel(3, 0, false);
  EXPECT_EQ(master.Digits, "77");
  EXPECT_EQ(master.ZoneIndex, 0);
  EXPECT_EQ(master.AliceCards, "");
}

TEST_F(GuardKeyFrame, DeleteEmptiesTheKeyAndAppliesIt) {
  Hoz(1).Digits = "1234";
  Hoz(1).ZoneIndex = 3;
  Hoz(1).AliceCards = "10000000";
  Cell(0);
  Frame->btnDeleteKey->click();
  EXPECT_EQ(Hoz(1).Digits, "");
  EXPECT_EQ(Hoz(1).ZoneIndex, 0);
  EXPECT_EQ(Hoz(1).AliceCards, "");
  // The deletion has already reached the record without a click on Apply, so nothing is left to
  // apply.
  EXPECT_FALSE(Frame->btnApply->isEnabled());
  EXPECT_EQ(Form.sgItems->item(0, 0)->text(), "-");
}

TEST_F(GuardKeyFrame, AutoSortReportsRunningOutOfNumbers) {
  Guard().Wires.Find(0, false)->WireType = 1;
  // Sixteen keys get a code, but a card number is one hex digit and 0 means none, which leaves 15
  // numbers. Key 16 gets number 1 and key 31 finds none left.
  for (int number = 16; number <= 31; ++number) Hoz(number).Digits = "A" + std::to_string(number);
  Frame->btnAutoSort->click();
  ASSERT_EQ(Script.Messages.size(), 1u);
  EXPECT_EQ(Script.Messages[0].Kind, TMessageKind::Error);
  EXPECT_EQ(Script.Messages[0].Title, ApplicationTitle);
  EXPECT_EQ(Script.Messages[0].Text,
            "Автосортировка не может быть выполнена в полном объеме:\rсписок ключей АСОС \"Алеся\" исчерпан.");
  EXPECT_EQ(Hoz(16).AliceCards, "10000000");
  EXPECT_EQ(Hoz(31).AliceCards, "00000000");
  // The sorting is no edit of the frame.
  EXPECT_FALSE(Frame->btnApply->isEnabled());
  // Fifteen keys with a code are left for the 15 numbers, so the same sorting now ends without a
  // message.
  Hoz(31).Digits.clear();
  Script.Messages.clear();
  Frame->btnAutoSort->click();
  EXPECT_TRUE(Script.Messages.empty());
}

TEST_F(GuardKeyFrame, ZoneGoesToTheSelectedHozKeysAndTheMasterCheckRuns) {
  Hoz(2).Digits = "22";
  SelectRun(0, 2);
  Type("11");
  Frame->seKeyZone->setValue(5);
  Frame->btnApply->click();
  // Only the zone spreads over the selection. Key 2 keeps its own code, and key 3 gets the zone
  // although no code was set for it.
  for (int number : {1, 2, 3}) EXPECT_EQ(Hoz(number).ZoneIndex, 4) << number;
  EXPECT_EQ(Hoz(1).Digits, "11");
  EXPECT_EQ(Hoz(2).Digits, "22");
  EXPECT_TRUE(Guard().ResultText.empty());
  // Emptied behind the frame's back: the check looks at the whole configuration, so applying an
  // unrelated ХОЗ key reports it.
  Guard().Keys.FindByLevel(3, 0, false)->Digits.clear();
  Cell(0);
  Frame->seKeyZone->setValue(6);
  Frame->btnApply->click();
  EXPECT_EQ(Guard().ResultText, "!Не назначен ключ МАСТЕР!");
}

TEST_F(GuardKeyFrame, KeyReportedByThePanelGoesIntoTheVisibleField) {
  Frame->cbKeyFormat->setCurrentIndex(kfWiegand);
  Guard().LastKeyCode = "000000000000FF";
  Guard().OnKey.Notify(Guard());
  EXPECT_EQ(Frame->ceKeyPIN->text(), "255");
  EXPECT_TRUE(Frame->btnApply->isEnabled());
  // Taking the code also empties it in the panel object, so one report is used once.
  EXPECT_TRUE(Guard().LastKeyCode.empty());
  // The 12 digits 0000000000FF would show as 255 too, so the number alone cannot tell which bytes
  // the key really has.
  Frame->btnApply->click();
  // The reported code is stored as it came, not through its Wiegand form.
  EXPECT_EQ(Hoz(1).Digits, "000000000000FF");
  // Another node's frame takes no code.
  Select("Шлейфы");
  EXPECT_FALSE(Form.ShowReportedKey("01"));
}

TEST_F(GuardKeyFrame, KeyButtonWithoutAReaderSaysHowToChooseOne) {
  EXPECT_FALSE(Frame->ceKeyPINButton->isEnabled());
  EXPECT_EQ(Frame->ceKeyPINButton->toolTip(), KeyReaderMissingHint);
  // Start refuses when no reader is open, and no wait begins.
  EXPECT_FALSE(Form.KeyWait->Start([](const std::string&) {}));
}

// Adds an open simulated reader to the key frame. Opening finishes later than the call, so the
// constructor waits for it up to 2 seconds.
class GuardKeyReader : public GuardKeyFrame {
protected:
  GuardKeyReader() {
    Devices.Plug("KR000042", "KEYRO reader", Reader);
    Form.KeyReader->Open("KEYRO reader:KR000042");
    EXPECT_TRUE(QTest::qWaitFor([this] { return Form.KeyReader->IsOpen(); }, 2000));
    Form.UpdateChangesLabel();
  }
  // Initialised before the constructor body runs, so Plug is given a reader that exists.
  std::shared_ptr<TSimKeyReader> Reader = std::make_shared<TSimKeyReader>();
};

TEST_F(GuardKeyReader, TouchedKeyIsWrittenAsTyped) {
  EXPECT_TRUE(Frame->ceKeyPINButton->isEnabled());
  EXPECT_EQ(Frame->ceKeyPINButton->toolTip(), KeyReadHint);
  Frame->ceKeyPINButton->click();
  EXPECT_TRUE(Form.KeyWait->Waiting());
  EXPECT_TRUE(Form.KeyWait->Window->isVisible());
  // The reader sends the lowest byte first and the field shows the bytes in reverse order, 56 CD
  // ... 00 00 becoming 000012AB34CD56.
  Reader->Touch({0x56, 0xCD, 0x34, 0xAB, 0x12, 0x00, 0x00});
  ASSERT_TRUE(QTest::qWaitFor([this] { return !Frame->ceKeyPIN->text().isEmpty(); }, 2000));
  EXPECT_EQ(Frame->ceKeyPIN->text(), "000012AB34CD56");
  EXPECT_FALSE(Form.KeyWait->Waiting());
  EXPECT_FALSE(Form.KeyWait->Window->isVisible());
  EXPECT_TRUE(Frame->btnApply->isEnabled());
  // A key touched with no wait running goes nowhere.
  Frame->ceKeyPIN->clear();
  Reader->Touch({0x01, 0, 0, 0, 0, 0, 0});
  // There is no event to wait for when nothing should happen, so a wrongly passed code gets 50 ms
  // to show up.
  QTest::qWait(50);
  EXPECT_TRUE(Frame->ceKeyPIN->text().isEmpty());
}

TEST_F(GuardKeyReader, WaitEndsByCancelOrAfterItsLimit) {
  Frame->ceKeyPINButton->click();
  EXPECT_FALSE(Frame->btnApply->isEnabled());
  QTest::keyClick(Form.KeyWait->Window, Qt::Key_Escape);
  EXPECT_FALSE(Form.KeyWait->Waiting());
  EXPECT_FALSE(Form.KeyWait->Window->isVisible());
  Frame->ceKeyPINButton->click();
  auto* cancel = Form.KeyWait->Window->findChild<QPushButton*>();
  ASSERT_NE(cancel, nullptr);
  EXPECT_EQ(cancel->text(), "Отмена");
  cancel->click();
  EXPECT_FALSE(Form.KeyWait->Waiting());
  // Set before the wait starts, to keep the test short.
  Form.KeyWait->LimitMs = 200;
  Frame->ceKeyPINButton->click();
  ASSERT_TRUE(QTest::qWaitFor([this] { return !Form.KeyWait->Waiting(); }, 2000));
  // Exactly one message: the two cancelled waits before it ended silently.
  ASSERT_EQ(Script.Messages.size(), 1u);
  EXPECT_EQ(Script.Messages[0].Text, KeyReaderTimeOutText);
  Reader->Touch({0x01, 0, 0, 0, 0, 0, 0});
  QTest::qWait(50);
  EXPECT_TRUE(Frame->ceKeyPIN->text().isEmpty());
  EXPECT_FALSE(Frame->btnApply->isEnabled());
}

}  // namespace
