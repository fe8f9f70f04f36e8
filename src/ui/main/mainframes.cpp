// The editor frame in the property area and the mark of its unapplied edits.
#include <QLayout>

#include "ui/widgets/changeslabel.h"
#include "ui/main/main.h"
#include "ui/services/accessibility.h"

void TMainForm::ShowFrame(QWidget* frame) {
  if (frame == Frame) return;
  // The mark may sit inside the frame that leaves.
  lblChanges->Step(nullptr);
  if (Frame) {
    Frame->hide();
    panItem->layout()->removeWidget(Frame);
    Frame->setParent(nullptr);
  }
  Frame = frame;
  if (!Frame) return;
  Frame->setParent(panItem);
  panItem->layout()->addWidget(Frame);
  MakeAccessible(*Frame);
  Frame->show();
}

void TMainForm::EnableApply() {
  if (QWidget* button = FindApplyButton(Frame)) button->setEnabled(true);
}

void TMainForm::UpdateChangesLabel() { lblChanges->Step(FindApplyButton(Frame)); }
