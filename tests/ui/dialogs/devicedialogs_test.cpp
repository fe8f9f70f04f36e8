// The progress window, the key entry dialog, the date and time dialog and the device
// commands that show them against a panel object on a recording frame sink.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCalendarWidget>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <memory>
#include <vector>

#include "model/tarvikcommands.h"
#include "model/tarvikpanels.h"
#include "model/tarvikutils.h"
#include "ui/widgets/analogclock.h"
#include "ui/main/apptitle.h"
#include "ui/main/devicecommands.h"
#include "ui/dialogs/dt.h"
#include "ui/dialogs/enterkey.h"
#include "ui/dialogs/progress.h"
#include "ui/scripteddialogs.h"

namespace {

// Stands in for the adapter on the sending side. It keeps a copy of each frame in sending order
// and reports success, so a test can check both what a command sent and how many frames it took.
class TRecordingSink : public TFrameSink {
public:
  bool SendFrame(const TCanFrame& frame) override {
    Frames.push_back(frame);
    return true;
  }
  std::vector<TCanFrame> Frames;
};

// Builds the time with zero milliseconds. The check is non-fatal, so a date that can't be encoded
// marks the test as failed but lets it run on.
TDateTime At(int year, int month, int day, int hour, int minute, int second) {
  TDateTime value = 0;
  EXPECT_TRUE(TryEncodeDateTime({year, month, day, hour, minute, second, 0}, value));
  return value;
}

// --- progress window --------------------------------------------------------------

TEST(ProgressFormTest, WaitRunsTheBarRoundAndAStageStopsTheAnimation) {
  TProgressForm form;
  form.ShowProgress("Ожидание синхронизации с прибором...", -1);
  EXPECT_TRUE(form.isVisible());
  EXPECT_EQ(form.windowTitle(), "Ожидание синхронизации с прибором...");
  EXPECT_EQ(form.Mode(), -1);
  EXPECT_EQ(form.pbProgress->maximum(), 100);
  EXPECT_TRUE(form.tmrAnimate->isActive());
  EXPECT_EQ(form.tmrAnimate->interval(), 100);

  // The ticks are called directly, so the test needs no waiting. A hundred of them take the bar
  // from 0 to its maximum of 100; the next one goes back to 0 instead of past the end, so a full
  // round is 101 ticks.
  for (int tick = 0; tick < 100; ++tick) form.tmrAnimateTimer();
  EXPECT_EQ(form.pbProgress->value(), 100);
  form.tmrAnimateTimer();
  EXPECT_EQ(form.pbProgress->value(), 0);
  form.tmrAnimateTimer();
  EXPECT_EQ(form.pbProgress->value(), 1);

  // The same window goes from waiting to a counted stage without being closed. The animation has
  // to stop here, or its ticks would move the bar on top of the real steps, and the value 1 left
  // by the wait must return to 0.
  form.ShowProgress("Чтение конфигурации", 20);
  EXPECT_FALSE(form.tmrAnimate->isActive());
  EXPECT_EQ(form.Mode(), 20);
  EXPECT_EQ(form.pbProgress->maximum(), 20);
  EXPECT_EQ(form.pbProgress->value(), 0);
}

TEST(ProgressFormTest, StepSetsOrCreepsAndStopsAtTheEnds) {
  TProgressForm form;
  form.ShowProgress("Запись конфигурации", 20);
  // A positive step is an absolute position and 0 means one further: 5 sets the bar to 5, then 0
  // moves it to 6.
  form.StepProgress(5);
  form.StepProgress(0);
  EXPECT_EQ(form.pbProgress->value(), 6);
  // The bar goes to 7, not to 6 + 7 = 13, because the argument replaces the position.
  form.StepProgress(7);
  EXPECT_EQ(form.pbProgress->value(), 7);
  // 50 lies past the maximum of 20, so the bar stops at 20, and creeping on from there leaves it
  // at 20.
  form.StepProgress(50);
  EXPECT_EQ(form.pbProgress->value(), 20);
  form.StepProgress(0);
  EXPECT_EQ(form.pbProgress->value(), 20);
}

TEST(ProgressFormTest, CloseForgetsModeAndTitleAndHides) {
  TProgressForm form;
  form.ShowProgress("Ожидание", -1);
  form.CloseProgress();
  // Mode 0 means that nothing is in progress, as distinct from -1 for a wait of unknown length and
  // a positive stage length.
  EXPECT_EQ(form.Mode(), 0);
  EXPECT_TRUE(form.Title().isEmpty());
  EXPECT_FALSE(form.isVisible());
  EXPECT_FALSE(form.tmrAnimate->isActive());
}

// --- key entry dialog -------------------------------------------------------------

TEST(EnterKeyFormTest, FieldTakesOnlyHexDigitsInUpperCaseUpTo14) {
  // Unwanted characters are dropped one at a time and typing goes on after them: "0aF9 x" loses
  // the space and the x but keeps its four digits. Of the 16 digits in the last case the first 14
  // stay.
  struct TCase {
    const char* Typed;
    const char* Shown;
  } cases[] = {
      {"g", ""},
      {"-", ""},
      {"a", "A"},
      {"0aF9 x", "0AF9"},
      {"0123456789abcdef", "0123456789ABCD"},
  };
  TEnterKeyForm form;
  for (const TCase& c : cases) {
    // Each case must start from an empty field, since typed keys are added to what is already
    // there.
    form.ceKeyPIN->clear();
    QTest::keyClicks(form.ceKeyPIN, c.Typed);
    EXPECT_EQ(form.KeyText(), c.Shown) << c.Typed;
  }
  // The last case left the field full with 14 digits. Backspace must still work then, so the
  // filter may not swallow editing keys; it removes the D and leaves 13.
  QTest::keyClick(form.ceKeyPIN, Qt::Key_Backspace);
  EXPECT_EQ(form.KeyText(), "0123456789ABC");
}

TEST(EnterKeyFormTest, PasteIsRefused) {
  TEnterKeyForm form;
  QApplication::clipboard()->setText("zz");
  QTest::keyClick(form.ceKeyPIN, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(form.KeyText(), "");
}

TEST(EnterKeyFormTest, SetKeyTextTrimsAndShowFocusesTheField) {
  TEnterKeyForm form;
  // Only the surrounding blanks go. The leading zeros are digits of the key and have to stay,
  // while the letters are raised to upper case as in typing.
  form.SetKeyText("  00012ab34 \t");
  EXPECT_EQ(form.KeyText(), "00012AB34");
  form.show();
  EXPECT_EQ(form.focusWidget(), form.ceKeyPIN);
  EXPECT_EQ(form.btnReadKey->toolTip(), "Считать ключ при помощи адаптера");
  // The dialog was opened with show(), so there is no return value from exec() and the outcome is
  // read from result().
  QTest::mouseClick(form.btnOK, Qt::LeftButton);
  EXPECT_EQ(form.result(), int(QDialog::Accepted));
}

// --- date and time dialog ---------------------------------------------------------

TEST(DateTimeFormTest, DeviceClockTextAndUnknownClock) {
  TDateTimeForm form;
  // Single-digit fields show the padding: day 5, month 3 and hour 7 become 05, 03 and 07.
  form.ShowDeviceClock(At(2024, 3, 5, 7, 8, 9));
  EXPECT_EQ(form.lDeviceDateTime->text(), "05.03.2024 07:08:09");
  form.ShowDeviceClock(At(2031, 12, 31, 0, 0, 0));
  EXPECT_EQ(form.lDeviceDateTime->text(), "31.12.2031 00:00:00");
  // A time of 0 stands for a device clock that is not known, so the label gets a text instead of a
  // date.
  form.ShowDeviceClock(0);
  EXPECT_EQ(form.lDeviceDateTime->text(), "Не определено");
}

TEST(DateTimeFormTest, ClocksShowThePcTimeAndF1AsksForHelp) {
  // The source is shared by the whole program, not owned by the form, so the test has to take its
  // fixed time away again at the end.
  SetClockSource([] { return At(2025, 6, 1, 14, 35, 50); });
  TDateTimeForm form;
  int helps = 0;
  form.OnHelp = [&](TDateTimeForm& sender) {
    EXPECT_EQ(&sender, &form);
    ++helps;
  };
  form.show();
  EXPECT_TRUE(form.tmrClock->isActive());
  // No tick has been called yet: showing the form must fill the clocks itself, or they would be
  // out of date until the timer first fires.
  EXPECT_EQ(form.JvClock->Time(), QTime(14, 35, 50));
  EXPECT_EQ(form.JvClockDig->text(), "01.06.2025\n14:35:50");
  EXPECT_FALSE(form.JvMonthCalendar->isEnabled());

  SetClockSource([] { return At(2025, 6, 1, 14, 35, 51); });
  form.tmrClockTimer();
  EXPECT_EQ(form.JvClock->Time(), QTime(14, 35, 51));

  QTest::keyClick(&form, Qt::Key_F1);
  EXPECT_EQ(helps, 1);
  form.hide();
  EXPECT_FALSE(form.tmrClock->isActive());
  SetClockSource({});
}

// --- device commands --------------------------------------------------------------

class DeviceCommandsTest : public ::testing::Test {
protected:
  DeviceCommandsTest() : Panel(MakePanel(TPanelVariant::Guard)) { Panel->Adapter = &Sink; }
  ~DeviceCommandsTest() override { SetClockSource({}); }

  TScriptedDialogs Script;
  TRecordingSink Sink;
  std::unique_ptr<TTarvik> Panel;
};

TEST_F(DeviceCommandsTest, DateTimeWithoutAdapterShowsErrorAndSendsNothing) {
  TDateTimeForm form;
  // The false argument reports the adapter as not connected. The panel does have a working sink
  // here, so an empty frame list shows that the command stopped before trying to send.
  RunDateTimeDialog(form, Panel.get(), false, nullptr);
  ASSERT_EQ(Script.Messages.size(), 1u);
  EXPECT_EQ(Script.Messages[0].Kind, TMessageKind::Error);
  EXPECT_EQ(Script.Messages[0].Title, ApplicationTitle);
  EXPECT_EQ(Script.Messages[0].Text, "Фенра не подключен.");
  EXPECT_EQ(Script.ModalCount, 0);
  EXPECT_TRUE(Sink.Frames.empty());
}

// The panel does not answer while the dialog is open; OK still sends the PC's time,
// taken when the button is pressed rather than when the dialog opened.
TEST_F(DeviceCommandsTest, DateTimeRequestsClockAndSynchronisesWithThePcTimeOnOk) {
  SetClockSource([] { return At(2025, 1, 31, 23, 59, 58); });
  TDateTimeForm form;
  // A reading left from an earlier opening has to be cleared before the dialog runs, otherwise it
  // would pass for the panel's present time.
  form.lDeviceDateTime->setText("01.01.2020 00:00:00");
  // This runs in place of the modal loop, so the checks see the form as the user would while it is
  // open, and the returned value becomes the dialog's result.
  Script.OnExec = [&](QDialog& dialog) {
    EXPECT_EQ(&dialog, &form);
    EXPECT_TRUE(form.lDeviceDateTime->text().isEmpty());
    EXPECT_EQ(form.JvMonthCalendar->selectedDate(), QDate(2025, 1, 31));
    EXPECT_EQ(Sink.Frames.size(), 1u);
    // The new time differs from the old one in each field, from year to second, so the frame sent
    // later shows plainly which of the two was used.
    SetClockSource([] { return At(2026, 2, 1, 0, 0, 3); });
    return int(QDialog::Accepted);
  };
  RunDateTimeDialog(form, Panel.get(), true, nullptr);

  ASSERT_EQ(Sink.Frames.size(), 2u);
  EXPECT_EQ(Sink.Frames[0].Id, cmdClockRequest);
  EXPECT_EQ(Sink.Frames[0].Len, 0);
  EXPECT_EQ(Sink.Frames[1].Id, 0x00030000u);
  ASSERT_EQ(Sink.Frames[1].Len, 6);
  const std::vector<uint8_t> sent(Sink.Frames[1].Data.begin(), Sink.Frames[1].Data.begin() + 6);
  // The bytes are month, year less 2000, day, hour, minute and second, so 01.02.2026 00:00:03
  // gives 2, 26, 1, 0, 0, 3.
  EXPECT_EQ(sent, (std::vector<uint8_t>{2, 26, 1, 0, 0, 3}));
}

TEST_F(DeviceCommandsTest, DateTimeOkSendsTheSystemClock) {
  TDateTimeForm form;
  TDateTime pressed = 0;
  Script.OnExec = [&](QDialog&) {
    pressed = Now();
    return int(QDialog::Accepted);
  };
  RunDateTimeDialog(form, Panel.get(), true, nullptr);

  ASSERT_EQ(Sink.Frames.size(), 2u);
  const auto& d = Sink.Frames[1].Data;
  const TDateTime sent = At(2000 + d[1], d[0], d[2], d[3], d[4], d[5]);
  // Times are counted in days, so 2.0 / 86400 is two seconds. The margin covers the fraction of a
  // second that the frame drops and the moment between pressing and sending.
  EXPECT_NEAR(sent, pressed, 2.0 / 86400);
}

TEST_F(DeviceCommandsTest, DateTimeCancelSendsOnlyTheRequest) {
  TDateTimeForm form;
  Script.OnExec = [](QDialog&) { return int(QDialog::Rejected); };
  RunDateTimeDialog(form, Panel.get(), true, nullptr);
  // The clock request leaves before the dialog opens, so Cancel can only hold back the second
  // frame.
  ASSERT_EQ(Sink.Frames.size(), 1u);
  EXPECT_EQ(Sink.Frames[0].Id, cmdClockRequest);
}

TEST_F(DeviceCommandsTest, ApplyKeyOkSendsTypedKeyInModeAndMarksItPending) {
  for (TKeyMode mode : {TKeyMode::Present, TKeyMode::Test, TKeyMode::AutostartOff, TKeyMode::AutostartOn}) {
    Sink.Frames.clear();
    TEnterKeyForm form;
    form.SetKeyText("FFFF");
    TPendingOperation pending = TPendingOperation::None;
    Script.OnExec = [&](QDialog&) {
      EXPECT_TRUE(form.KeyText().isEmpty());
      QTest::keyClicks(form.ceKeyPIN, "12ab");
      return int(QDialog::Accepted);
    };
    RunApplyKey(form, Panel.get(), mode, pending);

    EXPECT_EQ(pending, TPendingOperation::ApplyKey);
    ASSERT_EQ(Sink.Frames.size(), 1u) << int(mode);
    EXPECT_EQ(Sink.Frames[0].Id, 0x08430000u);
    EXPECT_EQ(Sink.Frames[0].Len, 8);
    EXPECT_EQ(Sink.Frames[0].Data[7], uint8_t(mode));
    EXPECT_EQ(Panel->PendingKey, PadKeyDigits("12AB"));
  }
}

TEST_F(DeviceCommandsTest, ApplyKeyCancelSendsNothing) {
  TEnterKeyForm form;
  TPendingOperation pending = TPendingOperation::None;
  Script.OnExec = [&](QDialog&) {
    QTest::keyClicks(form.ceKeyPIN, "1234");
    return int(QDialog::Rejected);
  };
  RunApplyKey(form, Panel.get(), TKeyMode::Present, pending);
  EXPECT_EQ(pending, TPendingOperation::None);
  EXPECT_TRUE(Sink.Frames.empty());
  EXPECT_TRUE(Panel->PendingKey.empty());
}

}  // namespace

TEST(MessageBoxText, EveryLineBreakOfTheProgramsTextsBreaksTheLine) {
  // A lone CR, a CR LF pair and a lone LF each give one break. The pair has to be taken as a unit,
  // or it would leave an empty line between b and c.
  EXPECT_EQ(MessageBoxText("a\rb\r\nc\nd"), "a\nb\nc\nd");
  EXPECT_EQ(MessageBoxText("!Запись не авторизована!\rТребуется МАСТЕР-ключ."),
            "!Запись не авторизована!\nТребуется МАСТЕР-ключ.");
}
