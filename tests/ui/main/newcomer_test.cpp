// What a newcomer meets in the main window: texts that fit their panels and cells,
// commands without a window disabled with a hint, Qt's own texts in Russian, the first
// save starting in a folder that exists, help in a window of the program, the adapter
// dialog with nothing open, and the answer to a key applied from the device menu.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QToolButton>
#include <QTranslator>

#include "adapters/ftdivirtual.h"
#include "model/tarvikguard.h"
#include "ui/dialogs/helpform.h"
#include "ui/dialogs/selfenra.h"
#include "ui/main/devicecommands.h"
#include "ui/main/main.h"
#include "ui/main/statuspanel.h"
#include "ui/scripteddialogs.h"
#include "ui/services/translation.h"
#include "ui/settingsfolder.h"
#include "ui/views/itemsgrid.h"

namespace {

class Newcomer : public ::testing::Test {
protected:
  Newcomer() { Form.CreateWindows(); }

  int TextWidth(const QWidget& widget, const QString& text) const {
    return widget.fontMetrics().horizontalAdvance(text);
  }

  TSettingsFolder Settings;
  QTemporaryDir Files;
  TScriptedDialogs Script;
  TVirtualFtBackend Devices;
  TMainForm Form{Devices};
};

TEST_F(Newcomer, StatusPanelsFitTheirLongestTextsInAnyFont) {
  const QString texts[3] = {"        Фенра FENRASIM1 V205 канал 1 (авто) [**] 500 кбит/с",
                            "        Rx/Tx", "Тарвик-Ф версия 3.12  Синхронизация выполнена (ПРОГ)"};
  Form.resize(1800, 700);
  Form.show();
  const auto shownWidth = [&](int panel) {
    QApplication::processEvents();
    return Form.StatusPanels[panel]->contentsRect().width();
  };
  for (int size : {0, 16}) {
    SCOPED_TRACE(size);
    if (size > 0) {
      QFont large = Form.font();
      large.setPointSize(size);
      Form.setFont(large);
    }
    for (int i = 0; i < 3; ++i) {
      Form.SetStatusText(i, texts[i]);
      EXPECT_GE(shownWidth(i), TextWidth(*Form.StatusPanels[i], texts[i])) << i;
    }
  }
  // A text longer than any foreseen one widens its panel.
  const QString longer = texts[2] + " и ещё немного";
  Form.SetStatusText(2, longer);
  EXPECT_GE(shownWidth(2), TextWidth(*Form.StatusPanels[2], longer));
  Form.hide();
}

TEST_F(Newcomer, GridCellsFitTheWidestLabelAndZoneNumbersAbove99) {
  Form.actNewConfGuard->trigger();
  auto& guard = dynamic_cast<TTarvikGuard&>(*Form.Panel);
  TTarvikWire* wire = guard.Wires.Find(255, true);
  wire->WireType = 2;
  wire->ZoneIndex = 255;
  ASSERT_TRUE(Form.SelectNodeContaining("Шлейфы"));
  for (int size : {0, 16}) {
    SCOPED_TRACE(size);
    if (size > 0) {
      QFont large = Form.sgItems->font();
      large.setPointSize(size);
      Form.sgItems->setFont(large);
    }
    const QString label = Form.sgItems->item(15, 15)->text();
    ASSERT_EQ(label, "Охр24 [256]");
    EXPECT_GE(Form.sgItems->columnWidth(15), TextWidth(*Form.sgItems, label));
    EXPECT_GE(Form.sgItems->rowHeight(15), Form.sgItems->fontMetrics().height());
    EXPECT_GE(Form.sgItems->verticalHeader()->width(), TextWidth(*Form.sgItems->verticalHeader(), "240"));
  }
}

// Every device command has its window: once a panel object exists they are all there,
// the firmware window always.
TEST_F(Newcomer, DeviceCommandsAreThereOnceAPanelObjectExists) {
  EXPECT_TRUE(Form.actFwUpdate->isEnabled());
  EXPECT_FALSE(Form.actDevDiag->isEnabled());
  Form.actNewConfGuard->trigger();
  for (QAction* action : {Form.actFwUpdate, Form.actLoadFromDevice, Form.actDevDiag, Form.actDevEventsLog}) {
    EXPECT_TRUE(action->isEnabled()) << action->objectName().toStdString();
    EXPECT_FALSE(action->toolTip().contains("пока не входит в программу")) << action->toolTip().toStdString();
  }
  for (QToolButton* button : {Form.btnDateTime, Form.btnDiag, Form.btnJournal}) EXPECT_TRUE(button->isEnabled());
}

TEST(QtTranslation, StandardButtonsSpeakRussian) {
  QTranslator* translator = LoadQtTranslation(*qApp);
  ASSERT_NE(translator, nullptr) << "qt6-translations-l10n is not installed";
  QDialogButtonBox box(QDialogButtonBox::Cancel | QDialogButtonBox::Yes | QDialogButtonBox::No);
  EXPECT_EQ(box.button(QDialogButtonBox::Cancel)->text(), "Отмена");
  EXPECT_EQ(box.button(QDialogButtonBox::Yes)->text().remove('&'), "Да");
  QCoreApplication::removeTranslator(translator);
  delete translator;
}

TEST_F(Newcomer, FirstSaveStartsInAFolderThatExists) {
  Form.actNewConfGuard->trigger();
  Form.DocumentsFolder = Files.filePath("Documents");  // not there
  Form.actSaveToFile->trigger();
  ASSERT_EQ(Script.FileRequests.size(), 1u);
  EXPECT_EQ(Script.FileRequests[0].Folder, QDir::homePath());
  // A documents folder that exists is where it starts.
  ASSERT_TRUE(QDir().mkdir(Files.filePath("Documents")));
  Form.actSaveToFile->trigger();
  ASSERT_EQ(Script.FileRequests.size(), 2u);
  EXPECT_EQ(Script.FileRequests[1].Folder, Files.filePath("Documents"));
}

TEST_F(Newcomer, F1ShowsTheTopicInTheProgramsHelpWindow) {
  Form.actNewConfGuard->trigger();
  ASSERT_TRUE(Form.SelectNodeContaining("Шлейфы"));
  Form.actHelp->trigger();
  ASSERT_TRUE(Form.FormHelp->isVisible());
  EXPECT_EQ(QFileInfo(Form.FormHelp->Page().toLocalFile()).fileName(), "ConfigTarvik_Lines.htm");
  EXPECT_TRUE(Form.FormHelp->tbPage->toPlainText().contains("256 шлейфов"));
  EXPECT_EQ(Form.FormHelp->windowTitle(), "Справка - Шлейфы — Конфигуратор Тарвик");
  // Links between the pages stay in the window and can be followed back: the page's
  // only link, reached with Tab and followed with Enter, leads to the introduction.
  Form.FormHelp->tbPage->setFocus();
  QTest::keyClick(Form.FormHelp->tbPage, Qt::Key_Tab);
  QTest::keyClick(Form.FormHelp->tbPage, Qt::Key_Return);
  EXPECT_EQ(QFileInfo(Form.FormHelp->Page().toLocalFile()).fileName(), "ConfigTarvik_Introduction.htm");
  EXPECT_TRUE(Form.FormHelp->btnBack->isEnabled());
  Form.FormHelp->btnBack->click();
  EXPECT_EQ(QFileInfo(Form.FormHelp->Page().toLocalFile()).fileName(), "ConfigTarvik_Lines.htm");
  Form.FormHelp->hide();
}

TEST_F(Newcomer, AdapterDialogWithNothingOpenShowsNoState) {
  QStringList values;
  Script.OnExec = [&values](QDialog& dialog) {
    auto& form = dynamic_cast<TFenraForm&>(dialog);
    form.show();
    for (QLabel* label : {form.lbSerial, form.lbVersion, form.lbSpeed, form.lbCurChan, form.lbCAN1, form.lbCAN2,
                          form.lbTxPkt, form.lbRxPkt})
      values << label->text();
    form.hide();
    return int(QDialog::Rejected);
  };
  Form.actFenraSelect->trigger();
  EXPECT_EQ(values, QStringList(8, "----"));
}

TEST_F(Newcomer, KeyReportAnswersAKeyAppliedFromTheDeviceMenu) {
  Form.actNewConfGuard->trigger();
  struct TCase {
    uint8_t Level;
    QString Status;
  };
  for (const TCase& item : {TCase{7, "Ответ прибора: ключ 12340000000000, уровень 7"},
                            TCase{0, "Ответ прибора: ключ 12340000000000 не опознан"}}) {
    Form.PendingOperation = TPendingOperation::ApplyKey;
    Form.Panel->LastKeyCode = "12340000000000";
    Form.Panel->LastKeyLevel = item.Level;
    Form.Panel->OnKey.Notify(*Form.Panel);
    EXPECT_EQ(Form.StatusMessage(), item.Status);
    EXPECT_EQ(Form.PendingOperation, TPendingOperation::None);
  }
  // A report nobody asked for from the device menu leaves the status bar alone.
  Form.SetStatusMessage("");
  Form.Panel->LastKeyCode = "12340000000000";
  Form.Panel->OnKey.Notify(*Form.Panel);
  EXPECT_EQ(Form.StatusMessage(), "");
}

}  // namespace
