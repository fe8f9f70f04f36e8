// The fire object frame: filling from the panel object, the serial number limits while
// typing and pasting, the module address dialog and what Apply writes.
#include "ui/frames/fire/fireobjectframe.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>

#include "model/tarvikfire.h"
#include "ui/dialogs/selection.h"
#include "ui/frames/modulefields.h"
#include "ui/scripteddialogs.h"

namespace {

// Checks the fire object frame against a new panel configuration, driving its widgets as a user
// would and reading the result from the panel object. Ordinary fields reach the panel only through
// Apply, while a confirmed module dialog writes its address mask at once. The scripted OnExec
// callback stands in for the user in that dialog and has to be set before a module button is
// clicked. The panel and the dialog are declared before the frame, which is given their addresses,
// so they outlive it.
class FireObjectFrame : public ::testing::Test {
protected:
  FireObjectFrame() {
    Panel.NewConfiguration();
    Frame.SetModuleDialog(&ModuleDialog);
    Frame.SetPanel(&Panel);
    Frame.show();
  }
  // The position of a module type's field.
  int Field(const QString& label) {
    // An unknown label fails the test but still returns 0, so the caller goes on with the first
    // field.
    for (int i = 0; i < Frame.gbModules->Count(); ++i)
      if (Frame.gbModules->Field(i)->accessibleName() == label) return i;
    ADD_FAILURE() << label.toStdString();
    return 0;
  }
  // Keys arrive one at a time, so the limit is applied after each digit, unlike the pasted texts,
  // which come in whole.
  void TypeSerial(const QString& keys) {
    Frame.edBspSerialNum->setFocus();
    QTest::keyClicks(Frame.edBspSerialNum, keys);
  }

  TScriptedDialogs Script;
  TTarvikFire Panel;
  TFormModuleSelection ModuleDialog;
  TFrameFireObject Frame;
};

TEST_F(FireObjectFrame, ShowsThePanelObjectAndAppliesEveryField) {
  EXPECT_EQ(Frame.edObjectName->text(), "Новый объект");
  EXPECT_EQ(Frame.seVerification->value(), 60);
  EXPECT_EQ(Frame.edBspSerialNum->text(), "123456");
  EXPECT_FALSE(Frame.chkBpsLinkCheck->isChecked());
  EXPECT_FALSE(Frame.btnApply->isEnabled());
  EXPECT_EQ(Frame.seVerification->minimum(), 1);
  EXPECT_EQ(Frame.seVerification->maximum(), 255);
  EXPECT_EQ(Frame.edObjectName->maxLength(), 80);

  Frame.edObjectName->setText("Склад №2");
  EXPECT_TRUE(Frame.btnApply->isEnabled());
  Frame.edObjectAddress->setText("ул. Лесная, 5");
  Frame.dtpObjectDate->setDate(QDate(2026, 12, 21));
  // The spin box cuts 300 down to its maximum, so 255 is what Apply stores.
  Frame.seVerification->setValue(300);
  Frame.chkBpsLinkCheck->setChecked(true);
  Frame.edBspSerialNum->setText("987");
  Frame.btnApply->click();
  EXPECT_EQ(Panel.ObjectName, "Склад №2");
  EXPECT_EQ(Panel.ObjectAddress, "ул. Лесная, 5");
  // The date is stored as days counted from 30 December 1899: 21 December 2026 is day 46377.
  EXPECT_EQ(Panel.CreationDate, 46377.0);
  EXPECT_EQ(Panel.VerificationTime, 255);
  EXPECT_TRUE(Panel.BpsLinkCheck);
  EXPECT_EQ(Panel.BpsSerial, 987u);
  EXPECT_FALSE(Frame.btnApply->isEnabled());

  // An empty serial number is accepted and stored as 0.
  Frame.edBspSerialNum->clear();
  Frame.btnApply->click();
  EXPECT_EQ(Panel.BpsSerial, 0u);
}

TEST_F(FireObjectFrame, SerialNumberStaysWithinTheBound) {
  Frame.edBspSerialNum->clear();
  TypeSerial("400000000");
  TypeSerial("1");  // 4000000001 is refused
  EXPECT_EQ(Frame.edBspSerialNum->text(), "400000000");
  // The 0 completes 4000000000, the bound itself, and is taken; the x is refused. One more 0 would
  // pass the bound and is refused too.
  TypeSerial("0x");
  EXPECT_EQ(Frame.edBspSerialNum->text(), "4000000000");
  TypeSerial("0");
  EXPECT_EQ(Frame.edBspSerialNum->text(), "4000000000");
  QTest::keyClick(Frame.edBspSerialNum, Qt::Key_Backspace);
  EXPECT_EQ(Frame.edBspSerialNum->text(), "400000000");

  struct TPaste {
    QString Text, Shown;
  };
  // Pasted text is corrected where typing is refused: leading zeros go and 4000000001 drops to the
  // bound. A sign or a letter empties the field.
  for (const TPaste& paste :
       {TPaste{"0042", "42"}, TPaste{"4000000001", "4000000000"}, TPaste{"-7", ""}, TPaste{"12a", ""}}) {
    // Without the selection the text would be joined to what the previous case left.
    Frame.edBspSerialNum->selectAll();
    Frame.edBspSerialNum->insert(paste.Text);
    EXPECT_EQ(Frame.edBspSerialNum->text(), paste.Shown) << paste.Text.toStdString();
  }
  // Enter in the field does not apply.
  Frame.edBspSerialNum->setText("5");
  QTest::keyClick(Frame.edBspSerialNum, Qt::Key_Return);
  EXPECT_EQ(Panel.BpsSerial, 123456u);
}

TEST_F(FireObjectFrame, ConfirmedModuleDialogStoresTheMaskAtOnce) {
  QString title;
  int offered = 0;
  Script.OnExec = [&](QDialog& dialog) {
    auto& modules = dynamic_cast<TFormModuleSelection&>(dialog);
    title = modules.windowTitle();
    offered = modules.clbItems->count();
    modules.clbItems->SetChecked(0, true);
    modules.clbItems->SetChecked(2, true);
    return int(QDialog::Accepted);
  };
  // A field's position is not its mask index: QG-1 is at position 7 but uses ModuleMasks[3], and
  // QD-1 is at 4 but uses ModuleMasks[8].
  const int qg = Field("QG-1");
  Frame.gbModules->Button(qg)->click();
  EXPECT_EQ(title, "Адреса модулей QG-1");
  EXPECT_EQ(offered, 8);
  // Items 0 and 2 set bits 0 and 2, 1 + 4 = 5; the field shows the number of chosen addresses, 2.
  EXPECT_EQ(Panel.ModuleMasks[3], 5u);
  EXPECT_EQ(Frame.gbModules->Field(qg)->text(), "2");
  EXPECT_TRUE(Frame.btnApply->isEnabled());

  // A cancelled dialog changes nothing.
  Script.OnExec = [](QDialog& dialog) {
    // Everything is ticked before the rejection, so a mask written in spite of it would not stay
    // 0.
    dynamic_cast<TFormModuleSelection&>(dialog).clbItems->SetAllChecked(true);
    return int(QDialog::Rejected);
  };
  Frame.gbModules->Button(Field("QD-1"))->click();
  EXPECT_EQ(Panel.ModuleMasks[8], 0u);
  EXPECT_EQ(Frame.gbModules->Field(Field("QD-1"))->text(), "0");
}

TEST_F(FireObjectFrame, OffersTheTenFireModuleTypesWithTheirAddressCounts) {
  const std::pair<QString, int> rows[] = {{"QL-1", 4}, {"QL-2", 32}, {"QR-2", 32}, {"QB-1", 32}, {"QD-1", 32},
                                          {"QT-3", 8}, {"QT-4", 16}, {"QG-1", 8},  {"QX-1", 32}, {"QF-1", 32}};
  // The count is asserted first because the loop uses each row's index on the frame's fields.
  ASSERT_EQ(Frame.gbModules->Count(), int(std::size(rows)));
  for (int i = 0; i < int(std::size(rows)); ++i) {
    EXPECT_EQ(Frame.gbModules->Field(i)->accessibleName(), rows[i].first);
    // Reset for each row, so a button that opens no dialog fails instead of passing on the
    // previous count.
    int offered = 0;
    Script.OnExec = [&](QDialog& dialog) {
      offered = dynamic_cast<TFormModuleSelection&>(dialog).clbItems->count();
      return int(QDialog::Rejected);
    };
    Frame.gbModules->Button(i)->click();
    EXPECT_EQ(offered, rows[i].second) << rows[i].first.toStdString();
  }
}

}  // namespace
