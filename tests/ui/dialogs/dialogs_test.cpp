// The adapter and reader headers come before Qt's, which defines "signals" as a keyword.
#include "adapters/fenra.h"
#include "adapters/ftdisystem.h"
#include "adapters/ftdivirtual.h"
#include "adapters/keyro.h"
#include "sim/canbus.h"
#include "sim/simadapter.h"
#include "sim/simkeyreader.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDesktopServices>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <chrono>
#include <thread>

#include "model/tarvikmodules.h"
#include "ui/scripteddialogs.h"
#include "ui/dialogs/about.h"
#include "ui/dialogs/keyroselectform.h"
#include "ui/dialogs/lineselection.h"
#include "ui/dialogs/selection.h"
#include "ui/dialogs/selfenra.h"

namespace {

using namespace std::chrono_literals;

// Polls until the condition holds, for at most 5 seconds.
template <class F>
bool Eventually(F&& condition) {
  // A steady clock keeps the limit at 5 seconds even if the system time is changed during the
  // wait.
  const auto until = std::chrono::steady_clock::now() + 5s;
  // The condition is tested before the deadline, so one that already holds returns at once without
  // a sleep.
  while (!condition()) {
    if (std::chrono::steady_clock::now() > until) return false;
    // The test has no event loop of its own running, so queued Qt events are delivered here; the
    // short sleep then leaves time to the other threads.
    QCoreApplication::processEvents();
    std::this_thread::sleep_for(1ms);
  }
  return true;
}

// Where a click lands on the check box at the left of an item.
QPoint CheckBoxPoint(QListWidget& list, int row) {
  // The rectangle is in viewport coordinates, which is why clicks go to the viewport and not to
  // the list. The row has to be scrolled into view for the point to hit it.
  const QRect rect = list.visualItemRect(list.item(row));
  return {rect.left() + 10, rect.center().y()};
}

void ClickCheckBox(QListWidget& list, int row) {
  QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, CheckBoxPoint(list, row));
}

// Counts ticks, not highlighted rows; each ticked row adds 1.
int CheckedCount(const TCheckListBox& list) {
  int n = 0;
  for (int row = 0; row < list.count(); ++row) n += list.Checked(row);
  return n;
}

// Turns CR LF into the plain LF that the label holds, so that the two texts can be compared
// directly.
QString Description(int type, int address) {
  return QString::fromStdString(ModuleDescription(type, address)).replace("\r\n", "\n");
}

// --- wire selection ---------------------------------------------------------------

class WireSelectionTest : public ::testing::Test {
protected:
  // The items are created first because the mask ticks existing rows. The form is shown last, so
  // that the rows have a place on screen for the clicks.
  void Fill(const TWireSet& mask, bool readOnly) {
    Form.SetWireCount(256);
    Form.SetWireMask(mask);
    Form.setWindowTitle("Шлейфы сигнализации");
    Form.SetReadOnly(readOnly);
    Form.show();
  }

  TWireSelectionForm Form;
};

TEST_F(WireSelectionTest, ReadOnlyShowsTicksAllowsOnlyClosing) {
  TWireSet mask{};
  // Bits count from 0 and captions from 1: bit 9 is the tick of №10 and bit 255 that of №256, the
  // last item.
  BitSet(mask.data(), 0);
  BitSet(mask.data(), 9);
  BitSet(mask.data(), 255);
  Fill(mask, true);

  ASSERT_EQ(Form.clbItems->count(), 256);
  EXPECT_EQ(Form.clbItems->item(0)->text(), "№1");
  EXPECT_EQ(Form.clbItems->item(255)->text(), "№256");
  EXPECT_TRUE(Form.clbItems->Checked(0));
  EXPECT_TRUE(Form.clbItems->Checked(9));
  EXPECT_TRUE(Form.clbItems->Checked(255));
  EXPECT_EQ(CheckedCount(*Form.clbItems), 3);
  for (QPushButton* button : {Form.btnApply, Form.btnSelect, Form.btnSelectAll, Form.btnClearAll})
    EXPECT_FALSE(button->isEnabled()) << button->text().toStdString();
  EXPECT_TRUE(Form.btnClose->isEnabled());

  // Row 1 starts unticked, so a click that got through the read-only state would show as a new
  // tick.
  ClickCheckBox(*Form.clbItems, 1);
  EXPECT_FALSE(Form.clbItems->Checked(1));

  // The form was opened with show(), so the result is taken from the argument of the finished
  // signal.
  QSignalSpy finished(&Form, &QDialog::finished);
  QTest::mouseClick(Form.btnClose, Qt::LeftButton);
  ASSERT_EQ(finished.count(), 1);
  EXPECT_EQ(finished.first().first().toInt(), int(QDialog::Rejected));
  EXPECT_FALSE(Form.isVisible());

  // The same click ticks the item once the list may be changed.
  Form.SetReadOnly(false);
  // The Close button has hidden the form, and it must be visible again for the click to land on a
  // row.
  Form.show();
  ClickCheckBox(*Form.clbItems, 1);
  EXPECT_TRUE(Form.clbItems->Checked(1));
  EXPECT_TRUE(Form.btnApply->isEnabled());
}

TEST_F(WireSelectionTest, SelectTicksHighlightedAndSelectAllTicksEveryItemUnhighlighted) {
  Fill(TWireSet{}, false);
  // Highlighting and ticking are separate states: this highlights the row but leaves its box empty
  // until the Select button carries it over.
  Form.clbItems->item(3)->setSelected(true);
  Form.clbItems->item(200)->setSelected(true);

  QTest::mouseClick(Form.btnSelect, Qt::LeftButton);
  EXPECT_EQ(CheckedCount(*Form.clbItems), 2);
  EXPECT_TRUE(Form.clbItems->Checked(3));
  EXPECT_TRUE(Form.clbItems->Checked(200));

  QTest::mouseClick(Form.btnSelectAll, Qt::LeftButton);
  EXPECT_EQ(CheckedCount(*Form.clbItems), 256);
  // Ticking all rows also drops the highlight on rows 3 and 200, so a later Select doesn't act on
  // an old choice.
  EXPECT_TRUE(Form.clbItems->selectedItems().isEmpty());
}

TEST_F(WireSelectionTest, ClearAllGivesZeroMask) {
  TWireSet all;
  // Starting with all bits set gives the button something to clear in each position.
  all.fill(0xFF);
  Fill(all, false);
  Form.clbItems->item(7)->setSelected(true);

  QTest::mouseClick(Form.btnClearAll, Qt::LeftButton);

  TWireSet mask;
  // Filled with a non-zero pattern so that a byte which GetWireMask failed to write would remain
  // 0xAA and break the comparison.
  mask.fill(0xAA);
  Form.GetWireMask(mask);
  EXPECT_EQ(mask, TWireSet{});
  EXPECT_TRUE(Form.clbItems->selectedItems().isEmpty());
}

TEST_F(WireSelectionTest, MaskRoundTripsAndApplyAccepts) {
  TWireSet mask;
  // Gives the bytes different values, 5, 42, 79 and so on, wrapping past 255 (byte 7 is 264 - 256
  // = 8). Swapped bytes or reversed bits would therefore show up.
  for (size_t i = 0; i < mask.size(); ++i) mask[i] = uint8_t(i * 37 + 5);
  Fill(mask, false);

  QSignalSpy finished(&Form, &QDialog::finished);
  QTest::mouseClick(Form.btnApply, Qt::LeftButton);
  ASSERT_EQ(finished.count(), 1);
  EXPECT_EQ(finished.first().first().toInt(), int(QDialog::Accepted));

  TWireSet back{};
  // The mask is read after the dialog has closed, as a caller does once it has been accepted; the
  // ticks must outlive the window.
  Form.GetWireMask(back);
  EXPECT_EQ(back, mask);
}

// --- module addresses -------------------------------------------------------------

TEST(ModuleSelectionTest, KeepsLastClickedDescriptionAcrossOpenings) {
  TFormModuleSelection form;
  form.SetModuleType(4);
  form.FillAddresses(32, 0b101);
  form.setWindowTitle("Адреса модулей QL-2");
  form.show();
  // Nothing has been clicked yet, so the text is the one for address 0, although the mask has
  // ticked two modules.
  EXPECT_EQ(form.lblDescription->text(), Description(4, 0));
  EXPECT_EQ(form.GetAddressMask(), 0b101u);

  const QRect second = form.clbItems->visualItemRect(form.clbItems->item(1));
  // The click lands in the middle of the row, away from the check box. Addresses count from 1, so
  // row 1 is address 2.
  QTest::mouseClick(form.clbItems->viewport(), Qt::LeftButton, {}, second.center());
  EXPECT_EQ(form.LastAddress(), 2);
  EXPECT_EQ(form.lblDescription->text(), Description(4, 2));
  form.reject();

  form.FillAddresses(32, 0);
  // Emptied so that the text found after show() can only have been written by this second opening,
  // from the remembered address 2 and not from a leftover label.
  form.lblDescription->clear();
  form.show();
  EXPECT_EQ(form.lblDescription->text(), Description(4, 2));
}

TEST(ModuleSelectionTest, SelectAllLeavesLastHighlightedAndClearAllNone) {
  TFormModuleSelection form;
  form.SetModuleType(5);
  form.FillAddresses(8, 0);
  form.show();

  form.clbItems->setCurrentRow(2);
  // Row 2 is highlighted, so its bit, 1 << 2 = 0b100, is the only one set.
  QTest::mouseClick(form.btnSelect, Qt::LeftButton);
  EXPECT_EQ(form.GetAddressMask(), 0b100u);

  QTest::mouseClick(form.btnSelectAll, Qt::LeftButton);
  EXPECT_EQ(form.GetAddressMask(), 0xFFu);
  // Unlike the wire list, this one keeps a highlight after ticking all rows: the last of the
  // eight, row 7.
  ASSERT_EQ(form.clbItems->selectedItems().size(), 1);
  EXPECT_EQ(form.clbItems->row(form.clbItems->selectedItems().first()), 7);

  QTest::mouseClick(form.btnClearAll, Qt::LeftButton);
  EXPECT_EQ(form.GetAddressMask(), 0u);
  EXPECT_TRUE(form.clbItems->selectedItems().isEmpty());
}

// --- about box ----------------------------------------------------------------------

TEST(AboutFormTest, ShowsVersionCentresOnMainWindowOpensPageAndAsksForHelp) {
  QTemporaryDir folder;
  const QString pagePath = folder.filePath("ConfigTarvik_Introduction.htm");
  QFile page(pagePath);
  ASSERT_TRUE(page.open(QIODevice::WriteOnly));
  page.write("<html><body>Тарвик</body></html>");
  page.close();

  QWidget mainWindow;
  mainWindow.setGeometry(100, 80, 900, 700);
  mainWindow.show();
  // Declared after its parent window, so it is destroyed first and takes itself off the parent's
  // list of children, which would otherwise delete it.
  TAboutForm about(QUrl::fromLocalFile(pagePath), &mainWindow);
  int helpWhileVisible = 0;
  // Adds 1 only if the box is still visible when help is asked for, so the final count checks both
  // the single call and its moment.
  about.OnHelp = [&](TAboutForm& sender) { helpWhileVisible += sender.isVisible(); };
  about.show();

  EXPECT_EQ(about.lblProductName->text(), "Конфигуратор Тарвик");
  EXPECT_EQ(about.lblVersion->text(), "Версия " TARVIK_VERSION);
  EXPECT_TRUE(about.lblBuild->text().startsWith("Сборка " TARVIK_VERSION " ("));
  EXPECT_FALSE(about.imgIcon->pixmap().isNull());
  EXPECT_TRUE(about.lblLegal->text().contains("© Тарвик"));
  // Both widths include the window frame and are halved separately. With a main window 900 wide
  // and a box 400 wide, the box starts 450 - 200 = 250 to the right of the window's left edge.
  EXPECT_EQ(about.x(), mainWindow.x() + mainWindow.frameGeometry().width() / 2 - about.frameGeometry().width() / 2);
  EXPECT_EQ(about.y(), mainWindow.y() + mainWindow.frameGeometry().height() / 2 - about.frameGeometry().height() / 2);

  QTextBrowser opened;
  // Catches file links inside the test, so that no outside browser starts; the address arrives in
  // the text browser through its setSource slot. The handler applies to the whole application and
  // is removed straight after the click.
  QDesktopServices::setUrlHandler("file", &opened, "setSource");
  about.lblLegalLinkClick();
  QDesktopServices::unsetUrlHandler("file");
  EXPECT_EQ(opened.source(), QUrl::fromLocalFile(pagePath));

  // Help is asked for on the release of F1, so a release alone is sent.
  QTest::keyRelease(&about, Qt::Key_F1);
  EXPECT_EQ(helpWhileVisible, 1);
}

// --- adapter selection --------------------------------------------------------------

class FenraFormTest : public ::testing::Test {
protected:
  static constexpr const char* InUse = "FN000003";

  void SetUp() override {
    // All three devices share one simulated bus and differ in serial alone, so the lists in the
    // tests can be told apart only by it.
    for (const char* serial : {"FN000001", "FN000002", InUse})
      Backend.Plug(serial, "USB-CAN Fenra", std::make_shared<TSimAdapter>(Bus));
  }
  // Waits for the connection, which may come up after Open has returned. A failed assertion in
  // here ends this helper but not the test that called it.
  void OpenInUse() {
    ASSERT_TRUE(Adapter.Open(InUse));
    ASSERT_TRUE(Eventually([&] { return Adapter.IsConnected(); }));
  }
  // The cast is to a reference, so a dialog of another type throws and fails the test instead of
  // being read wrongly.
  static TFenraForm& FormOf(QDialog& dialog) { return dynamic_cast<TFenraForm&>(dialog); }

  // The order matters: the adapter holds on to the backend, so it is declared later and destroyed
  // earlier.
  TSimBus Bus;
  TVirtualFtBackend Backend;
  TFenra Adapter{Backend, ::testing::TempDir()};
  TScriptedDialogs Script;
};

TEST_F(FenraFormTest, WithoutAdapterSelectsStoredSerialAndGivesChosenLine) {
  QStringList lines;
  int selected = -1;
  QString serialLabel;
  Script.OnExec = [&](QDialog& dialog) {
    TFenraForm& form = FormOf(dialog);
    form.show();
    // The form can be reached only through the dialog passed to this hook, so what is checked
    // later is copied into locals.
    for (int row = 0; row < form.lstFenra->count(); ++row) lines << form.lstFenra->item(row)->text();
    selected = form.lstFenra->currentRow();
    serialLabel = form.lbSerial->text();
    // Moves away from row 1, which the stored serial had selected, so that the serial returned
    // shows the user's choice and not the old value.
    form.lstFenra->setCurrentRow(0);
    return int(QDialog::Accepted);
  };

  // The string is both input and output: it picks the starting row and then receives the chosen
  // serial, or "-" after Cancel.
  std::string serial = "FN000002";
  EXPECT_TRUE(ChooseAdapter(serial, nullptr, Backend));
  EXPECT_EQ(lines, QStringList({"USB-CAN Fenra: FN000001", "USB-CAN Fenra: FN000002", "USB-CAN Fenra: FN000003"}));
  EXPECT_EQ(selected, 1);
  EXPECT_EQ(serialLabel, "----");
  EXPECT_EQ(serial, "FN000001");

  // A stored serial that is not plugged in falls back to the first row instead of leaving nothing
  // selected.
  serial = "FN999999";
  Script.OnExec = [&](QDialog& dialog) {
    selected = FormOf(dialog).lstFenra->currentRow();
    return int(QDialog::Rejected);
  };
  EXPECT_FALSE(ChooseAdapter(serial, nullptr, Backend));
  EXPECT_EQ(selected, 0);
  EXPECT_EQ(serial, "-");
}

// Each device shows how it is driven where the program has more than one way.
TEST_F(FenraFormTest, EachDeviceNamesItsRoute) {
  auto kernel = std::make_unique<TVirtualFtBackend>();
  auto libFtdi = std::make_unique<TVirtualFtBackend>();
  kernel->Plug("FN000010", "USB-CAN Fenra", std::make_shared<TSimAdapter>(Bus));
  libFtdi->Plug("FN000011", "USB-CAN Fenra", std::make_shared<TSimAdapter>(Bus));
  TSystemFtBackend routes(std::move(kernel), std::move(libFtdi));
  QStringList lines;
  Script.OnExec = [&](QDialog& dialog) {
    TFenraForm& form = FormOf(dialog);
    for (int row = 0; row < form.lstFenra->count(); ++row) lines << form.lstFenra->item(row)->text();
    return int(QDialog::Rejected);
  };
  std::string serial;
  ChooseAdapter(serial, nullptr, routes);
  EXPECT_EQ(lines, QStringList({"USB-CAN Fenra: FN000010 (ftdi_sio)", "USB-CAN Fenra: FN000011 (libftdi1)"}));
}

TEST_F(FenraFormTest, AdapterInUseIsListedLastAndSelected) {
  OpenInUse();
  int count = 0, selected = -1;
  QString last;
  Script.OnExec = [&](QDialog& dialog) {
    TFenraForm& form = FormOf(dialog);
    count = form.lstFenra->count();
    selected = form.lstFenra->currentRow();
    last = form.lstFenra->item(count - 1)->text();
    return int(QDialog::Rejected);
  };

  // The stored serial names a free adapter in the first row, yet the entry in use must win the
  // selection.
  std::string serial = "FN000001";
  EXPECT_FALSE(ChooseAdapter(serial, &Adapter, Backend));
  // Three plugged devices and one extra entry for the adapter in use, which therefore sits at row
  // 3.
  EXPECT_EQ(count, 4);
  EXPECT_EQ(selected, 3);
  EXPECT_EQ(last, "USB-CAN Fenra: FN000003 (используется)");
  EXPECT_EQ(serial, "-");
}

TEST_F(FenraFormTest, ChoosingAdapterInUseAppliesChannelAndKeepsSerial) {
  OpenInUse();
  Script.OnExec = [&](QDialog& dialog) {
    TFenraForm& form = FormOf(dialog);
    form.lstFenra->setCurrentRow(3);
    form.cbFenraChan->setCurrentIndex(1);
    return int(QDialog::Accepted);
  };

  std::string serial;
  EXPECT_TRUE(ChooseAdapter(serial, &Adapter, Backend));
  // The serial comes back bare, without the caption's note that the adapter is in use.
  EXPECT_EQ(serial, InUse);
  EXPECT_EQ(Adapter.ChannelSetting(), 1);
}

TEST_F(FenraFormTest, ChannelChangeAppliesAtOnceAndSurvivesCancel) {
  OpenInUse();
  int chosen = -1, settingWhileOpen = -1;
  Script.OnExec = [&](QDialog& dialog) {
    TFenraForm& form = FormOf(dialog);
    form.show();
    // A real key press goes through the combo box as a user's change would. The channel it starts
    // from is not assumed; the test only needs the new index to be at least 1.
    QTest::keyClick(form.cbFenraChan, Qt::Key_Down);
    chosen = form.cbFenraChan->currentIndex();
    // Read while the dialog is still open, which shows that the setting was applied by the change
    // itself and not by a button.
    settingWhileOpen = Adapter.ChannelSetting();
    return int(QDialog::Rejected);
  };

  std::string serial = InUse;
  EXPECT_FALSE(ChooseAdapter(serial, &Adapter, Backend));
  ASSERT_GE(chosen, 1);
  EXPECT_EQ(settingWhileOpen, chosen);
  EXPECT_EQ(Adapter.ChannelSetting(), chosen);
  EXPECT_EQ(serial, "-");
}

TEST_F(FenraFormTest, StateShowsReportedSpeedOutsideTheTableInHex) {
  OpenInUse();
  // Puts the adapter on speed code 9, for which there is no caption in the table.
  const uint8_t speed9[] = {0x80, 'S', 9};
  ASSERT_TRUE(Adapter.SendAdapterCommand(speed9, sizeof speed9));
  ASSERT_TRUE(Adapter.Ping());
  // The dialog shows the speed the adapter reported, so the test waits for that report before
  // opening it.
  ASSERT_TRUE(Eventually([&] { return Adapter.ReportedSpeed() == 9; }));

  QString speed, serialLabel, version;
  Script.OnExec = [&](QDialog& dialog) {
    TFenraForm& form = FormOf(dialog);
    form.show();
    speed = form.lbSpeed->text();
    serialLabel = form.lbSerial->text();
    version = form.lbVersion->text();
    return int(QDialog::Rejected);
  };
  std::string serial;
  ChooseAdapter(serial, &Adapter, Backend);
  EXPECT_EQ(speed, "$09");
  EXPECT_EQ(serialLabel, InUse);
  EXPECT_EQ(version, "V205");
}

TEST(FenraSpeedCaptionTest, TableCodesTextsOthersHexUnknownEmpty) {
  // Code 7 is the last with a caption and 8 the first shown as a dollar sign with two hex digits.
  // 255 means that the speed is not known, so it gives an empty text and not $FF.
  const std::pair<uint8_t, const char*> cases[] = {
      {0, "10 кбит/с"}, {7, "1 мбит/с"}, {8, "$08"}, {9, "$09"}, {0xAB, "$AB"}, {255, ""},
  };
  for (const auto& [code, text] : cases) EXPECT_EQ(FenraSpeedCaption(code), QString(text)) << int(code);
}

// --- key reader selection -------------------------------------------------------------

class KeyroSelectTest : public ::testing::Test {
protected:
  // Each device gets a simulated reader behind it, whatever its description says, so the selection
  // can go by the description and serial alone.
  void Plug(const char* serial, const char* description) {
    Backend.Plug(serial, description, std::make_shared<TSimKeyReader>());
  }
  // Looks the dialog up among the owner's children, so null means that none has been created.
  // Comparing two results shows whether it was reused.
  TFormKeyroSelect* Form() { return Owner.findChild<TFormKeyroSelect*>(); }

  TVirtualFtBackend Backend;
  TKeyro Reader{Backend};
  QWidget Owner;
  std::string Line;
};

TEST_F(KeyroSelectTest, TwoReadersAreOfferedAndCancelOpensNothing) {
  Plug("KR000001", "USB KEYRO");
  Plug("KR000002", "USB KEYRO 2");
  SelectKeyro(Reader, Line, Owner);

  TFormKeyroSelect* form = Form();
  ASSERT_NE(form, nullptr);
  EXPECT_TRUE(form->isVisible());
  ASSERT_EQ(form->ListBoxKeyro->count(), 2);
  EXPECT_EQ(form->ListBoxKeyro->item(0)->text(), "USB KEYRO:KR000001");
  EXPECT_EQ(form->ListBoxKeyro->item(1)->text(), "USB KEYRO 2:KR000002");
  EXPECT_EQ(form->ListBoxKeyro->currentRow(), 0);
  // SelectKeyro has returned with the dialog still open. Line holds "-" until a choice is made and
  // is written when OK is pressed, so the caller's string must still exist at that moment.
  EXPECT_EQ(Line, "-");

  QTest::mouseClick(form->btnCancel, Qt::LeftButton);
  EXPECT_FALSE(form->isVisible());
  EXPECT_EQ(Line, "-");
  EXPECT_FALSE(Reader.IsOpenRequested());

  // The next use reuses the dialog; a choice is opened as the dialog closes.
  SelectKeyro(Reader, Line, Owner);
  ASSERT_EQ(Form(), form);
  form->ListBoxKeyro->setCurrentRow(1);
  QTest::mouseClick(form->btnOK, Qt::LeftButton);
  EXPECT_EQ(Line, "USB KEYRO 2:KR000002");
  EXPECT_TRUE(Reader.IsOpenRequested());
  EXPECT_EQ(Reader.ReaderTarget, Line);
}

TEST_F(KeyroSelectTest, OnlyReaderBesideOtherDeviceIsOpenedAtOnce) {
  Plug("FN000001", "USB-CAN Fenra");
  Plug("KR000001", "USB KEYRO");
  SelectKeyro(Reader, Line, Owner);

  // Two devices are plugged in but only one is a key reader. With nothing to choose between, no
  // dialog is made.
  EXPECT_EQ(Form(), nullptr);
  EXPECT_EQ(Line, "USB KEYRO:KR000001");
  EXPECT_TRUE(Reader.IsOpenRequested());
  EXPECT_EQ(Reader.ReaderTarget, Line);
  // The request is noted at once, but the reader itself may open later, hence the wait.
  EXPECT_TRUE(Eventually([&] { return Reader.IsOpen(); }));
}

}  // namespace
