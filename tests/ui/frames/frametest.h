#pragma once
// A main window with a new configuration for the frame tests: nodes chosen by their
// text, cells put under the cursor or selected, and the frame shown.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QTreeWidget>

#include "adapters/ftdivirtual.h"
#include "ui/main/main.h"
#include "ui/scripteddialogs.h"
#include "ui/settingsfolder.h"
#include "ui/views/itemsgrid.h"

class FrameWindow : public ::testing::Test {
protected:
  FrameWindow() { Form.CreateWindows(); }

  void Select(const QString& text) {
    const auto found = Form.tvConfig->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_EQ(found.size(), 1) << text.toStdString();
    Form.tvConfig->setCurrentItem(found[0]);
  }
  // The frame of a node; the grid keeps its cursor from the node before.
  template <class T>
  T& Show(const QString& node) {
    Select(node);
    auto* frame = qobject_cast<T*>(Form.CurrentFrame());
    EXPECT_NE(frame, nullptr) << node.toStdString();
    return *frame;
  }
  // Element index under the cursor alone, handed to the frame.
  void Cell(int index) {
    Form.sgItems->setCurrentCell(index / 16, index % 16);
    Form.sgItemsClick();
  }
  // Elements first..last of one grid row selected, the cursor on first.
  void SelectRun(int first, int last) {
    Form.sgItems->setCurrentCell(first / 16, first % 16);
    Form.sgItems->setRangeSelected(QTableWidgetSelectionRange(first / 16, first % 16, last / 16, last % 16), true);
    Form.sgItemsClick();
  }

  TSettingsFolder Settings;
  QTemporaryDir Files;
  TScriptedDialogs Script;
  TVirtualFtBackend Devices;
  TMainForm Form{Devices};
};
