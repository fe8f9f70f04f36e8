// Texts a user has to read whole, at the windows' default sizes: the journal's buttons,
// the "есть изменения" mark under a frame's Apply button, the status bar's icons and a
// long message in it, and the columns of the comparison window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QStyleOptionButton>
#include <QTreeWidget>

#include "adapters/ftdivirtual.h"
#include "files/configdiff.h"
#include "model/tarvikguard.h"
#include "model/tarvikpanels.h"
#include "ui/dialogs/compareform.h"
#include "ui/journal/journal.h"
#include "ui/main/main.h"
#include "ui/main/statuspanel.h"
#include "ui/scripteddialogs.h"
#include "ui/settingsfolder.h"
#include "ui/widgets/changeslabel.h"
#include "ui/widgets/elidedlabel.h"

namespace {

// The room the style gives a button's caption, against what the caption needs.
int CaptionRoom(const QPushButton& button) {
  QStyleOptionButton option;
  option.initFrom(&button);
  option.rect = button.rect();
  return button.style()->subElementRect(QStyle::SE_PushButtonContents, &option, &button).width();
}

class TextsFit : public ::testing::Test {
protected:
  void SetUp() override {
    Form.CreateWindows();
    Form.show();
    Form.actNewConfGuard->trigger();
    QApplication::processEvents();
  }
  void TearDown() override { Form.hide(); }

  TSettingsFolder Settings;
  TScriptedDialogs Script;
  TVirtualFtBackend Devices;
  TMainForm Form{Devices};
};

TEST_F(TextsFit, EveryJournalButtonShowsItsWholeCaption) {
  bool shown = false;
  Script.OnExec = [&](QDialog& dialog) {
    dialog.show();
    QApplication::processEvents();
    shown = true;
    const QList<QPushButton*> buttons = dialog.findChildren<QPushButton*>();
    EXPECT_GE(buttons.size(), 7);
    for (QPushButton* button : buttons) {
      SCOPED_TRACE(button->text().toStdString());
      EXPECT_LE(button->fontMetrics().horizontalAdvance(button->text()), CaptionRoom(*button));
    }
    dialog.hide();
    return int(QDialog::Rejected);
  };
  Form.ShowJournal();
  EXPECT_TRUE(shown);
}

// The mark lies whole inside the frame that holds it and inside the part of the frame
// area one sees, and it is in the window's font.
TEST_F(TextsFit, ChangesMarkFitsUnderApplyInEveryGuardFrame) {
  for (int code : {ekObject, ekWires, ekZones, ekIntSirens, ekRelays}) {
    ASSERT_TRUE(Form.SelectNodeOfCode(code));
    QWidget* frame = Form.CurrentFrame();
    ASSERT_NE(frame, nullptr);
    SCOPED_TRACE(frame->objectName().toStdString());
    QWidget* apply = FindApplyButton(frame);
    ASSERT_NE(apply, nullptr);
    apply->setEnabled(true);
    TChangesLabel& mark = *Form.lblChanges;
    do Form.UpdateChangesLabel();
    while (!mark.isVisible());
    QApplication::processEvents();
    EXPECT_EQ(mark.font(), Form.font());
    EXPECT_LE(mark.fontMetrics().horizontalAdvance(mark.text()), mark.contentsRect().width());
    EXPECT_LE(mark.fontMetrics().height(), mark.contentsRect().height());
    QWidget* holder = mark.parentWidget();
    EXPECT_TRUE(holder->rect().contains(mark.geometry()))
        << mark.geometry().bottom() << " in " << holder->height() << ", " << mark.geometry().right() << " in "
        << holder->width();
    auto* area = Form.findChild<QScrollArea*>("scrFrame");
    ASSERT_NE(area, nullptr);
    const QRect seen(mark.mapTo(area->viewport(), QPoint(0, 0)), mark.size());
    EXPECT_TRUE(area->viewport()->rect().contains(seen));
    apply->setEnabled(false);
    Form.UpdateChangesLabel();
  }
}

TEST_F(TextsFit, StatusBarIconsAndALongMessageStayInsideTheBar) {
  for (TStatusPanel* panel : Form.StatusPanels) {
    SCOPED_TRACE(panel->objectName().toStdString());
    if (QLabel* icon = panel->Icon()) {
      EXPECT_TRUE(panel->rect().contains(icon->geometry())) << icon->geometry().bottom() << " in " << panel->height();
    }
  }
  const QString message = QString("Прибор ответил: ") + QString("запись выполнена, ").repeated(12) + "конец.";
  Form.SetStatusMessage(message);
  QApplication::processEvents();
  EXPECT_EQ(Form.StatusMessage(), message);
  TElidedLabel* shown = Form.lblStatusMessage;
  EXPECT_EQ(shown->toolTip(), message) << "the whole message is at hand when it is cut";
  const QRect inBar(shown->mapTo(Form.statusBar(), QPoint(0, 0)), shown->size());
  EXPECT_LE(inBar.right(), Form.statusBar()->rect().right());
  const QString drawn = shown->ShownText();
  EXPECT_TRUE(drawn.endsWith(QChar(0x2026))) << drawn.toStdString();
  EXPECT_LE(shown->fontMetrics().horizontalAdvance(drawn), shown->contentsRect().width());
  EXPECT_EQ(shown->accessibleName(), "Сообщение");
  // A short one is shown as it is, without a hint.
  Form.SetStatusMessage("Готово");
  EXPECT_EQ(shown->toolTip(), "");
}

// Differences with the longest field names and values of the guard variant, on the
// side of the edited configuration.
std::vector<TKindDiff> LongDifferences() {
  auto left = MakePanel(TPanelVariant::Guard);
  auto right = MakePanel(TPanelVariant::Guard);
  left->NewConfiguration();
  right->NewConfiguration();
  auto& guard = static_cast<TTarvikGuard&>(*left);
  guard.Sirens.Find(1, true)->SirenType = 0x05;
  guard.Zones.Find(1, true)->AckButtonIndex = 7;
  guard.Relays.Find(2, true)->TroublesMask = 0x02;
  guard.Relays.Find(63, true)->OffMode = 2;
  guard.TypePCN = 3;
  return CompareConfigurations(*left, *right);
}

TEST_F(TextsFit, ComparisonShowsAllFourColumnsWithoutScrolling) {
  TCompareForm& compare = *Form.FormCompare;
  compare.ShowDifferences("Конфигурация", "Прибор", LongDifferences());
  compare.show();
  QApplication::processEvents();
  QTreeWidget& tree = *compare.tvDifferences;
  EXPECT_FALSE(tree.horizontalScrollBar()->isVisible());
  for (int column = 0; column < tree.columnCount(); ++column) {
    SCOPED_TRACE(column);
    const int right = tree.header()->sectionViewportPosition(column) + tree.header()->sectionSize(column);
    EXPECT_LE(right, tree.viewport()->width());
    EXPECT_GE(tree.header()->sectionSize(column), tree.header()->fontMetrics().horizontalAdvance(
                                                       tree.headerItem()->text(column)));
  }
  // A value too long for its column is cut, and shown whole in its hint.
  const QTreeWidgetItem* sirens = tree.findItems("Внутренние СЗО", Qt::MatchStartsWith)[0];
  EXPECT_EQ(sirens->child(0)->toolTip(2), "По тревоге в любом охранном ШС; По вскрытию прибора или модулей");
  compare.hide();
}

}  // namespace
