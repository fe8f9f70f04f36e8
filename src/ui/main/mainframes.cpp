// The editor frames: made once, placed in the property area by variant and node code,
// handed the element under the grid cursor, and their events answered; the mark of
// their unapplied edits.
#include <QLayout>
#include <QScrollArea>

#include "adapters/keyro.h"
#include "model/tarvikitems.h"
#include "ui/frames/fire/fireframes.h"
#include "ui/frames/guard/guardframes.h"
#include "ui/frames/keyreaderwait.h"
#include "ui/main/editsteps.h"
#include "ui/main/main.h"
#include "ui/services/accessibility.h"
#include "ui/widgets/changeslabel.h"

// Builds the property editors of both panel variants up front and puts one at a time into a shared
// scroll area. KeyWait is made before them because ConnectFrame hands its pointer on as it stands
// at that moment. FrameOf picks an editor by variant and node code, ShowCurrentElement gives it
// the element under the cursor, and its edits come back through EditRunner, OnApply and
// OnSelectWires. Frame points to the editor on display or is null, and the apply button is looked
// up inside it.
void TMainForm::CreateFrames() {
  if (!Frames.empty()) return;
  KeyWait = new TKeyReaderWait(this);
  KeyWait->ReaderOpen = [this] { return KeyReader && KeyReader->IsOpen(); };
  CreateGuardFrames();
  CreateFireFrames();
}

void TMainForm::CreateGuardFrames() {
  AddFrame<TFrameGuardObject>(TPanelVariant::Guard, {ekObject})->SetModuleDialog(FormModuleSelection);
  AddFrame<TFrameGuardWire>(TPanelVariant::Guard, {ekWires});
  auto* zone = AddFrame<TFrameGuardZone>(TPanelVariant::Guard, {ekZones});
  zone->OnShowZoneWires = [this] { ShowZoneWires(CurrentItemIndex()); };
  AddFrame<TFrameGuardSiren>(TPanelVariant::Guard, {ekIntSirens});
  AddFrame<TFrameGuardRelay>(TPanelVariant::Guard, {ekRelays}, wdRelay);
  auto* keys = AddFrame<TFrameGuardAllKeys>(TPanelVariant::Guard, {ekKeys});
  keys->OnSelectKeyLevel = [this](int level) { SelectNodeOfCode(ekHozKeys + level); };
  AddFrame<TFrameGuardKey>(TPanelVariant::Guard, {ekHozKeys, ekGzKeys, ekMonterKeys, ekMasterKeys});
}

void TMainForm::CreateFireFrames() {
  AddFrame<TFrameFireObject>(TPanelVariant::Fire, {ekObject})->SetModuleDialog(FormModuleSelection);
  AddFrame<TFrameFireWire>(TPanelVariant::Fire, {ekWires});
  AddFrame<TFrameFireZone>(TPanelVariant::Fire, {ekZones}, wdElement);
  AddFrame<TFrameFireIntSiren>(TPanelVariant::Fire, {ekIntSirens}, wdElement);
  AddFrame<TFrameFireRelay>(TPanelVariant::Fire, {ekRelays}, wdRelay);
  AddFrame<TFrameFireKey>(TPanelVariant::Fire, {ekKeys});
  AddFrame<TFrameFireExtSiren>(TPanelVariant::Fire, {ekExtSirens});
  AddFrame<TFrameFireRelayQD>(TPanelVariant::Fire, {ekQdRelays}, wdElement);
}

void TMainForm::ConnectFrame(TEditorFrame& frame, TWireDialog wires) {
  // The inner lambda borrows the change by reference, so RunFrameEdit has to run it before
  // returning and must not keep it.
  frame.EditRunner = [this](const std::function<void()>& change) {
    RunFrameEdit([&change] {
      change();
      return true;
    });
  };
  frame.ReaderWait = KeyWait;
  frame.OnApply = [this] {
    const int code = SelectedCode();
    // The object node has no list of elements to copy its settings onto.
    if (code != ekObject) CopyToSelection(code);
  };
  switch (wires) {
    case wdRelay: frame.OnSelectWires = [this] { RunFrameEdit([this] { return PickRelayWires(); }); }; break;
    case wdElement:
      // The node code is read when the wires are asked for, not when the frame is connected, so
      // PickElementWires gets the node selected then.
      frame.OnSelectWires = [this] { RunFrameEdit([this] { return PickElementWires(SelectedCode()); }); };
      break;
    case wdNone: break;
  }
}

TEditorFrame* TMainForm::FrameOf(TPanelVariant variant, int code) const {
  for (const TFramePlace& place : FramePlaces)
    if (place.Variant == variant && place.Code == code) return place.Frame;
  return nullptr;
}

void TMainForm::ShowCurrentElement() {
  if (!Panel) return;
  const int code = SelectedCode();
  if (TEditorFrame* frame = FrameOf(Panel->Variant, code)) frame->ShowElement(Panel.get(), code, CurrentItemIndex());
}

// Has to run before the panel object is destroyed or emptied, as the frames were given pointers to
// it by ShowElement.
void TMainForm::ForgetFrames() {
  for (const auto& frame : Frames) frame->Forget();
  EditSteps->Clear();
}

bool TMainForm::ShowReportedKey(const std::string& digits) {
  // The cast gives null both for no frame and for a widget that is not an editor; the key is then
  // reported as not taken.
  auto* frame = qobject_cast<TEditorFrame*>(Frame);
  return frame && frame->ShowReportedKey(digits);
}

void TMainForm::KeyReaderTouched(const std::string& digits) {
  if (KeyWait) KeyWait->KeyTouched(digits);
}

// A frame taller or wider than the property area scrolls in it, so that the area keeps
// the size the user gave it.
QScrollArea* TMainForm::FrameHolder() {
  if (!scrFrame) {
    scrFrame = new QScrollArea(panItem);
    scrFrame->setObjectName("scrFrame");
    scrFrame->setFrameShape(QFrame::NoFrame);
    scrFrame->setWidgetResizable(true);
    panItem->layout()->addWidget(scrFrame);
  }
  return scrFrame;
}

void TMainForm::ShowFrame(QWidget* frame) {
  if (frame == Frame) return;
  // The mark may sit inside the frame that leaves.
  lblChanges->Step(nullptr);
  QScrollArea* holder = FrameHolder();
  if (Frame) {
    Frame->hide();
    // setWidget deletes the widget the area still holds, so the old frame is taken out first; it
    // will be shown again later.
    holder->takeWidget();
    Frame->setParent(nullptr);
  }
  Frame = frame;
  // A null frame is allowed and leaves the area empty.
  if (!Frame) return;
  holder->setWidget(Frame);
  MakeAccessible(*Frame);
  Frame->show();
}

void TMainForm::EnableApply() {
  if (QWidget* button = FindApplyButton(Frame)) button->setEnabled(true);
}

void TMainForm::UpdateChangesLabel() {
  lblChanges->Step(FindApplyButton(Frame));
  if (auto* frame = qobject_cast<TEditorFrame*>(Frame)) frame->RefreshReaderState();
}
