// Habits of the main window a user relies on without thinking: dates in Russian whatever
// the desktop's locale, drop-down lists that open on the whole list, the relay frame's
// "Применить" in sight at the default size, the status bar saying that the panel's clock
// was set, and the title's "*" while there are unsaved changes.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDateEdit>
#include <QLocale>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QWindow>
#include <QToolButton>
#include <memory>

#include "adapters/ftdivirtual.h"
#include "session/siminstallation.h"
#include "support/datetime.h"
#include "ui/frames/framecontrols.h"
#include "ui/main/main.h"
#include "ui/scripteddialogs.h"
#include "ui/settingsfolder.h"
#include "ui/waitfor.h"

namespace {

TDateTime At(int year, int month, int day, int hour, int minute, int second) {
  TDateTime value = 0;
  EXPECT_TRUE(TryEncodeDateTime({year, month, day, hour, minute, second, 0}, value));
  return value;
}

class WindowHabits : public ::testing::Test {
protected:
  void SetUp() override { Form.CreateWindows(); }

  TSettingsFolder Settings;
  TScriptedDialogs Script;
  TVirtualFtBackend Devices;
  TMainForm Form{Devices};
};

// The user's locale for the life of one test, made before the window so that every
// control that does not choose its own takes it.
struct TEnglishDesktop {
  TEnglishDesktop() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
  ~TEnglishDesktop() { QLocale::setDefault(Saved); }
  QLocale Saved;
};

class EnglishDesktop : public ::testing::Test {
protected:
  TEnglishDesktop Locale;
  TSettingsFolder Settings;
  TScriptedDialogs Script;
  TVirtualFtBackend Devices;
  std::unique_ptr<TMainForm> Form = [this] {
    auto form = std::make_unique<TMainForm>(Devices);
    form->CreateWindows();
    return form;
  }();
};

TEST_F(EnglishDesktop, ObjectDatesAndTheirCalendarsAreRussian) {
  for (QAction* variant : {Form->actNewConfGuard, Form->actNewConfFire}) {
    SCOPED_TRACE(variant->objectName().toStdString());
    variant->trigger();
    ASSERT_TRUE(Form->SelectNodeOfCode(0));
    auto* date = Form->CurrentFrame()->findChild<QDateEdit*>("dtpObjectDate");
    ASSERT_NE(date, nullptr);
    date->setDate(QDate(2027, 1, 2));
    EXPECT_EQ(date->text(), "02.01.2027");
    // The popup's month button names the month shown.
    QCalendarWidget* calendar = date->calendarWidget();
    calendar->setCurrentPage(2027, 1);
    auto* month = calendar->findChild<QToolButton*>("qt_calendar_monthbutton");
    ASSERT_NE(month, nullptr);
    EXPECT_EQ(month->text().toLower(), "январь");
  }
}

// Styles that honour the list's row count (the Windows style does) showed ten rows of a
// longer list; Fusion places the list over the field.
TEST(DropDownLists, OpenOnTheWholeListInEveryStyle) {
  QStringList items;
  for (int i = 1; i <= 15; ++i) items << QString("Функция %1").arg(i);
  for (const QString& name : {QString("Windows"), QString("Fusion")}) {
    SCOPED_TRACE(name.toStdString());
    std::unique_ptr<QStyle> style(QStyleFactory::create(name));
    ASSERT_NE(style, nullptr);
    QWidget window;
    window.setStyle(style.get());
    QComboBox* box = NewComboBox("cbRelayType", "Функция реле:", items, &window);
    box->setStyle(style.get());
    box->move(10, 10);
    window.resize(300, 60);
    window.show();
    box->showPopup();
    QAbstractItemView* list = box->view();
    ASSERT_TRUE(WaitFor([&] { return list->isVisible(); }));
    EXPECT_GE(list->viewport()->height(), 15 * list->sizeHintForRow(0));
    EXPECT_FALSE(list->verticalScrollBar()->isVisible());
    box->hidePopup();
  }
}

// Whatever the relay's function (each shows other rows), "Применить" lies inside the part
// of the frame area one sees without scrolling.
TEST_F(WindowHabits, RelayApplyIsInSightAtTheDefaultSize) {
  Form.show();
  for (QAction* variant : {Form.actNewConfGuard, Form.actNewConfFire}) {
    variant->trigger();
    ASSERT_TRUE(Form.SelectNodeOfCode(4));
    QWidget* frame = Form.CurrentFrame();
    auto* holder = Form.findChild<QScrollArea*>("scrFrame");
    auto* function = frame->findChild<QComboBox*>("cbRelayType");
    auto* apply = frame->findChild<QPushButton*>("btnApply");
    ASSERT_TRUE(holder && function && apply);
    for (int item = 0; item < function->count(); ++item) {
      SCOPED_TRACE(frame->objectName().toStdString() + " " + function->itemText(item).toStdString());
      function->setCurrentIndex(item);
      QApplication::processEvents();
      const QRect shown(apply->mapTo(holder->viewport(), QPoint(0, 0)), apply->size());
      EXPECT_TRUE(holder->viewport()->rect().contains(shown))
          << shown.y() << "+" << shown.height() << " of " << holder->viewport()->height();
    }
  }
  Form.hide();
}

// The native title is Qt's: the placeholder shown as "*" while the window is modified.
TEST_F(WindowHabits, TitleMarksUnsavedChangesUntilSavedReplacedOrOpened) {
  QTemporaryDir files;
  Form.show();
  const auto shownTitle = [&] { return Form.windowHandle()->title(); };
  Form.actNewConfGuard->trigger();
  EXPECT_EQ(shownTitle(), "Конфигуратор Тарвик");
  Form.MarkModified();
  EXPECT_EQ(shownTitle(), "Конфигуратор Тарвик*");
  EXPECT_TRUE(Form.isWindowModified());

  const QString path = files.filePath("site.cfg");
  Script.FileAnswers = {path};
  Form.actSaveToFile->trigger();
  EXPECT_EQ(shownTitle(), "Конфигуратор Тарвик - site.cfg");
  Form.MarkModified();
  EXPECT_EQ(shownTitle(), "Конфигуратор Тарвик - site.cfg*");

  // Opening asks about the changes (discarded here) and shows the file unmarked.
  ASSERT_TRUE(Form.OpenConfiguration(path, TPanelVariant::Guard));
  EXPECT_EQ(shownTitle(), "Конфигуратор Тарвик - site.cfg");
  Form.MarkModified();
  Form.actNewConfFire->trigger();
  EXPECT_EQ(shownTitle(), "Конфигуратор Тарвик-Ф");
  EXPECT_FALSE(Form.isWindowModified());
  Form.hide();
}

TEST(SimulatedClock, SynchroniseSaysInTheStatusBarWhatWasSent) {
  TSettingsFolder settings;
  TScriptedDialogs script;
  std::string error;
  auto site = TSimulatedInstallation::Create(TPanelVariant::Guard, "", error, 500000);
  ASSERT_TRUE(site) << error;
  TMainForm form(site->Backend());
  form.ConnectSpeed = 5;
  form.CreateWindows();
  form.tmrConnectTimer();
  ASSERT_TRUE(WaitFor([&] { return form.Connected && form.Panel; }));

  SetClockSource([] { return At(2027, 1, 2, 10, 20, 30); });
  script.OnExec = [](QDialog&) { return int(QDialog::Accepted); };
  form.actDevDateTime->trigger();
  EXPECT_EQ(form.StatusMessage(), "Прибору отправлено время компьютера: 02.01.2027 10:20:30");
  // The simulated panel runs on from the time it was given.
  TDateTime panelClock = 0;
  ASSERT_TRUE(WaitFor([&] {
    site->WithPanel([&](TPanelSim& panel, TSimBus&, TSimAdapter&) { panelClock = panel.Clock(); });
    return panelClock >= At(2027, 1, 2, 10, 20, 30) && panelClock < At(2027, 1, 2, 10, 21, 0);
  }));

  // Closed without synchronising: nothing was sent, nothing is said.
  form.SetStatusMessage("");
  script.OnExec = [](QDialog&) { return int(QDialog::Rejected); };
  form.actDevDateTime->trigger();
  EXPECT_EQ(form.StatusMessage(), "");
  SetClockSource({});
}

}  // namespace
